#pragma once
// The readers of CUE sheets and cdrdao TOC files: state machines over the
// sheet's lines that give the records of the new tracks (their cut points in
// the source files, gaps, ISRC codes and, when the user wants them, the CD-Text
// titles) and the disc's texts. Files are found, measured and questions asked
// through the host, so the readers run without a window or a disk.
#include "audiodisc/audioProject.h"
#include "audioinfo/mdlMediaInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kv {

struct TrackListHost {
    // The full path of the file a FILE line names, "" when it is not there.
    std::function<QString(const QString &name)> findFile;
    // The media information of a found file.
    std::function<AudioFileInfo(const QString &path)> mediaInfo;
    // The CD-Text question; true for Yes. Asked at most once per list.
    std::function<bool()> askCdText;
    // Tells the user that a named file was not found (its last component).
    std::function<void(const QString &name)> notFound;
};

// What the readers need of the project they add to.
struct TrackListProject {
    int rowCount = 0;
    // Millisecs of the record of the project's last row, when it has one.
    std::optional<qint32> lastRowMillisecs;
    // strAlbumTitle before the import.
    QString albumTitle;
    // The CD-Text switch (mnuCDText).
    bool cdText = false;
};

struct TrackListImport {
    // The records of the new rows, in order, finished (times, paths, types).
    QList<AudioObjects> tracks;
    // The disc's texts, where the list sets them.
    std::optional<QString> albumTitle;
    std::optional<QString> albumArtist;
    std::optional<QString> albumCatalog;
    // "line N: text" for every line that dropped a track or made no sense.
    QStringList errors;
};

// A CUE or TOC time: "0", or minutes, seconds below 60 and frames below 75
// joined by colons.
bool validListTime(const QString &time);

TrackListImport importCueSheet(const QString &text, const TrackListProject &project, const TrackListHost &host);
TrackListImport importTocText(const QString &text, const TrackListProject &project, const TrackListHost &host);

// A TOC string's body as cdrdao reads it: `\"` a quote, a backslash and three
// octal digits one byte (Latin-1 for CD-Text, a byte of the UTF-8 name for
// paths), any other backslash itself; control characters dropped. nullopt for
// a backslash followed by only one or two octal digits.
std::optional<QString> decodeTocTextBody(const QString &body);
std::optional<QString> decodeTocPathBody(const QString &body);

// The message that lists the errors (at most ten), or "" without any.
QString trackListErrorMessage(const QString &heading, const QStringList &errors);

} // namespace kv
