// The OGG pair in getMediaInfo's order on any bytes: the comments, then the identification header and last page.
// Each reads, refuses or raises a program error, never more.
#include "audioinfo/mediaReaders.h"
#include "common/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kv::ByteReader in(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    kv::AudioFileInfo info;
    try {
        kv::readVorbisComments(in, info);
        kv::readOggHeader(in, info);
    } catch (const kv::ProgramError &) {
    }
    return 0;
}
