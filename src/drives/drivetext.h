#pragma once
// Small text and flag helpers private to the drive layer.
#include "common/functions.h"

#include <QString>

namespace kv::drivetext {

// The text with blanks (and only blanks) removed at both ends.
using kv::trimBlanks;

// Reads hexadecimal digits without prefix; "" reads as 0. Raises the
// type-mismatch error on any other character and the overflow error beyond
// 64 bits.
quint64 readHex(const QString &s);

// Upper-case hexadecimal without leading zeros; "0" for 0.
QString writeHex(quint64 value);

// The value of a label: from the end of the first `label` in `text` to the
// next CR LF (or the end of the text). `found` tells whether the label is
// there; a missing label gives "".
QString valueAfter(const QString &text, const QString &label, bool *found = nullptr);

// The leading decimal digits of a text (after leading blanks) as a number,
// 0 when there are none; saturates instead of wrapping.
qint64 leadingNumber(const QString &s);

} // namespace kv::drivetext
