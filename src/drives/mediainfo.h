#pragma once
// Reading the output of "cdrdao disk-info" into the medium page's fields.
#include <QString>

namespace kv {

// The medium page: the three boxes' states ("True" tags, shown grayed) and
// the captions of its seven value labels.
struct MediaPage {
    bool cdrw = false;       // chkMedia(0) "CD-RW"
    bool empty = false;      // chkMedia(1) "Empty"
    bool appendable = false; // chkMedia(2) "Appendable"
    QString capacity;        // lblCapacityValue
    QString freeCapacity;    // lblFreeCapacityValue
    QString manufacturer;    // lblManufacturerValue
    QString writeSpeed;      // lblWriteSpeedValue
    QString tocType;         // lblTOCTypeValue
    QString sessions;        // lblSessionsValue
    QString tracks;          // lblTracksValue
};

// True for the five DVD types for which no disk-info command runs; the page
// is then filled from an empty output (msgNA throughout).
bool diskInfoRunsNoCommand(const QString &lastMediaType);

// Fills the page from the runner's totalOutput of a disk-info run, the
// record's WriteSpeeds and the text shown for a missing field (msgNA).
MediaPage parseDiskInfoOutput(const QString &totalOutput, const QString &writeSpeeds, const QString &msgNA);

} // namespace kv
