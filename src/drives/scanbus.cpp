/*
 * Reads a scanbus output into drive records, or into the key of a failure message. Known failures
 * are tested first, then the first drive address marks where the drive block starts. An output
 * that has neither leaves both statusKey and blockFound unset.
 */
#include "drives/scanbus.h"

namespace kv {

namespace {
const QLatin1String crlf("\r\n");

QString failureKey(const QString &out)
{
    if (out.isEmpty())
        return QStringLiteral("msgCdrdaoFail");
    if (out.contains(QLatin1String("Can not load ASPI driver")))
        return QStringLiteral("msgNoASPILayer");
    if (out.contains(QLatin1String("Can not load ASPI or SPTI driver!")))
        return QStringLiteral("msgNoASPILayer");
    if (out.contains(QLatin1String("Could not find any host adapters")))
        return QStringLiteral("msgNoHostAdapters");
    // The length test comes last, since a short output may hold one of the messages above.
    if (out.size() < 210)
        return QStringLiteral("msgNoDevicesFound");
    return QString();
}
} // namespace

ScanbusResult parseScanbusOutput(const QString &out)
{
    ScanbusResult result;
    result.statusKey = failureKey(out);
    if (!result.statusKey.isEmpty() || !out.contains(QLatin1String("OK!")))
        return result;

    // The first comma of the output must be that of a drive address b,t,l: .
    const qsizetype c1 = out.indexOf(QLatin1Char(','));
    if (c1 < 0)
        return result;
    const qsizetype c2 = out.indexOf(QLatin1Char(','), c1 + 1);
    // Only single-character parts pass: in "0,1,0: " the commas are at 1 and 3 and the colon at 5.
    if (c2 != c1 + 2)
        return result;
    if (out.indexOf(QLatin1String(": "), c2) != c2 + 2)
        return result;
    result.blockFound = true;

    const qsizetype lineStart = out.lastIndexOf(crlf, c1);
    // The block starts with the CR LF itself, so the first piece is empty and gets skipped below.
    const QStringList lines = out.mid(lineStart < 0 ? 0 : lineStart).split(crlf);
    int number = 0;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype lastComma = line.lastIndexOf(QLatin1Char(','));
        if (lastComma < 0)
            continue; // not a drive line: it has no trailing field to drop
        const QString cut = line.left(lastComma);
        DeviceInfo r;
        const qsizetype name = cut.lastIndexOf(QLatin1String(": "));
        r.DeviceName = name < 0 ? cut : cut.mid(name + 2);
        r.DeviceNumber = QString::number(++number);
        const qsizetype bar = cut.indexOf(QLatin1Char('|'));
        // Without a bar the index is -1 and the text is taken from the start: five characters,
        // such as "0,1,0".
        r.DeviceID = cut.mid(bar + 1, 5);
        r.FullName = cut.mid(bar + 1);
        result.records.append(r);
    }
    return result;
}

void addScanRecords(DeviceCollection &devices, const ScanbusResult &result)
{
    for (const DeviceInfo &r : result.records)
        devices.add(r.DeviceNumber, r);
}

} // namespace kv
