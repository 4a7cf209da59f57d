#pragma once
// Texts and numbers as the tag readers take them from tag bytes.
#include <QByteArrayView>
#include <QString>

namespace kv {

// Single-byte text of Windows-1252 (the code page of untagged ID3 texts).
QString windows1252(QByteArrayView bytes);
// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString utf8OrWindows1252(QByteArrayView bytes);
// UTF-16: little-endian unless a byte-order mark says otherwise (the mark is
// dropped); `bigEndian` is the order without a mark.
QString utf16Text(QByteArrayView bytes, bool bigEndian);

// The number a text begins with: leading blanks skipped, an optional sign,
// digits with an optional decimal part ("3/12" gives 3, "2.5" 2.5); 0 when
// the text begins with no number.
double leadingNumber(const QString &text);
// True when the whole text, blanks around it aside, is a decimal number
// (optional sign, digits with an optional decimal part and exponent).
bool isNumericText(const QString &text);

// A genre that holds a number becomes the genre name of that number (a
// 16-bit integer, halves to even; outside that range raises the overflow
// error); any other text is kept.
QString namedGenre(const QString &genre);

} // namespace kv
