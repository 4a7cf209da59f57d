#pragma once
// The drives as Debian's cdrdao 1.2.4 reports them under Linux. That build
// knows no "--spti" and no "dt-lookup", finds the drives through sysfs and
// prints one "/dev/srN : VENDOR  , PRODUCT         , REV " line per drive,
// opens the --device text as a device file, and its "drive-info" tells the
// speeds and BurnProof but no feature lists, buffer size or medium. These
// readers turn that dialect into the records the drive layer keeps; the
// medium comes from dvdrecord's (wodim's) current MMC profile.
#include "drives/driveinfo.h"
#include "drives/driverlookup.h"
#include "drives/scanbus.h"

#include <QString>

namespace kv {

// A scan's whole output (the runner's totalOutput, whatever the exit code)
// comes from the Linux build: it refused "--spti", could not reach sysfs, or
// holds a drive line of the Linux form.
bool isLinuxScanOutput(const QString &totalOutput);

// The scan was refused for its "--spti" option.
bool scanRefusedSPTI(const QString &totalOutput);

// One record per drive line "<device> : <vendor>, <product>, <revision>":
// DeviceID the device path, DeviceName the rest up to its last comma with
// trailing blanks cut, FullName DeviceID + ": " + DeviceName. Only a path
// under "/dev/" made of letters, digits and "_./-" makes a drive, since the
// address goes onto command lines as it is. No drive line: msgNoDevicesFound;
// an empty output (the scan failed): msgCdrdaoFail.
ScanbusResult parseLinuxScanOutput(const QString &strOutputs);

// The driver the drive table chose, from "Using driver: <name> (options
// 0x...)" of a drive-info run without --driver: the name before " - Version"
// gives the driver id, the digits the options. No such line, or a name this
// cdrdao does not have: generic-mmc with options "0".
DriverLookup parseLinuxDriverLine(const QString &output);

// A drive-info report of the Linux build: answered when it holds "Maximum
// reading speed: "; Firmware after "Rev: "; BufferProtection from
// "BurnProof supported: yes"; the write speeds as the ladder from
// K / 176 of "Maximum writing speed: K kB/s", and the write features "CD-R "
// when K is above 0 (so such a drive is a writer). Feature lists, buffer size
// and medium stay as missing labels leave them.
DriveInfoReport parseLinuxDriveInfo(const QString &output);

// The medium type for dvdrecord's "Current: 0x%04X (<profile>)" line, in the
// names the disc operations compare with; "" when there is no such line or
// the profile is 0 (no medium).
QString mediaTypeFromProfile(const QString &output);

} // namespace kv
