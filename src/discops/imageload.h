#pragma once
// Loading an image by a command string, and what the Write command decides
// before it writes one: plain code the main window calls.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kv {

// A command string as the main window's parser reads it: "-i path" loads,
// "-w path" loads and writes, a path without a leading "-" counts as "-i ".
struct ImageCommand {
    QString i;         // the command, with "-i " put in front of a bare path
    QString path;      // what follows "-i " or "-w ", double quotes removed
    bool load = false; // begins with "-i " or "-w "
    bool write = false; // begins with "-w "
};
// For a non-empty command string.
ImageCommand parseImageCommand(const QString &command);

// Panel 1 of the status bar for a loaded image: the upper-cased file name cut
// to 20 characters, "..." when its base name is longer than that.
QString imagePanelText(const QString &path);
// The status line: the upper-cased file name cut to 30 characters ("..."
// when the base name is longer), then " (<MB>MB / <sector size>)".
QString imageStatusText(const QString &path, qint64 sizeBytes, qint16 sectorSize);

// cdrdao refuses a data track shorter than 4 seconds (300 sectors, one
// sector a frame). For a track of fewer sectors: the CR LF line
// "ZERO mm:ss:ff" that pads it to exactly 300; otherwise, and for a negative
// (unknown) count, nothing.
QByteArray shortTrackPadding(qint64 sectors);

// The TOC through which an ISO image of `sectors` 2048-byte sectors (a part
// sector counts whole; negative: unknown) is written to CD, CR LF lines:
// CD_ROM, an empty line, TRACK MODE1, DATAFILE "<path>" (the path written by the TOC
// string codec), and the padding of a short track.
QByteArray isoAsTocText(const QString &isoPath, qint64 sectors);

// Whether the medium type in the writer accepts the job of `mode` with the
// loaded image; *toDVD is set when an ISO image is to go to a DVD medium
// (the job becomes "WRITE DVD").
bool mediaAcceptsJob(const QString &mediaType, const QString &mode, const QString &imagePath, bool *toDVD);

} // namespace kv
