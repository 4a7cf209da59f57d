#pragma once
// Rounding and narrowing of numbers, the one place where it is done.
// Every rounding halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); every
// narrowing checks its range and raises the overflow error (6).
#include <QtGlobal>

namespace kv {

// The whole number nearest to value, halves to the even neighbour. NaN and
// infinities come back unchanged.
double roundHalfEven(double value);

// value rounded (halves to even) into a 16-bit or 32-bit signed integer;
// outside the range, or NaN, raises ProgramError(errOverflow).
qint16 cint(double value);
qint32 clng(double value);
// The same without rounding, for values already whole (64-bit in, e.g. a
// product formed in 64 bits that must fit 32).
qint16 toInt16(qint64 value);
qint32 toInt32(qint64 value);

// Bytes as whole MB for texts: bytes / 1024 / 1024, halves to even.
qint64 bytesToMB(qint64 bytes);

} // namespace kv
