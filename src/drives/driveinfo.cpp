/*
 * Turns the text of a cdrdao drive query into a report and copies that report into a drive record.
 * parseDriveInfoOutput cuts each value out by its label and settles the write speeds;
 * applyDriveInfo then decides whether the record may take them. When it answers NoAnswer,
 * driveInfoRetryDue tells the caller whether to query again, using a counter that the caller
 * keeps. No state is held here between calls.
 */
#include "drives/driveinfo.h"

#include "common/errors.h"
#include "drives/drivetext.h"

#include <QStringList>

#include <limits>

namespace kv {

using drivetext::trimBlanks;
using drivetext::valueAfter;

namespace {

qint16 bufferSize(const QString &out)
{
    const QString label = QStringLiteral("Buffer Size: ");
    const qsizetype p = out.indexOf(label);
    if (p < 0)
        return 0;
    const qsizetype start = p + label.size();
    qsizetype end = out.size();
    // The number ends at the nearer of the unit and the line end, so "Buffer Size: 2048 kB" gives
    // 2048 and a line without the unit is not read past its end.
    for (const QLatin1String stop : {QLatin1String(" kB"), QLatin1String("\r\n")}) {
        const qsizetype e = out.indexOf(stop, start);
        if (e >= 0 && e < end)
            end = e;
    }
    const QString text = trimBlanks(out.mid(start, end - start));
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok)
        throw ProgramError(errTypeMismatch);
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw ProgramError(errOverflow);
    return qint16(v);
}

// The M of the speed ladder: the number in "(...x)" after the label; 52 when
// it is 0 or cannot be read.
qint64 maximumSpeed(const QString &out, qsizetype labelEnd)
{
    const qsizetype open = out.indexOf(QLatin1Char('('), labelEnd);
    const qsizetype close = open < 0 ? -1 : out.indexOf(QLatin1String("x)"), open + 1);
    if (close < 0)
        return 52;
    // For "(40x)" the text between the two marks is "40".
    const qint64 m = drivetext::leadingNumber(trimBlanks(out.mid(open + 1, close - open - 1)));
    return m == 0 ? 52 : m;
}

QString speedList(const QString &value, qint64 maximum)
{
    QString text = trimBlanks(value);
    text.remove(QLatin1Char('x'));
    const QStringList entries = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One entry with a dash makes the whole list unusable; the empty result sends the caller to
    // the ladder.
    for (const QString &e : entries) {
        if (e.contains(QLatin1Char('-')))
            return QString();
    }
    QStringList speeds;
    // With a maximum of 8, "4x 8x 16x" becomes "4x,8x"; the order of the output is kept.
    for (const QString &e : entries) {
        bool ok = false;
        const qlonglong v = e.toLongLong(&ok);
        if (ok && v <= maximum)
            speeds.append(e + QLatin1Char('x'));
    }
    return speeds.join(QLatin1Char(','));
}

} // namespace

QString speedLadder(qint64 maximum)
{
    if (maximum <= 0)
        return QString();
    static const int steps[] = {52, 48, 40, 32, 24, 20, 16, 12, 10, 8, 6, 4, 2, 1};
    QString ladder = QString::number(maximum) + QLatin1Char('x');
    // The test is strict so that a maximum which is itself a step is not repeated: 16 gives
    // "16x,12x,10x,...", 18 gives "18x,16x,12x,...".
    for (int s : steps) {
        if (maximum > s)
            ladder += QLatin1Char(',') + QString::number(s) + QLatin1Char('x');
    }
    return ladder;
}

DriveInfoReport parseDriveInfoOutput(const QString &out)
{
    DriveInfoReport r;
    r.mediaType = valueAfter(out, QStringLiteral("Inserted Media:"), &r.answered).mid(1);
    r.Firmware = trimBlanks(valueAfter(out, QStringLiteral("Rev: ")));
    // The blank added after trimming lets a search for a name with its closing blank, such as
    // "CD-R ", find the last name too.
    r.ReadFeatures = trimBlanks(valueAfter(out, QStringLiteral("Reads   : "))) + QLatin1Char(' ');
    r.WriteFeatures = trimBlanks(valueAfter(out, QStringLiteral("Writes  : "))) + QLatin1Char(' ');
    r.OtherFeatures = trimBlanks(valueAfter(out, QStringLiteral("Features: "))) + QLatin1Char(' ');
    r.BufferSize = bufferSize(out);
    r.BufferProtection = out.contains(QLatin1String("Buffer Underrun Protection: yes"));
    // remove() changes its string in place, so it works on a copy and WriteFeatures keeps its
    // DVD-RAM entry.
    r.isWriter = !trimBlanks(QString(r.WriteFeatures).remove(QLatin1String("DVD-RAM"))).isEmpty();

    if (out.contains(QLatin1String("Available Write Speeds: MAX"))) {
        r.WriteSpeeds = QStringLiteral("Max");
        return r;
    }
    // The maximum is read first because speedList drops the entries above it.
    qint64 maximum = 0;
    QString ladder;
    const QString maxLabel = QStringLiteral("Maximum Writing Speed : ");
    const qsizetype m = out.indexOf(maxLabel);
    if (m >= 0) {
        maximum = maximumSpeed(out, m + maxLabel.size());
        ladder = speedLadder(maximum);
    }
    bool listed = false;
    const QString value = valueAfter(out, QStringLiteral("Available Write Speeds: "), &listed);
    const QString list = listed ? speedList(value, maximum) : QString();
    r.WriteSpeeds = list.isEmpty() ? ladder : list;
    return r;
}

DriveInfoUpdate applyDriveInfo(DeviceInfo &record, const DriveInfoReport &report, bool ignoreEmpty)
{
    // Both early returns come before the first assignment, so the record is then untouched.
    if (!report.answered)
        return DriveInfoUpdate::NoAnswer;
    const bool inserted = report.mediumInserted();
    if (!inserted && ignoreEmpty)
        return DriveInfoUpdate::MediumIgnored;
    record.MediaInserted = boolText(inserted);
    // Without a medium the last known type stays in the record.
    if (inserted)
        record.LastMediaType = report.mediaType;
    record.Firmware = report.Firmware;
    record.ReadFeatures = report.ReadFeatures;
    record.WriteFeatures = report.WriteFeatures;
    record.OtherFeatures = report.OtherFeatures;
    record.BufferSize = report.BufferSize;
    record.BufferProtection = report.BufferProtection;
    record.isWriter = boolText(report.isWriter);
    if (report.isWriter)
        record.WriteSpeeds = report.WriteSpeeds;
    return DriveInfoUpdate::Updated;
}

bool driveInfoRetryDue(qint16 &intDriveInfoRetries)
{
    // Counts 0, 1 and 2 are raised and give true; at 3 the count is cleared and the answer is
    // false.
    if (intDriveInfoRetries > 2) {
        intDriveInfoRetries = 0;
        return false;
    }
    ++intDriveInfoRetries;
    return true;
}

} // namespace kv
