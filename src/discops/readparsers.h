#pragma once
// cdrdao's output while the main window reads a disc: the TOC probe's
// Leadout row, the read's position lines and messages, and the read progress
// display. Plain code; the main window applies what they return.
#include "discops/outputparsers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The sector count in the brackets after the last "Leadout" of a line:
// nothing without "Leadout", without a "(" after it or a ")" after that.
// A figure that is no number raises error 13.
std::optional<double> leadoutSectors(const QString &line);

// One line of the TOC probe ("READ TOC").
struct TocProbeLine {
    std::optional<QString> status; // the drive's not-ready warning
    QStringList sounds;
    std::optional<double> sectors; // the Leadout row's count
};
TocProbeLine parseTocProbeLine(const QString &line);

// A position line: exactly eight characters "mm:ss:ff" with numbers in its
// fields; its sector number at 75 sectors a second.
std::optional<qint32> positionSector(const QString &line);

// One line of a read ("READ CD").
struct ReadLine {
    std::optional<QString> status; // the last message of the line that has one
    QStringList sounds;
    std::optional<qint32> sector;  // a position line (kept out of the log window)
};
ReadLine parseReadLine(const QString &line);

// What the read progress shows.
struct ReadDisplay {
    QString status;  // "Cdrdao Reading Sector #<n>"
    qint32 bar = 0;  // 0..100
    QString caption; // "<percent>% - kestrovane"
};

// The read progress, refreshed at most twice a second; every call (a line
// or an idle poll) that passes the half second uses it up, also when there
// is nothing to show yet.
class ReadProgress {
public:
    // Nothing when the throttle holds, when `readMode` is false, or before
    // the first position (sector 0).
    std::optional<ReadDisplay> refresh(qint32 sector, double tocSectors, bool readMode);
    ProgressThrottle throttle;
};

// The base of a read's files: the chosen path without a real ".toc" or
// ".cue" ending (any case). `*chosen` gets ".toc" added when it has neither.
QString readBasePath(QString *chosen);

// The TOC file cdrdao writes for a cue sheet read from `base`: base + ".toc"
// when nothing of that name is there, else the first of base + "-1.toc",
// base + "-2.toc", ... that is free (a dangling link counts as taken).
// cdrdao will not overwrite a TOC file, and a user's older one must stay.
QString readTocPath(const QString &base);

} // namespace kv
