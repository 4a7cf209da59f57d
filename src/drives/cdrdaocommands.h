#pragma once
// The cdrdao command lines of the drive layer. The drive address form lives
// in deviceAddress alone.
#include <QString>

namespace kv {

// The cdrdao device argument: "SPTI" or "ASPI", then "LOCK:" or ":", then
// the drive address (bus,target,lun), e.g. "SPTI:0,1,0" or "ASPILOCK:1,0,0".
QString deviceAddress(bool useSPTI, const QString &deviceID, bool lock = false);

// "<cdrdao>" scanbus, with " --spti" unless scanASPI.
QString scanbusCommand(const QString &cdrdaoPath, bool scanASPI);

// "<cdrdao>" dt-lookup --device SPTI:b,t,l (or ASPI:).
QString dtLookupCommand(const QString &cdrdaoPath, bool useSPTI, const QString &deviceID);

// "<cdrdao>" drive-info --device SPTI:b,t,l --driver generic-mmc (or ASPI:).
QString driveInfoCommand(const QString &cdrdaoPath, bool useSPTI, const QString &deviceID);

// "<cdrdao>" disk-info followed by the writer's device fragment, as
// writeDevice(True, False, False) gives it (" --device ... ").
QString diskInfoCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment);

} // namespace kv
