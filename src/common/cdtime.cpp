/*
 * Turns milliseconds, frames and seconds into time texts and back. Formatting splits a count with
 * integer division and pads the parts through twoDigits. Parsing splits at the colons and sends
 * each field through fieldOrThrow, whose ProgramError reaches the caller except in msfToMs, which
 * keeps its partial sum.
 */
#include "common/cdtime.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <QStringList>
#include <optional>

namespace kv {

namespace {

// Division rounding towards minus infinity.
qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division truncates towards zero: -30 / 60 gives 0 with remainder -30. The signs differ,
    // so q drops to -1.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// At least two digits, a minus sign in front of negative numbers ("-01").
QString twoDigits(qint64 n)
{
    // The padding is applied to the magnitude, so the sign does not use up one of the two digits.
    const QString digits = QStringLiteral("%1").arg(n < 0 ? -n : n, 2, 10, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// A field read as a decimal number: optional sign, digits with an optional
// fraction, blanks around it ignored. Anything else is no number.
std::optional<double> readField(const QString &field)
{
    const QString t = field.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    // A lone sign or a lone point passes the loop without a digit and is refused here.
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok); // C locale: "." is the decimal point
    if (!ok)
        return std::nullopt;
    return v;
}

double fieldOrThrow(const QStringList &fields, int index)
{
    if (index >= fields.size())
        throw ProgramError(errSubscript);
    const std::optional<double> v = readField(fields[index]);
    if (!v)
        throw ProgramError(errTypeMismatch);
    return *v;
}

// field 2 + mid x field 1 + high x field 0 of an 8-character text.
qint32 threeFields(const QString &text, double mid, double high)
{
    // The length is tested before any field is read, so "1:2:3" gives 0 without an error.
    // "01:02:03" with factors 75 and 4500 gives 3 + 150 + 4500 = 4653.
    if (text.size() != 8)
        return 0;
    const QStringList f = text.split(QLatin1Char(':'));
    const double f0 = fieldOrThrow(f, 0);
    const double f1 = fieldOrThrow(f, 1);
    const double f2 = fieldOrThrow(f, 2);
    return clng(f2 + mid * f1 + high * f0);
}

} // namespace

QString formatDuration(qint32 seconds)
{
    if (seconds == 0)
        return QStringLiteral("00mins 00secs");
    return QString::number(floorDiv(seconds, 60)) + str(QStringLiteral("msgTimeMins")) + QLatin1Char(' ')
        + QString::number(seconds % 60) + str(QStringLiteral("msgTimeSecs"));
}

QString secondsToMinSec(qint32 seconds)
{
    if (seconds == 0)
        return QStringLiteral("00:00");
    return twoDigits(floorDiv(seconds, 60)) + QLatin1Char(':') + twoDigits(seconds % 60);
}

QString msToMSF(qint32 ms)
{
    if (ms < 0)
        ms = 0;
    qint64 ff = qint64(roundHalfEven(double(ms % 1000) * 75.0 / 1000.0));
    qint64 ss = (ms / 1000) % 60;
    qint64 mm = ms / 60000;
    // For 59994 ms, 994 * 75 / 1000 = 74.55 rounds to 75, one past the last frame. The seconds
    // become 60, which carries in turn, and the result is "01:00:00".
    if (ff == 75) {
        ff = 0;
        ++ss;
    }
    if (ss == 60) {
        ss = 0;
        ++mm;
    }
    return twoDigits(mm) + QLatin1Char(':') + twoDigits(ss) + QLatin1Char(':') + twoDigits(ff);
}

QString framesToMSF(qint32 frames)
{
    if (frames < 0)
        frames = 0;
    return twoDigits(frames / 4500) + QLatin1Char(':') + twoDigits((frames / 75) % 60) + QLatin1Char(':')
        + twoDigits(frames % 75);
}

qint32 framesToMs(qint32 frames)
{
    if (frames < 0)
        frames = 0;
    // Multiplied in 64 bits so that the range check sees the true product. 2147483 frames is the
    // largest count that passes.
    const qint32 product = toInt32(qint64(frames) * 1000);
    return clng(double(product) / 75.0);
}

qint32 msfToFrames(const QString &msf)
{
    return threeFields(msf, 75.0, 4500.0);
}

qint32 msfToMs(const QString &msf)
{
    if (msf.isEmpty() || msf == QLatin1String("0"))
        return 0;
    const QStringList f = msf.split(QLatin1Char(':'));
    // r is updated after each field, so a throw leaves the sum of the fields before it: "1:30:x"
    // gives 60000 + 30000 = 90000.
    qint32 r = 0;
    try {
        r = clng(60000.0 * fieldOrThrow(f, 0));
        r = clng(double(r) + 1000.0 * fieldOrThrow(f, 1));
        r = clng(double(r) + fieldOrThrow(f, 2) * 1000.0 / 75.0);
    } catch (const ProgramError &) {
        // the value reached so far stands
    }
    return r;
}

qint32 hmsToSeconds(const QString &hms)
{
    return threeFields(hms, 60.0, 3600.0);
}

} // namespace kv
