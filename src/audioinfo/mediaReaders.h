#pragma once
// The header and tag readers behind getMediaInfo. Each reads through a
// ByteReader and writes its fields into the working record; the overload on
// a path opens the file (its open error is the caller's) and closes it
// whatever happens.
#include "audioinfo/bytereader.h"
#include "audioinfo/mdlMediaInfo.h"

#include <QList>

namespace kv {

// a / b, raising the division-by-zero error (11) for b == 0 as the readers'
// length and rate formulas must.
double divide(double a, double b);

// RIFF/WAVE: the 36-byte canonical header at the start of the file.
void readWAVHeader(ByteReader &in, AudioFileInfo &info);
void readWAVHeader(const QString &path, AudioFileInfo &info);

// ID3v1 at the end and ID3v2.2/2.3 text frames at the start of the file;
// DataLength becomes the file size less both tags.
void readID3Tags(ByteReader &in, AudioFileInfo &info);
void readID3Tags(const QString &path, AudioFileInfo &info);
// The ID3v1 tag in the last 128 bytes: its fields trimmed, DataLength less
// 128. False (and nothing changed) when the file ends in no "TAG".
bool readID3v1(ByteReader &in, AudioFileInfo &info);
// The name of an ID3 genre number, "" for a number outside 0..125.
QString getGenreName(qint16 number);

// ID3v1 and an APE tag before it (or at the end of the file).
void readAPETag(ByteReader &in, AudioFileInfo &info);
void readAPETag(const QString &path, AudioFileInfo &info);

// MPEG-1 Layer II/III: the first frame header after an ID3v2 tag, a "Xing"
// frame count in that frame; the length from the DataLength readID3Tags left.
void readMPEGHeader(ByteReader &in, AudioFileInfo &info);
void readMPEGHeader(const QString &path, AudioFileInfo &info);

// The bits of the big-endian value of four bytes as "0" and "1", most
// significant first, without leading zeros ("" for four zero bytes).
QString bytesToBits(const quint8 (&bytes)[4]);
// The value of a text of base-2 digits, most significant first (0 for "");
// a digit other than 1 counts as clear. A character that is no digit, or a
// value of 2^31 or more, raises its error (13, 6) passed on as 10007 or
// 10000 from "clsMP3".
qint32 bitsToNumber(const QString &bits);

// The Vorbis comment block of a FLAC (metadata walk) or Ogg Vorbis file
// (comment header search): seven tag values, and DataLength.
void readVorbisComments(ByteReader &in, AudioFileInfo &info);
void readVorbisComments(const QString &path, AudioFileInfo &info);
// The value of the first comment "NAME=value" whose whole name is `key`,
// ignoring case; "" when none.
QString getCommentValue(const QString &key, const QList<QByteArray> &comments);

// Ogg Vorbis: the identification header at 28 and the granule position of
// the last page, found by a backward scan.
void readOggHeader(ByteReader &in, AudioFileInfo &info);
void readOggHeader(const QString &path, AudioFileInfo &info);

// FLAC: STREAMINFO's rate, channels and total samples. readAACHeader runs the
// same steps: an AAC stream never begins with "fLaC", so nothing is read.
void readFLACHeader(ByteReader &in, AudioFileInfo &info);
void readFLACHeader(const QString &path, AudioFileInfo &info);
void readAACHeader(ByteReader &in, AudioFileInfo &info);
void readAACHeader(const QString &path, AudioFileInfo &info);

} // namespace kv
