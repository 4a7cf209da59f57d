/*
 * Provides stateless helpers for system facts, paths, number texts, date stamps and text
 * filtering. They can be called in any order; results come back by value, except that sortArray
 * changes the caller's list. The two hexadecimal flag functions share one strict reader and one
 * writer, so they accept and produce the same form. Number texts that cannot be converted raise
 * ProgramError, while a local path that does not exist simply gives an empty text.
 */
#include "common/functions.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cmath>

namespace kv {

// --- system information ---

void showHelpTopic(const QString &helpFile, const QString &topic)
{
    Q_UNUSED(topic);
    try {
        prompt().openExternal(helpFile);
    } catch (...) {
        // a missing viewer or file is no error here
    }
}

qint16 getPlatformId()
{
    return 2;
}

QString getWindowsVersion()
{
    // Minor and build are optional and anything after them is ignored: "6.1.0-13-generic" gives
    // "6.1.0", and "6.1" also gives "6.1.0" because part() fills a gap with "0".
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = re.match(QSysInfo::kernelVersion());
    if (!m.hasMatch())
        return QStringLiteral("0.0.0");
    auto part = [&m](int n) {
        const QString s = m.captured(n);
        return s.isEmpty() ? QStringLiteral("0") : QString::number(s.toULongLong());
    };
    return part(1) + QLatin1Char('.') + part(2) + QLatin1Char('.') + part(3);
}

qint16 randomNumber()
{
    // Each draw is 0 to 32767, so the rounded mean always fits 16 bits.
    QRandomGenerator *g = QRandomGenerator::global();
    // generateDouble() stays below 1, so the floor is at most 32767. Averaging two draws favours
    // the middle of the range; the result is not evenly spread.
    const double a = std::floor(g->generateDouble() * 32768.0);
    const double b = std::floor(g->generateDouble() * 32768.0);
    return cint((a + b) / 2.0);
}

// --- paths ---

QString getShortPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo fi(path);
    if (!fi.exists())
        return QString();
    // Symbolic links stay as written here, whereas getLongPath resolves them.
    return fi.absoluteFilePath();
}

QString getLongPath(const QString &path)
{
    // Tested first, so that a share is never looked up in the file system, where an unreachable
    // one would come back as an empty text.
    if (path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//")))
        return path;
    if (path.isEmpty())
        return QString();
    return QFileInfo(path).canonicalFilePath(); // "" when it does not exist
}

QString addBackslash(const QString &path)
{
    const QChar sep = QDir::separator();
    if (path.endsWith(sep))
        return path;
    return path + sep;
}

QString trimBlanks(const QString &text)
{
    // from and to bound a half-open range. For a text of blanks only, from runs up to to, the
    // second loop does nothing and mid() returns an empty text.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

QString trimAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString quote(const QString &text)
{
    QString inner = text;
    // Double the inner quotes before adding the outer ones, or those would be doubled too: say
    // "hi" becomes "say ""hi""".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// --- bit texts and hexadecimal flags ---

QString toBinaryString(qint64 value, qint16 digits)
{
    QString out;
    if (digits <= 0)
        return out;
    out.reserve(digits);
    // Subtracts powers of two from the highest down. For 5 in four digits: 8 does not fit, 4 does
    // and leaves 1, 2 does not, 1 does, giving "0101". A negative value is below every power,
    // hence all zeros.
    for (int n = digits - 1; n >= 0; --n) {
        // 2^n beyond 62 bits exceeds every qint64, so the digit is 0.
        if (n >= 63 || value < (qint64(1) << n)) {
            out += QLatin1Char('0');
        } else {
            out += QLatin1Char('1');
            value -= qint64(1) << n;
        }
    }
    return out;
}

qint32 binaryToLong(const QString &bits)
{
    qint64 sum = 0;
    const qsizetype n = bits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bits[i] != QLatin1Char('1'))
            continue;
        // k is the weight counted from the right: in "1010" the ones have k = 3 and k = 1, so the
        // sum is 8 + 2 = 10. Zeros further left than position 30 do no harm.
        const qsizetype k = n - 1 - i;
        if (k >= 31)
            throw ProgramError(errOverflow);
        sum += qint64(1) << k;
    }
    return toInt32(sum);
}

namespace {

quint32 readHex(const QString &text)
{
    if (text.isEmpty())
        throw ProgramError(errTypeMismatch);
    quint64 v = 0;
    for (const QChar c : text) {
        const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (d < 0 || c.unicode() > 127)
            throw ProgramError(errTypeMismatch);
        // Checking the limit after each digit keeps v within 32 bits before the next step, so v *
        // 16 + 15 cannot wrap 64 bits, however long the text is.
        v = v * 16 + quint64(d);
        if (v > 0xFFFFFFFFull)
            throw ProgramError(errOverflow);
    }
    return quint32(v);
}

QString writeHex(quint32 v)
{
    return QString::number(v, 16).toUpper();
}

} // namespace

QString orHexFlags(const QStringList &values)
{
    quint32 running = 0;
    // {"10", "8"} gives 0x10 | 0x8, written as "18".
    for (const QString &v : values)
        running |= readHex(v);
    return writeHex(running);
}

QString removeHexFlag(const QString &value, const QString &flag)
{
    const quint32 v = readHex(value);
    const quint32 f = readHex(flag);
    quint32 out = 0;
    for (int p = 0; p < 32; ++p) {
        const quint32 bit = quint32(1) << p;
        // The flag is compared with one bit at a time: "B" without "2" leaves 8 + 1, so "9", while
        // a flag of "3" equals no single bit and leaves "B" as it is.
        if ((v & bit) && bit != f)
            out |= bit;
    }
    return writeHex(out);
}

// --- texts ---

QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Only ASCII digits pass; QChar::isDigit() would let digits of other scripts through.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    }
    return out;
}

