// The drive layer's readers of cdrdao and dvdrecord output on any text: the
// scan (both dialects), the driver lookup, the drive query and the medium
// profile. A drive found under Linux must have an address that can stand on
// a command line as it is, and its list entry must lead back to it.
#include "common/errors.h"
#include "drives/driveinfo.h"
#include "drives/driverlookup.h"
#include "drives/linuxdrives.h"
#include "drives/scanbus.h"

#include <cstddef>
#include <cstdint>

namespace {

bool safeAddress(const QString &id)
{
    if (!id.startsWith(QLatin1String("/dev/")) || id.size() < 6)
        return false;
    for (const QChar c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'.' && c != u'/' && c != u'-')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QString out = QLatin1String("\r\n") + text;

    (void)kv::isLinuxScanOutput(out);
    (void)kv::scanRefusedSPTI(out);
    const kv::ScanbusResult linuxScan = kv::parseLinuxScanOutput(out);
    int number = 0;
    for (const kv::DeviceInfo &r : linuxScan.records) {
        if (!safeAddress(r.DeviceID) || r.FullName.section(QLatin1Char(':'), 0, 0) != r.DeviceID ||
            r.DeviceNumber != QString::number(++number) || r.DeviceName.endsWith(QLatin1Char(' ')))
            __builtin_trap();
    }
    (void)kv::parseScanbusOutput(out);

    for (const kv::DriverLookup &d : {kv::parseLinuxDriverLine(out), kv::parseDtLookupOutput(out)}) {
        const QString &o = d.DriverOptions;
        if (o.isEmpty() || (o.size() > 1 && o.startsWith(QLatin1Char('0'))) || o != o.toUpper())
            __builtin_trap();
    }

    const kv::DriveInfoReport q = kv::parseLinuxDriveInfo(out);
    if (q.isWriter != (q.WriteFeatures == QLatin1String("CD-R ")))
        __builtin_trap();
    try {
        (void)kv::parseDriveInfoOutput(out);
    } catch (const kv::ProgramError &) {
    }
    (void)kv::mediaTypeFromProfile(out);
    return 0;
}
