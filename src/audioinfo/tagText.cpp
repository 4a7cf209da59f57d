/*
 * Turns tag bytes into text, and tag text into numbers and genre names. leadingNumber and
 * isNumericText both rest on numberLength, which only measures how far a number reaches; the
 * conversion then goes through the C locale, so the user's decimal sign plays no part. namedGenre
 * builds on isNumericText and leaves every other text as it is.
 */
#include "audioinfo/tagText.h"

#include "audioinfo/mediaReaders.h"
#include "common/errors.h"
#include "common/numbers.h"

#include <QLocale>
#include <QStringDecoder>

namespace kv {

QString windows1252(QByteArrayView bytes)
{
    // 0x80-0x9F differ from Latin-1; the five unassigned codes keep their value.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

QString utf8OrWindows1252(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, so such bytes also fall
    // back to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? windows1252(bytes) : text;
}

QString utf16Text(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            bigEndian = b0 == 0xFE;
            bytes = bytes.sliced(2);
        }
    }
    // An odd last byte is dropped: five bytes give two characters.
    const qsizetype n = bytes.size() / 2;
    QString out(n, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        d[i] = QChar(char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    return out;
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the number at `i` (sign, digits, decimal part, with `exponent`
// an exponent); 0 when none stands there.
qsizetype numberLength(const QString &t, qsizetype i, bool exponent)
{
    const qsizetype start = i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < t.size() && isDigit(t[i]))
        ++i, ++digits;
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // "." alone is none.
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        while (j < t.size() && isDigit(t[j]))
            ++j, ++digits;
        if (digits > 0)
            i = j;
    }
    if (digits == 0)
        return 0;
    // The exponent is taken only when a digit follows: "1e+5" measures 4, but "1e" measures 1 and
    // so fails isNumericText.
    if (exponent && i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        if (j < t.size() && isDigit(t[j])) {
            while (j < t.size() && isDigit(t[j]))
                ++j;
            i = j;
        }
    }
    return i - start;
}

} // namespace

double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    // Without exponents, "2e3" gives 2.
    const qsizetype n = numberLength(text, i, false);
    if (n == 0)
        return 0;
    QString number = text.mid(i, n);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return QLocale::c().toDouble(number);
}

bool isNumericText(const QString &text)
{
    const QString t = text.trimmed();
    // The number must fill the text: "3/12" measures 1 of 4 characters and is refused.
    return !t.isEmpty() && numberLength(t, 0, true) == t.size();
}

QString namedGenre(const QString &genre)
{
    if (!isNumericText(genre))
        return genre;
    bool ok = false;
    const double value = QLocale::c().toDouble(genre.trimmed(), &ok);
    // The form is already checked, so a failure means a value outside the range of a double, such
    // as "1e999".
    if (!ok)
        throw ProgramError(errOverflow);
    // "2.5" looks up genre 2; "200" has no name and leaves the genre empty.
    return getGenreName(cint(value));
}

} // namespace kv
