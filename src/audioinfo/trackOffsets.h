#pragma once
// The piece lengths of a database entry: the track frame offsets and the
// disc length in the entry's comment lines, turned into the length of each
// track, so one recording of the whole disc can be cut into its tracks.
#include <QStringList>

namespace kv {

// The most tracks an audio CD holds.
constexpr int kMaxDiscTracks = 99;

// `strCommentLines` holds the entry's comment lines, each preceded by CR LF.
// The offsets block starts after "# Track frame offsets:" and ends at a line
// "#" (blanks may follow) that comes right before "# Disc length: D seconds".
// Each of its lines holds "#", blanks and one track's start in frames; lines
// of "#" and blanks alone are passed over. The result holds one "mm:ss:ff"
// length per track: up to the next offset, and for the last track up to D
// seconds.
//
// The entry comes from a server, so nothing is cut unless it makes sense:
// the result is empty without the block or its closing lines, with more than
// 99 offsets, with an offset that is no whole 32-bit number, with offsets
// that do not increase, or with a disc length that is no whole number or does
// not lie after the last offset.
QStringList getOffsetLengths(const QString &strCommentLines);

} // namespace kv
