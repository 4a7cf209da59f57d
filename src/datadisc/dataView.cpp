/*
 * Turns model values into the strings the data window shows: icon keys, timer text and grouped
 * byte counts. The results depend on the arguments alone, except for the clock reading, which
 * timerText can format for iconKeyFor.
 */
#include "datadisc/dataView.h"

#include "common/numbers.h"

#include <QTime>

#include <cmath>

namespace kv {

QString iconKeyFor(const FolderObjects &entry, const QString &timerText)
{
    if (entry.isFolder)
        return QStringLiteral("folder");
    const QStringView path(entry.SourcePath);
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole string.
    const QStringView name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toString().toLower();
    if (ext.isEmpty())
        return QStringLiteral("iconnovalidextension");
    if (ext == u"exe" || ext == u"ico")
        return ext + timerText;
    return QStringLiteral("icon") + ext;
}

QString timerText(double secondsSinceMidnight, const QLocale &locale)
{
    // A single-precision timer: seven significant digits at most.
    QString text = locale.toString(secondsSinceMidnight, 'g', 7);
    text.remove(locale.groupSeparator());
    return text;
}

double secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QString formatByteCount(double bytes, const QLocale &locale)
{
    const double whole = roundHalfEven(bytes);
    const bool negative = whole < 0;
    const QString digits = QString::number(std::fabs(whole), 'f', 0);
    const QString separator = locale.groupSeparator();
    const QStringView sep = separator.isEmpty() ? QStringView(u",") : QStringView(separator);
    const qsizetype n = digits.size();
    QString out;
    out.reserve((negative ? 1 : 0) + n + (n - 1) / 3 * sep.size());
    if (negative)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before a digit when the digits still to come, this one included, are a
        // multiple of three: 1234567 (n = 7) gets one at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits.at(i);
    }
    return out;
}

} // namespace kv
