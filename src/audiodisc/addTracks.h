#pragma once
// What adding files to the audio project decides without a window: the kind
// of a file by its extension, whether its decoder is there, the CD audio
// format rule, the record a file becomes, and which files of a folder or of a
// multiple selection are added, in what order.
#include "audiodisc/audioProject.h"
#include "audioinfo/mdlMediaInfo.h"

#include <QString>
#include <QStringList>

namespace kv {

enum class TrackFileKind {
    Audio,    // MP3, MP2, WAV, WAVE, OGG, FLAC, FLA, AAC, MP4, MPC, MPP, MP+, APE
    CueSheet, // CUE
    TocFile,  // TOC
    Playlist, // M3U, PLS, BPL
    Other,    // ignored without a message
};

// The text after the last dot of the file's name, upper-cased ("" without a
// dot in the name).
QString upperExtension(const QString &path);
TrackFileKind trackFileKind(const QString &path);
// An audio file is added when its extension, lower-cased, occurs anywhere in
// the window's accepted patterns ("*.wav;*.wave;*.mp3;..."); otherwise its
// decoder is missing.
bool patternsAccept(const QString &patterns, const QString &upperExt);

// The CD audio format rule: "" when the file may be added, else the message
// that refuses it (the sample rate first, then the channels, naming the file).
// A rate or channel count of 0 is unknown and passes; MP3 and MP2 are decoded
// to 44.1 kHz stereo and always pass.
QString formatRefusal(const AudioFileInfo &info, const QString &path);

// The record of a file as it is added: tags trimmed, the header values, the
// display title, the label, Pause ("" takes the default gap), Start, Length
// ("" the whole file), Index = rowCount + 1 as two digits, PREGAP.
AudioObjects trackRecord(const AudioFileInfo &info, const QString &path, const QString &pause,
                         const QString &start, const QString &length, bool cdText, bool twoSecondGap,
                         int rowCount);

// The files Add Folder adds: the plain files directly in the folder (no
// subfolders, no hidden files), without the track lists (cue, toc,
// playlists), as full paths sorted by character codes.
QStringList folderTrackFiles(const QString &folder);

// Joins a folder and a name with one "/".
QString joinFolder(const QString &folder, const QString &name);

// The Add Files dialog's filter for the accepted patterns.
QString addFilesFilter(const QString &patterns);

// A multiple selection as the dialog returns it: one full path, or the folder
// followed by the names, NUL-separated. Gives the folder and the names, the
// names of several sorted by character codes. Empty names are dropped.
struct FileSelection {
    QString folder;
    QStringList names;
};
FileSelection splitFileSelection(const QString &answer);

} // namespace kv
