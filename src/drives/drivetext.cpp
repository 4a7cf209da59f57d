/*
 * Text helpers for the drive parsers: hexadecimal in both directions, the value behind a label,
 * and a leading decimal number. They keep no state. readHex raises errors on bad input, while
 * valueAfter and leadingNumber answer with an empty text or a number instead.
 */
#include "drives/drivetext.h"

#include "common/errors.h"

#include <limits>

namespace kv::drivetext {

quint64 readHex(const QString &s)
{
    quint64 v = 0;
    for (QChar c : s) {
        int d;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        else
            throw ProgramError(errTypeMismatch);
        // If the top four bits are in use, the next shift would push them out; leading zeros do
        // not count towards the limit.
        if (v >> 60)
            throw ProgramError(errOverflow);
        v = (v << 4) | quint64(d);
    }
    return v;
}

QString writeHex(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

QString valueAfter(const QString &text, const QString &label, bool *found)
{
    const qsizetype p = text.indexOf(label);
    if (found)
        *found = p >= 0;
    if (p < 0)
        return QString();
    const qsizetype start = p + label.size();
    const qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

qint64 leadingNumber(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    qint64 v = 0;
    for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i) {
        // Tested before the step, so that v * 10 + 9 still fits.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        v = v * 10 + (s.at(i).unicode() - u'0');
    }
    return v;
}

} // namespace kv::drivetext
