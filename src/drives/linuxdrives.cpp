/*
 * Turns the text that cdrdao and dvdrecord print under Linux into the records and strings the
 * drive layer works with. A scan is first recognised by its messages or by the shape of its drive
 * lines, then read line by line into numbered records; separate readers take the driver line, the
 * drive report and the medium profile. The functions work on text alone, run no command and keep
 * no state, so no order of calls is needed between them. Input they don't recognise gives a
 * default, such as generic-mmc or an empty string, instead of an error.
 */
#include "drives/linuxdrives.h"

#include "drives/drivetext.h"

#include <QStringList>

namespace kv {

using drivetext::leadingNumber;
using drivetext::trimBlanks;
using drivetext::valueAfter;

namespace {

const QLatin1String kSeparator(" : ");

QStringList outputLines(const QString &out)
{
    QString text = out;
    // CR LF must be folded before the lone CR, or each CR LF would turn into two line ends and add
    // an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// "<device> : <vendor>, <product>, <revision>" with any device text.
bool hasDriveLineShape(const QString &line)
{
    const qsizetype sep = line.indexOf(kSeparator);
    // A separator at 0 or -1 leaves no device text in front of it. The blank test keeps out a
    // message that merely begins with a slash.
    if (sep <= 0 || !line.startsWith(QLatin1Char('/')) || line.left(sep).contains(QLatin1Char(' ')))
        return false;
    return line.mid(sep + kSeparator.size()).count(QLatin1String(", ")) >= 2;
}

// A device path that can stand on a command line as it is.
bool isSafeDevicePath(const QString &path)
{
    // Five characters are the bare "/dev/" with no device name behind it.
    if (!path.startsWith(QLatin1String("/dev/")) || path.size() == 5)
        return false;
    // The ranges are plain ASCII, so accented letters fail along with blanks, quotes and shell
    // characters.
    for (const QChar c : path) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'_' || c == u'.' || c == u'/' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

QString trimTrailingBlanks(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    return s.left(end);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The hexadecimal digits at `from`, upper case without leading zeros ("0"
// for none).
QString hexDigitsAt(const QString &s, qsizetype from)
{
    QString digits;
    for (qsizetype i = from; i < s.size() && isHexDigit(s.at(i)); ++i)
        digits += s.at(i);
    // Digits "0010" become "10"; "0000" leaves nothing after the zeros and comes back as "0".
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == u'0')
        ++lead;
    const QString v = digits.mid(lead).toUpper();
    return v.isEmpty() ? QStringLiteral("0") : v;
}

// The driver ids of cdrdao 1.2.4 by the name its drivers print.
QString driverId(const QString &name)
{
    static const struct {
        const char *name, *id;
    } table[] = {
        {"Generic SCSI-3/MMC", "generic-mmc"},
        {"Generic SCSI-3/MMC (raw writing)", "generic-mmc-raw"},
        {"CDD2600", "cdd2600"},
        {"Plextor CD-ROM Reader", "plextor"},
        {"Plextor CD-ROM Reader (scanning)", "plextor-scan"},
        {"Ricoh MP6200", "ricoh-mp6200"},
        {"Sony CDU920", "sony-cdu920"},
        {"Sony CDU948", "sony-cdu948"},
        {"Taiyo-Yuden", "taiyo-yuden"},
        {"Teac CD-R50/55", "teac-cdr55"},
        {"Toshiba CD-ROM Reader", "toshiba"},
        {"Yamaha CDR10x", "yamaha-cdr10x"},
    };
    // The whole name must match, case included, so the caller has to cut off the version text
    // first.
    for (const auto &row : table)
        if (name == QLatin1String(row.name))
            return QString::fromLatin1(row.id);
    return QString();
}

} // namespace

bool isLinuxScanOutput(const QString &out)
{
    // Either message identifies the Linux build even when the output holds no drive line at all.
    if (scanRefusedSPTI(out) || out.contains(QLatin1String("Unable to access sysfs filesystem")))
        return true;
    const QStringList lines = outputLines(out);
    for (const QString &line : lines)
        if (hasDriveLineShape(line))
            return true;
    return false;
}

bool scanRefusedSPTI(const QString &out)
{
    return out.contains(QLatin1String("Illegal option: --spti"));
}

ScanbusResult parseLinuxScanOutput(const QString &out)
{
    ScanbusResult result;
    if (out.isEmpty()) {
        result.statusKey = QStringLiteral("msgCdrdaoFail");
        return result;
    }
    int number = 0;
    const QStringList lines = outputLines(out);
    for (const QString &line : lines) {
        if (!hasDriveLineShape(line))
            continue;
        const qsizetype sep = line.indexOf(kSeparator);
        const QString id = line.left(sep);
        // A line skipped here uses up no number, so DeviceNumber runs without gaps; if all are
        // skipped the result is msgNoDevicesFound.
        if (!isSafeDevicePath(id))
            continue;
        const QString rest = line.mid(sep + kSeparator.size());
        DeviceInfo r;
        r.DeviceID = id;
        // The last comma precedes the revision: "/dev/sr0 : VENDOR  , PRODUCT   , REV " gives the
        // name "VENDOR  , PRODUCT", and blanks inside it stay.
        r.DeviceName = trimTrailingBlanks(rest.left(rest.lastIndexOf(QLatin1Char(','))));
        r.FullName = id + QLatin1String(": ") + r.DeviceName;
        r.DeviceNumber = QString::number(++number);
        result.records.append(r);
    }
    result.blockFound = !result.records.isEmpty();
    if (result.records.isEmpty())
        result.statusKey = QStringLiteral("msgNoDevicesFound");
    return result;
}

DriverLookup parseLinuxDriverLine(const QString &out)
{
    // The fallback for a missing line, missing options or an unknown driver name.
    const DriverLookup none{QStringLiteral("generic-mmc"), QStringLiteral("0")};
    bool found = false;
    const QString rest = valueAfter(out, QStringLiteral("Using driver: "), &found);
    const QLatin1String optionsLabel(" (options 0x");
    const qsizetype options = rest.lastIndexOf(optionsLabel);
    if (!found || options < 0)
        return none;
    // "Generic SCSI-3/MMC - Version 2.0 (options 0x0010)" is cut at the options, then at the
    // version, leaving "Generic SCSI-3/MMC"; the result is generic-mmc with options "10".
    QString name = rest.left(options);
    const qsizetype version = name.indexOf(QLatin1String(" - Version"));
    if (version >= 0)
        name.truncate(version);
    const QString id = driverId(name);
    if (id.isEmpty())
        return none;
    return {id, hexDigitsAt(rest, options + optionsLabel.size())};
}

DriveInfoReport parseLinuxDriveInfo(const QString &out)
{
    DriveInfoReport r;
    r.answered = out.contains(QLatin1String("Maximum reading speed: "));
    r.Firmware = trimBlanks(valueAfter(out, QStringLiteral("Rev: ")));
    const qint64 writeKBs = leadingNumber(valueAfter(out, QStringLiteral("Maximum writing speed: ")));
    r.isWriter = writeKBs > 0;
    r.ReadFeatures = QStringLiteral(" ");
    r.WriteFeatures = r.isWriter ? QStringLiteral("CD-R ") : QStringLiteral(" ");
    r.OtherFeatures = QStringLiteral(" ");
    r.BufferProtection = out.contains(QLatin1String("BurnProof supported: yes"));
    // Integer division drops the remainder: 7056 kB/s / 176 gives 40.
    r.WriteSpeeds = speedLadder(writeKBs / 176);
    return r;
}

QString mediaTypeFromProfile(const QString &out)
{
    const QLatin1String label("Current: 0x");
    const QStringList lines = outputLines(out);
    for (const QString &line : lines) {
        if (!line.startsWith(label))
            continue;
        qsizetype end = label.size();
        while (end < line.size() && isHexDigit(line.at(end)))
            ++end;
        // A label without digits decides nothing, so the search goes on; the first line with
        // digits settles the result.
        if (end == label.size())
            continue;
        bool ok = false;
        const uint profile = line.mid(label.size(), end - label.size()).toUInt(&ok, 16);
        // A value too large for uint fails the conversion and is treated like profile 0, as no
        // known medium.
        if (!ok || profile == 0)
            return QString();
        // Several profiles share one name because callers compare exact strings; the five DVD
        // names here are the ones diskInfoRunsNoCommand tests for.
        switch (profile) {
        case 0x08: return QStringLiteral("CD-ROM");
        case 0x09: return QStringLiteral("CD-R");
        case 0x0A: return QStringLiteral("CD-RW");
        case 0x10: return QStringLiteral("DVD-ROM");
        case 0x11:
        case 0x15:
        case 0x16: return QStringLiteral("DVD-R");
        case 0x13:
        case 0x14: return QStringLiteral("DVD-RW");
        case 0x1A: return QStringLiteral("DVD+RW");
        case 0x1B:
        case 0x2B: return QStringLiteral("DVD+R");
        default: break;
        }
        // Another profile: its name as wodim prints it in the parentheses.
        const qsizetype open = line.indexOf(QLatin1String(" ("), end);
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        // A missing closing parenthesis gives -1 and is caught by the same test. Taking the last
        // one keeps parentheses inside the name.
        if (open < 0 || close < open)
            return QString();
        return trimBlanks(line.mid(open + 2, close - open - 2));
    }
    return QString();
}

} // namespace kv
