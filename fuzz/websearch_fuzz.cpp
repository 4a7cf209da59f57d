// The web search's result page on any reply bytes: the rows it lists always
// carry a database genre and disc ID.
#include "audioinfo/cddbProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QStringList words = {QStringLiteral("blue"), QStringLiteral("river")};
    const QList<kv::CddbRow> rows = kv::searchResultRows(reply, QStringLiteral("gnudb.org"), words);
    for (const kv::CddbRow &row : rows) {
        if (!kv::isValidGenre(row.genre) || !kv::isValidDiscId(row.discId))
            __builtin_trap();
        for (QChar c : row.title)
            if (c.unicode() < 0x20)
                __builtin_trap();
    }
    return 0;
}
