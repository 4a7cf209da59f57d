#pragma once
// Playlists in and out (m3u, pls and bpl lists read by one set of rules, m3u
// written), the disc's title and performer found from the tracks, and the
// cutting of file names into CD-Text fields along a pattern.
#include "audiodisc/audioProject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// One playlist line reduced to a file name: trimmed of blanks; the text after
// the first "file:"; of a "FILE " line the text between its first two double
// quotes (without two quotes, the text after "FILE "); the text after the
// first "="; every double quote and ">" removed.
QString reducePlaylistLine(const QString &line);

// The full path of an existing file by that name (a relative name from the
// current folder) in its long form, or "" when there is none.
using FileFinder = std::function<QString(const QString &name)>;
// The default finder: the canonical path of a plain file.
QString findExistingFile(const QString &name);

// Where a list entry (or a FILE of a cue sheet or TOC file) is found: the
// name as it stands, then with "\" turned into "/", then its last component
// (after the last "/" or "\") in the list's own folder. "" when none is there.
QString findListEntry(const QString &name, const QString &listFolder, const FileFinder &find = findExistingFile);

// Reads a playlist's text line by line and hands every entry that is found
// to `add`, in order. Lines that name nothing found are skipped silently.
void readTrackList(const QString &text, const QString &listFolder, const std::function<void(const QString &)> &add,
                   const FileFinder &find = findExistingFile);

// The m3u list the save command writes: "#EXTM3U" and one path per line,
// CR LF.
QByteArray trackListText(const QStringList &paths);

// Fills an empty disc title from the tracks' Album and an empty performer
// from their Artist when every row agrees (exact comparison), else leaves it
// "". `yield` runs once before each row after the first in the album pass.
void findAlbumNames(AudioProject &project, const std::function<void()> &yield = {});

// Cuts the base name of the record's FullPath along a pattern of literal
// text and codes ("%1" Artist, "%2" Title, "%3" Album, "%4" TrackNumber; any
// other "%" code discards its text) and rebuilds ID3merged once the name is
// used up. A literal text before the first code is skipped in the name
// without comparing it; literal text after the last code is its separator.
void cutFileName(AudioObjects &track, const QString &pattern);

// The input box's prompt of CD-Text from file names.
QString filterPrompt();

} // namespace kv
