#pragma once
// The CD database's disc ID and query command, computed from the track
// lengths of an audio project.
#include <QList>
#include <QString>
#include <QtGlobal>

namespace kv {

// `text` with "0" put in front until it is `width` characters long; a text of
// that width or longer comes back unchanged.
QString padZeros(const QString &text, qint16 width);

// What a disc is known by in the database.
struct DiscQuery {
    QString discId;        // 8 lower-case hexadecimal digits (longer when a part overflows its width)
    QString strQueryLine;  // "cddb query <id> <n> <offsets...> <seconds> " without the line end
    QList<qint64> offsets; // the frame offset of every track
    qint64 lengthSeconds = 0; // the disc length in whole seconds
};

// The ID and query command of a disc from its track lengths in milliseconds:
// element 0 is the time before the first track, element i what track i adds
// to the running position (its end is the next track's start, the last one's
// the end of the disc). The track count is the number of elements after the
// first; an empty list is a disc of no tracks starting at 0.
//
// The first offset is the first track's start rounded down to a frame; each
// later one adds a track's length rounded to whole frames (halves to even),
// and so does the end of the disc. The seconds of the checksum and the disc
// length are those frame offsets' whole seconds, rounded down, as the
// database computes them.
DiscQuery discQuery(const QList<qint32> &trackLengths);

} // namespace kv
