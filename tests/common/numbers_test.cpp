// Rounding halves to even and the checked narrowing conversions.
#include "common/errors.h"
#include "common/numbers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Runs f and turns its outcome into a number: that of the ProgramError thrown, or 0 when f returns
// normally. Other exceptions pass through and fail the test.
int overflowNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const kv::ProgramError &e) {
        return e.number();
    }
    return 0;
}

TEST(Numbers, RoundHalfEven)
{
    const struct {
        double in, out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7.0, 7}, {1e15 + 0.5, 1e15}};
    for (const auto &c : cases)
        EXPECT_EQ(kv::roundHalfEven(c.in), c.out) << c.in;
    // NaN compares unequal even to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(kv::roundHalfEven(std::nan(""))));
}

TEST(Numbers, ConversionLimits)
{
    // The range is checked after rounding: -32768.5 is a tie that goes to the even -32768 and
    // fits, whereas 32767.5 below goes to 32768 and overflows.
    EXPECT_EQ(kv::cint(-32768.5), -32768);
    EXPECT_EQ(kv::clng(2147483647.4), 2147483647);
    EXPECT_EQ(kv::clng(-2147483648.5), std::numeric_limits<qint32>::min());
    EXPECT_EQ(kv::toInt16(-32768), -32768);
    EXPECT_EQ(kv::toInt32(2147483647), 2147483647);
    EXPECT_EQ(kv::bytesToMB(3 * 1024 * 1024 / 2), 2); // 1.5 MB
    EXPECT_EQ(kv::bytesToMB(5 * 1024 * 1024 / 2), 2); // 2.5 MB
    // 700 * 1024 * 1024 is exactly 734003200, so nothing is rounded here.
    EXPECT_EQ(kv::bytesToMB(qint64(734003200)), 700);

    const std::function<void()> overflowing[] = {
        [] { kv::cint(32767.5); },
        [] { kv::cint(-32769); },
        [] { kv::clng(2147483647.5); },
        [] { kv::clng(std::nan("")); },
        [] { kv::toInt16(32768); },
        [] { kv::toInt32(qint64(2147483648)); },
        [] { kv::toInt32(qint64(-2147483649)); },
    };
    for (const auto &f : overflowing)
        EXPECT_EQ(overflowNumber(f), kv::errOverflow);
}

} // namespace
