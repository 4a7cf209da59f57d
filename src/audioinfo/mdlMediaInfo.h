#pragma once
// The media information of one audio file: how long it plays, at what rate,
// with how many channels and bit rate, and what its tags say. getMediaInfo
// chooses the readers by the file's extension (never by its content).
#include <QString>
#include <QtGlobal>

namespace kv {

struct AudioFileInfo {
    qint32 Millisecs = 0;  // playing time
    qint32 Frequency = 0;  // sample rate in Hz
    QString FilePath;      // the path given to getMediaInfo
    qint16 Channels = 0;
    double Bitrate = 0;    // kbit/s
    QString Artist;
    QString Album;
    QString Year;
    QString Comment;
    QString Genre;
    qint16 TrackNumber = 0;
    QString Title;
    qint16 isVBR = 0;      // -1 for a variable bit-rate stream, else 0
    qint32 Samples = 0;    // sample frames (per channel)
    QString DateText;      // DATE of a Vorbis comment
    double DataLength = 0; // bytes of audio data: the file less the tags and headers read

    bool operator==(const AudioFileInfo &) const = default;
};

// A fresh record for the file at `path`: all zero when no file is there (a
// folder is no file), only FilePath set when its extension has no reader.
// A reader's error (a ProgramError with its classic number) ends the call;
// the caller traps it.
AudioFileInfo getMediaInfo(const QString &path);

} // namespace kv
