#pragma once
// The header and tag readers behind getMediaInfo. Each reads through a
// ByteReader and writes its fields into the working record; the overload on
// a path opens the file (its open error is the caller's) and closes it
// whatever happens.
#include "audioinfo/bytereader.h"
#include "audioinfo/mdlMediaInfo.h"

namespace kv {

// a / b, raising the division-by-zero error (11) for b == 0 as the readers'
// length and rate formulas must.
double divide(double a, double b);

// RIFF/WAVE: the 36-byte canonical header at the start of the file.
void readWAVHeader(ByteReader &in, AudioFileInfo &info);
void readWAVHeader(const QString &path, AudioFileInfo &info);

} // namespace kv
