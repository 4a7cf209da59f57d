#pragma once
// Reading the output of "cdrdao drive-info" into a drive record.
#include "drives/DeviceInfo.h"

#include <QString>

namespace kv {

// What one drive query reported. A label missing from the output reads as "".
struct DriveInfoReport {
    bool answered = false; // the output holds "Inserted Media:"
    QString mediaType;     // after "Inserted Media:" and its blank; "NONE" or "" for no medium
    QString Firmware;
    QString ReadFeatures;  // trimmed, with one blank appended
    QString WriteFeatures; // the same
    QString OtherFeatures; // the same
    qint16 BufferSize = 0; // kB
    bool BufferProtection = false;
    bool isWriter = false; // the write features hold more than DVD-RAM
    QString WriteSpeeds;   // "Max", the speed list, or the ladder ("" when none)

    bool mediumInserted() const { return !mediaType.isEmpty() && mediaType != QLatin1String("NONE"); }
};

// Parses strOutputs of a drive query (CR LF first, lines joined by CR LF).
// A buffer size that is not a number raises the type-mismatch error, one
// beyond 16 bits the overflow error.
DriveInfoReport parseDriveInfoOutput(const QString &strOutputs);

// The write speeds from `maximum` down: "40x,32x,24x,...,1x"; "" for 0.
QString speedLadder(qint64 maximum);

enum class DriveInfoUpdate {
    NoAnswer,      // no "Inserted Media:": the caller's retry rule applies
    MediumIgnored, // no medium and ignoreEmpty: the record is unchanged
    Updated,       // the record took the report (WriteSpeeds only for a writer)
};

// Stores a report into a record as the drive query does.
DriveInfoUpdate applyDriveInfo(DeviceInfo &record, const DriveInfoReport &report, bool ignoreEmpty);

// The retry rule for a query without an answer: True (count raised) while
// another try is due, False (count back to 0) after the fourth failed try;
// the caller then sets the record's isWriter to "False".
bool driveInfoRetryDue(qint16 &intDriveInfoRetries);

} // namespace kv