QString dateStamp(bool sortable)
{
    return dateStamp(sortable, QDateTime::currentDateTime());
}

// In the sortable form the year leads, so within one century comparing the texts also orders them
// by time; the other form starts with the month and does not.
QString dateStamp(bool sortable, const QDateTime &at)
{
    // Fixed forms, never the locale's: the stamp becomes a volume label, and
    // a locale's short formats may drop the minutes' zero or use a 12-hour
    // clock.
    return QLocale::c().toString(at, sortable ? QStringLiteral("yyMMdd_HHmm") : QStringLiteral("MMddyy_HHmm"));
}

QString isoFilter(const QString &text, bool allowPunctuation, bool allowSpace, bool allowLowerCase,
                  bool fullCharSet)
{
    QString out;
    out.reserve(text.size());
    // Working on code points makes a character outside the 16-bit range one item rather than two
    // surrogate halves.
    const QList<uint> codes = text.toUcs4();
    for (uint c : codes) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_') {
            out += QChar(c);
        } else if (c == ' ') {
            out += (allowSpace || fullCharSet) ? QChar(c) : QChar('_');
        } else if (c == 33 || c == 34 || (c >= 37 && c <= 47) || (c >= 58 && c <= 63)) {
            // "#", "$" and "@" lie outside these ranges, so allowPunctuation does not admit them;
            // they pass only with fullCharSet.
            out += (allowPunctuation || fullCharSet) ? QChar(c) : QChar('_');
        } else if (c >= 'a' && c <= 'z') {
            out += (allowLowerCase || fullCharSet) ? QChar(c) : QChar(c - 32);
        } else if (c <= 7 || (c >= 9 && c <= 31) || c == 127) {
            // control codes are dropped in every case
        } else if (fullCharSet) {
            // Without fullCharSet such characters vanish and leave no "_": "a#b" becomes "AB" with
            // all flags false. fromUcs4 is needed because a QChar cannot hold a code above 0xFFFF.
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        }
    }
    return out;
}

// With two elements or fewer, at most one could move, so nothing is done; the same test keeps
// begin() + 1 within an empty list. {"z", "b", "a"} becomes {"z", "a", "b"}.
QStringList &sortArray(QStringList &items)
{
    // Same result as a bubble sort of items[1..]: ascending by character
    // codes, equal texts in their former order.
    if (items.size() > 2)
        std::stable_sort(items.begin() + 1, items.end(),
                         [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return items;
}

} // namespace kv
