// The MP3/MP2 pair on any bytes, in the order getMediaInfo runs them: the ID3
// tags, then the MPEG frame header on the DataLength they left. Each reads,
// refuses or raises a program error, never more.
#include "audioinfo/mediaReaders.h"
#include "common/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kv::ByteReader in(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    kv::AudioFileInfo info;
    try {
        kv::readID3Tags(in, info);
        kv::readMPEGHeader(in, info);
    } catch (const kv::ProgramError &) {
    }
    return 0;
}
