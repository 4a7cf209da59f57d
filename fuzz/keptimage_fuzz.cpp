// Moving a TOC's FILE names to a renamed folder, on any bytes: it never
// reads past a line, keeps every line end, and leaves a TOC without a name
// in the folder as it was.
#include "discops/keptimage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray toc(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray moved = kv::moveTocFiles(toc, QStringLiteral("/t/kv01"), QStringLiteral("/t/My \"Disc\""));
    if (moved.count('\n') != toc.count('\n') || moved.count('\r') != toc.count('\r'))
        abort();
    if (!toc.contains("/t/kv01") && !toc.contains('\\') && moved != toc)
        abort();
    kv::validImageFolderName(QString::fromUtf8(toc));
    return 0;
}
