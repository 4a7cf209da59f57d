// The Vorbis comment reader on any bytes: it reads, refuses or raises a
// program error, never more.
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
    } catch (const kv::ProgramError &) {
    }
    return 0;
}
