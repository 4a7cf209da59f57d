/*
 * Builds the command lines for cdrdao and dvdrecord as text and runs nothing. Each builder quotes
 * the program path and appends fixed arguments; those that name a drive get its address from
 * deviceAddress, except diskInfoCommand, which takes a finished fragment.
 */
#include "drives/cdrdaocommands.h"

#include "common/functions.h"
#include "drives/drivetext.h"

namespace kv {

bool isDevicePath(const QString &deviceID)
{
    return deviceID.startsWith(QLatin1Char('/'));
}

QString deviceAddress(bool useSPTI, const QString &deviceID, bool lock)
{
    // Returned before any prefix is added, so useSPTI and lock have no effect on a path.
    if (isDevicePath(deviceID))
        return deviceID;
    return QLatin1String(useSPTI ? "SPTI" : "ASPI") + QLatin1String(lock ? "LOCK:" : ":") + deviceID;
}

QString scanbusCommand(const QString &cdrdaoPath, bool scanASPI)
{
    return quote(cdrdaoPath) + QLatin1String(" scanbus") + QLatin1String(scanASPI ? "" : " --spti");
}

QString dtLookupCommand(const QString &cdrdaoPath, bool useSPTI, const QString &deviceID)
{
    return quote(cdrdaoPath) + QLatin1String(" dt-lookup --device ") + deviceAddress(useSPTI, deviceID);
}

QString driveInfoCommand(const QString &cdrdaoPath, bool useSPTI, const QString &deviceID)
{
    return quote(cdrdaoPath) + QLatin1String(" drive-info --device ") + deviceAddress(useSPTI, deviceID)
        + QLatin1String(" --driver generic-mmc");
}

QString driverLookupCommandLinux(const QString &cdrdaoPath, const QString &deviceID)
{
    // The false matters only for a bus,target,lun address, which would get "ASPI:".
    return quote(cdrdaoPath) + QLatin1String(" drive-info --device ") + deviceAddress(false, deviceID);
}

QString profileQueryCommand(const QString &dvdrecordPath, const QString &deviceID)
{
    return quote(dvdrecordPath) + QLatin1String(" -v -atip dev=") + deviceAddress(false, deviceID);
}

QString diskInfoCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment)
{
    // No blank is inserted, so the fragment must begin with one.
    return quote(cdrdaoPath) + QLatin1String(" disk-info") + writeDeviceFragment;
}

} // namespace kv
