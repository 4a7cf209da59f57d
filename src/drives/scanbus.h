#pragma once
// Reading the output of "cdrdao scanbus".
#include "drives/DeviceInfo.h"

#include <QList>
#include <QString>

namespace kv {

struct ScanbusResult {
    // String-table key of the failure message for txtStatus ("msgCdrdaoFail",
    // "msgNoASPILayer", "msgNoHostAdapters", "msgNoDevicesFound"), or "".
    QString statusKey;
    // The drive block was found; the scan then clears strOutputs.
    bool blockFound = false;
    // One record per drive line, DeviceNumber "1", "2", ... in line order,
    // with DeviceName, FullName and DeviceID set.
    QList<DeviceInfo> records;
    // The scan's result: at least one drive line became a record.
    bool found() const { return !records.isEmpty(); }
};

// Parses strOutputs of a scan (CR LF first, lines joined by CR LF, "" when
// the command failed). A line of the drive block without a comma is skipped.
ScanbusResult parseScanbusOutput(const QString &strOutputs);

// Adds the scan's records to `devices` under their DeviceNumber.
void addScanRecords(DeviceCollection &devices, const ScanbusResult &result);

} // namespace kv
