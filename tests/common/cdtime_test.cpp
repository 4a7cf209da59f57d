// CD time texts at 75 frames a second.
#include "common/cdtime.h"
#include "common/errors.h"
#include "common/strings.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using kvtest::errorOf;

// Checks the conversions between seconds, milliseconds, frames and colon-separated time texts,
// mostly through tables of inputs and expected results. The unit texts of formatDuration come from
// the shared string dictionary, so the fixture resets it before and after each test to keep a
// changed translation from leaking. Bad input has different outcomes by function: a zero result, a
// thrown error number, or the part of the value read so far.
class CdTimeTest : public ::testing::Test {
protected:
    void SetUp() override { kv::resetDefaultStrings(); }
    void TearDown() override { kv::resetDefaultStrings(); }
};

TEST_F(CdTimeTest, DurationAndMinSec)
{
    // For negative input the minutes round down while the seconds keep the remainder's sign: -90
    // gives -2 minutes and -30 seconds. Minutes don't roll over into hours, so 3725 gives 62.
    const struct {
        qint32 seconds;
        const char *duration, *minSec;
    } cases[] = {
        {0, "00mins 00secs", "00:00"},       {125, "2mins 5secs", "02:05"},   {3725, "62mins 5secs", "62:05"},
        {59, "0mins 59secs", "00:59"},       {60, "1mins 0secs", "01:00"},    {6000, "100mins 0secs", "100:00"},
        {-30, "-1mins -30secs", "-01:-30"}, {-90, "-2mins -30secs", "-02:-30"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kv::formatDuration(c.seconds), QLatin1String(c.duration)) << c.seconds;
        EXPECT_EQ(kv::secondsToMinSec(c.seconds), QLatin1String(c.minSec)) << c.seconds;
    }
}

TEST_F(CdTimeTest, DurationUsesTranslatedUnitsButNotForZero)
{
    // The leading space belongs to the unit text; without it the number and the unit would run
    // together.
    kv::dicStrings().insert(QStringLiteral("msgTimeMins"), QStringLiteral(" Min."));
    kv::dicStrings().insert(QStringLiteral("msgTimeSecs"), QStringLiteral(" Sek."));
    EXPECT_EQ(kv::formatDuration(125), QStringLiteral("2 Min. 5 Sek."));
    EXPECT_EQ(kv::formatDuration(0), QStringLiteral("00mins 00secs"));
}

TEST_F(CdTimeTest, MsToMSF)
{
    // Frames are ms * 75 / 1000, with halves going to the even neighbour. 994 ms is 74.55 frames,
    // rounds to 75 and so carries into a full second, while 993 ms is 74.475 and stays at 74.
    const struct {
        qint32 ms;
        const char *msf;
    } cases[] = {
        {0, "00:00:00"},        {-5, "00:00:00"},        {20, "00:00:02"}, // 1.5 -> 2
        {60, "00:00:04"},                                                  // 4.5 -> 4
        {100, "00:00:08"},                                                 // 7.5 -> 8
        {993, "00:00:74"},      {994, "00:01:00"},       {1234, "00:01:18"},
        {59995, "01:00:00"},    {3599999, "60:00:00"},   {6000000, "100:00:00"},
        {2147483647, "35791:23:49"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::msToMSF(c.ms), QLatin1String(c.msf)) << c.ms;
}

TEST_F(CdTimeTest, FramesToMSFAndMs)
{
    EXPECT_EQ(kv::framesToMSF(4574), QStringLiteral("01:00:74"));
    EXPECT_EQ(kv::framesToMSF(-5), QStringLiteral("00:00:00"));
    EXPECT_EQ(kv::framesToMSF(450000), QStringLiteral("100:00:00"));

    const struct {
        qint32 frames, ms;
    } cases[] = {{1, 13}, {2, 27}, {75, 1000}, {-5, 0}, {0, 0}, {2147483, 28633107}};
    for (const auto &c : cases)
        EXPECT_EQ(kv::framesToMs(c.frames), c.ms) << c.frames;
    // The limit lies in frames * 1000, not in the result: 2147483000 still fits 32 bits,
    // 2147484000 does not.
    EXPECT_EQ(errorOf([] { kv::framesToMs(2147484); }), kv::errOverflow);
}

TEST_F(CdTimeTest, MsfToFramesAndHmsToSeconds)
{
    EXPECT_EQ(kv::msfToFrames(QStringLiteral("01:00:74")), 4574);
    EXPECT_EQ(kv::msfToFrames(QStringLiteral("1:00:74")), 0); // 7 characters
    EXPECT_EQ(kv::msfToFrames(QString()), 0);
    EXPECT_EQ(kv::msfToFrames(QStringLiteral("001:00:74")), 0); // 9 characters
    // Blanks may stand in for leading zeros as long as the text has 8 characters.
    EXPECT_EQ(kv::msfToFrames(QStringLiteral(" 1: 0:74")), 4574);
    EXPECT_EQ(kv::hmsToSeconds(QStringLiteral("01:02:03")), 3723);
    EXPECT_EQ(kv::hmsToSeconds(QStringLiteral("1:02:03")), 0);

    // Each text has 8 characters and so passes the length check. Fewer than three fields gives the
    // subscript error, a field that is no number the type mismatch; in "01::0:00" that is the
    // empty second field.
    const char *bad[][2] = {
        {"0100:074", "few"}, // 8 characters, two fields
        {"01234567", "few"},
        {"aa:00:00", "nan"},
        {"01:0x:00", "nan"},
        {"01::0:00", "nan"},
    };
    for (const auto &b : bad) {
        const QString t = QLatin1String(b[0]);
        const int expected = QLatin1String(b[1]) == QLatin1String("few") ? kv::errSubscript : kv::errTypeMismatch;
        EXPECT_EQ(errorOf([&] { kv::msfToFrames(t); }), expected) << b[0];
        EXPECT_EQ(errorOf([&] { kv::hmsToSeconds(t); }), expected) << b[0];
    }
}

TEST_F(CdTimeTest, MsfToMs)
{
    // Fields are added from the left, and the sum so far is returned when one is missing,
    // unreadable or too large. 35791 minutes are 2147460000 ms; 23 seconds and 48 frames bring
    // that to 2147483640, but 24 seconds would pass 2147483647.
    const struct {
        const char *msf;
        qint32 ms;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"00:00:00", 0},
        {"00:01:18", 1240},
        {"1:2:3", 62040}, // no length check
        {"100:00:00", 6000000},
        {"00:00:01", 13},
        {"00:00:74", 987},
        {"5", 300000}, // stops at the missing seconds field
        {"5:x:10", 300000},
        {"abc", 0},
        {"99999:00:00", 0},        // beyond 32 bits at the first step
        {"35791:23:48", 2147483640}, // fits
        {"35791:24:00", 2147460000}, // the seconds step would overflow: stops after the minutes
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::msfToMs(QLatin1String(c.msf)), c.ms) << c.msf;
}

} // namespace
