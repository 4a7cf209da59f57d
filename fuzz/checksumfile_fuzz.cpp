// The SFV checksum-file reader on any bytes: entries or nothing, positions
// that move forward inside the file, never a crash or an over-read.
#include "discops/checksumfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const kv::ChecksumFile file = kv::readChecksumFile(bytes);
    qint64 last = 1;
    for (const kv::ChecksumLine &line : file.lines) {
        if (line.nextPosition <= last || line.nextPosition > qint64(size) + 1)
            __builtin_trap();
        last = line.nextPosition;
        if (line.entry && (line.name.isEmpty() || line.name.startsWith(QLatin1Char(';'))))
            __builtin_trap();
        if (line.entry)
            (void)kv::checksumEntryPath(QStringLiteral("/disc/checksum.sfv"), line.name);
    }
    return 0;
}
