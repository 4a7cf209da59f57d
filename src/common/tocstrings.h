#pragma once
// The strings of a cdrdao TOC file, written and read by one codec, so a
// title or a path comes back byte for byte.
//
// cdrdao (1.2.4) reads a string between double quotes, the string ending at
// the first quote that no backslash stands before. Inside it `\"` is a quote
// and a backslash with three digits is the byte those digits give read as
// octal as far as they go (`\101` is "A", `\189` is 0x01, `\089` nothing: a
// 0 byte is left out); a raw 0 byte ends the text. A backslash with only one
// or two digits makes cdrdao refuse the file. Any other backslash is itself
// (so `\\` stays two characters). The writer therefore never leaves a bare
// backslash: it writes `\134`, and every byte it escapes gets three octal
// digits. Strings may run over line ends.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kv {

// A CD-Text string's body (without the quotes): `"` as `\"`, `\` as `\134`,
// control characters (below 0x20 and 0x7F to 0x9F) dropped, characters
// outside Latin-1 as "?", Latin-1 characters of 0x80 and above as `\ooo`.
// The result is plain ASCII.
QByteArray encodeTocCdText(const QString &text);
// A file name's body: its UTF-8 bytes with `"` as `\"`, `\` as `\134` and
// the control bytes (below 0x20 and 0x7F) as `\ooo`; other bytes as they
// are.
QByteArray encodeTocPath(const QString &path);
// The same bodies between double quotes.
QByteArray quoteTocCdText(const QString &text);
QByteArray quoteTocPath(const QString &path);

// The bytes a string body stands for, read as cdrdao reads it.
QByteArray decodeTocBytes(QByteArrayView body);
// A CD-Text string (its bytes are Latin-1) and a file name (UTF-8).
QString decodeTocCdText(QByteArrayView body);
QString decodeTocPath(QByteArrayView body);

// The place after the closing quote of the string whose opening quote is at
// `pos`; -1 when `pos` is no quote or the string has no end.
qsizetype tocStringEnd(QByteArrayView text, qsizetype pos);

// Reads the quoted string that starts at `pos` (which must be at its opening
// quote) up to its closing quote: on success `body` holds what lies between
// them, still encoded, and `pos` the place after the closing quote. False,
// with `pos` unchanged, when `pos` is no quote, the string has no end or it
// holds a backslash with one or two digits only (cdrdao refuses it).
bool readTocString(QByteArrayView line, qsizetype &pos, QByteArray &body);

} // namespace kv
