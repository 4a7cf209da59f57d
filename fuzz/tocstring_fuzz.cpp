// The TOC string codec on any bytes: a line's quoted strings are found and
// decoded, never read past their end; what is decoded and written again reads
// back the same.
#include "common/tocstrings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype pos = 0;
    while (pos < line.size()) {
        const qsizetype quote = line.indexOf('"', pos);
        if (quote < 0)
            break;
        pos = quote;
        QByteArray body;
        if (!kv::readTocString(line, pos, body))
            break;
        if (pos <= quote || pos > line.size())
            abort();
        const QString path = kv::decodeTocPath(body);
        const QByteArray bytes = kv::decodeTocBytes(body);
        // Bytes that are valid UTF-8 survive a round trip as a path.
        if (QString::fromUtf8(bytes).toUtf8() == bytes && kv::decodeTocPath(kv::encodeTocPath(path)) != path)
            abort();
        const QString text = kv::decodeTocCdText(body);
        const QByteArray written = kv::encodeTocCdText(text);
        for (const char c : written)
            if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
                abort();
    }
    return 0;
}
