#pragma once
// Small helpers every window uses: system information, paths for tool
// command lines, hexadecimal option flags, bit texts, the volume-label stamp,
// the ISO 9660 character filter and a sort. None keeps state; errors reach
// the caller as ProgramError.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kv {

// --- system information ---

// Opens the help file with its associated viewer (the prompt service's
// opener). A viewer cannot be sent to a topic here, so `topic` is not used.
// Every failure is ignored.
void showHelpTopic(const QString &helpFile, const QString &topic);
// 2: the program behaves as on the NT family.
qint16 getPlatformId();
// The kernel version as "major.minor.build" ("6.1.0").
QString getWindowsVersion();
// A number from 0 to 32767 for unique keys: the rounded mean of two draws.
qint16 randomNumber();

// --- paths ---

// The absolute form of an existing path, case kept; "" when it does not exist.
QString getShortPath(const QString &path);
// The canonical form of an existing path, "" when it does not exist. A UNC
// path ("\\server\share", "//server/share") comes back unchanged.
QString getLongPath(const QString &path);
// path followed by the native separator "/" unless it already ends in one;
// "" gives "/".
QString addBackslash(const QString &path);
// The text without the blanks (and only blanks) at either end; tabs stay.
QString trimBlanks(const QString &text);
// The text up to its first NUL character, the whole text without one.
QString trimAtNul(const QString &text);
// A double quote, the text with each " of its own doubled, a double quote:
// one argument of a tool's command line, which the runner's splitter turns
// back into exactly the text.
QString quote(const QString &text);

// --- bit texts and hexadecimal flags ---

// `digits` binary digits of value, most significant first; no wrapping (5 in
// two digits gives "11"), a negative value all zeros, digits <= 0 "".
QString toBinaryString(qint64 value, qint16 digits);
// The value of a text of binary digits; any character but "1" counts as 0.
// A 1 in position 31 or higher raises ProgramError(errOverflow).
qint32 binaryToLong(const QString &bits);
// The bitwise OR of hexadecimal texts without prefix (a number is passed as
// its decimal text, whose digits then read as hexadecimal), as upper-case
// hexadecimal without leading zeros; {} gives "0". An empty or non-hex
// element raises errTypeMismatch, one beyond 32 bits errOverflow.
QString orHexFlags(const QStringList &values);
// value without the single bit `flag` (both hexadecimal texts); a flag of
// several bits, or one not set in value, removes nothing. Same errors.
QString removeHexFlag(const QString &value, const QString &flag);

// --- texts ---

// The decimal digits of the text, in order.
QString digitsOnly(const QString &text);
// The stamp of the current local time for default volume labels: sortable
// "yyMMdd_HHmm", otherwise "MMddyy_HHmm"; 24-hour time, whatever the locale.
QString dateStamp(bool sortable);
QString dateStamp(bool sortable, const QDateTime &at);
// Fits a text to the ISO 9660 character sets; with all flags false only
// d-characters remain, with allowPunctuation and allowSpace a-characters.
// Characters are taken by their code point; controls are always dropped.
QString isoFilter(const QString &text, bool allowPunctuation, bool allowSpace, bool allowLowerCase,
                  bool fullCharSet);
// Sorts items[1..] in place by character codes (element 0 stays where it
// is) and returns the list. Equal texts keep their order.
QStringList &sortArray(QStringList &items);

} // namespace kv
