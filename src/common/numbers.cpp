/*
 * Rounds doubles half to even and narrows numbers to 16 or 32 bits. The double path rounds first
 * and checks the range afterwards, while the integer path only checks. Both throw before a value
 * that does not fit is converted.
 */
#include "common/numbers.h"

#include "common/errors.h"

#include <cmath>
#include <limits>

namespace kv {

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double fraction = value - lower; // exact for doubles
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    // floor goes towards minus infinity, so -2.5 gives lower -3 and fmod -1, which is not 0, and
    // the result is -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

template <typename T> static T roundChecked(double value)
{
    // The range check sees the rounded value: for qint16, 32767.4 becomes 32767 and passes, while
    // 32767.5 becomes 32768 and throws.
    const double r = roundHalfEven(value);
    // NaN fails both comparisons and so lands here as well.
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        throw ProgramError(errOverflow);
    return T(r);
}

template <typename T> static T narrowChecked(qint64 value)
{
    if (value < qint64(std::numeric_limits<T>::min()) || value > qint64(std::numeric_limits<T>::max()))
        throw ProgramError(errOverflow);
    return T(value);
}

qint16 cint(double value) { return roundChecked<qint16>(value); }
qint32 clng(double value) { return roundChecked<qint32>(value); }
qint16 toInt16(qint64 value) { return narrowChecked<qint16>(value); }
qint32 toInt32(qint64 value) { return narrowChecked<qint32>(value); }

qint64 bytesToMB(qint64 bytes)
{
    return qint64(roundHalfEven(double(bytes) / 1024.0 / 1024.0));
}

} // namespace kv
