#pragma once
// Reading the output of "cdrdao dt-lookup" and marking raw-driver drives.
#include <QString>

namespace kv {

struct DriverLookup {
    QString Driver;        // e.g. "generic-mmc"; "generic-mmc" when not found
    QString DriverOptions; // upper-case hex without leading zeros; "0" when not found
};

// The driver and option bits of the "Driver found in driver table: " line.
DriverLookup parseDtLookupOutput(const QString &strOutputs);

// True for the driver whose drives get the raw-driver note.
bool isRawDriver(const QString &driver);

// The command log window's text with " (Raw Driver Recommended)" put at the
// end of the drive's scan line (every identical line); unchanged when the
// name is not in the text.
QString addRawDriverNote(const QString &logText, const QString &deviceName);

} // namespace kv
