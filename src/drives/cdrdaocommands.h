#pragma once
// The cdrdao command lines of the drive layer. The drive address form lives
// in deviceAddress alone.
#include <QString>

namespace kv {

// The device argument of cdrdao and dvdrecord: "SPTI" or "ASPI", then
// "LOCK:" or ":", then the drive address (bus,target,lun), e.g. "SPTI:0,1,0"
// or "ASPILOCK:1,0,0". A device path ("/dev/sr0", the address of a drive
// found by cdrdao under Linux, which opens the text as a file) goes as it is.
QString deviceAddress(bool useSPTI, const QString &deviceID, bool lock = false);

// True for an address that is a device path rather than bus,target,lun.
bool isDevicePath(const QString &deviceID);

// "<cdrdao>" scanbus, with " --spti" unless scanASPI.
QString scanbusCommand(const QString &cdrdaoPath, bool scanASPI);

// "<cdrdao>" dt-lookup --device SPTI:b,t,l (or ASPI:).
QString dtLookupCommand(const QString &cdrdaoPath, bool useSPTI, const QString &deviceID);

// "<cdrdao>" drive-info --device SPTI:b,t,l --driver generic-mmc (or ASPI:).
QString driveInfoCommand(const QString &cdrdaoPath, bool useSPTI, const QString &deviceID);

// The driver lookup of cdrdao under Linux: "<cdrdao>" drive-info --device
// <path>, without --driver, so cdrdao names the driver its table chooses.
QString driverLookupCommandLinux(const QString &cdrdaoPath, const QString &deviceID);

// "<dvdrecord>" -v -atip dev=<address>: the drive's current MMC profile (the
// "Current:" line) is printed only in verbose mode.
QString profileQueryCommand(const QString &dvdrecordPath, const QString &deviceID);

// "<cdrdao>" disk-info followed by the writer's device fragment, as
// writeDevice(True, False, False) gives it (" --device ... ").
QString diskInfoCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment);

} // namespace kv
