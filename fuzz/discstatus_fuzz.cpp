// The disk-info report reader on any output: it reads, never more, and its
// answer keeps the shape the callers take apart.
#include "discops/discstatus.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const bool newSession = data[0] & 1;
    const QString mode = (data[0] & 2) ? QStringLiteral("DATA CD") : QStringLiteral("WRITE CD");
    const kv::DiscStatusReport r = kv::readDiscStatusReport(text, mode, newSession, data[0] & 4);
    if (r.state != QLatin1Char('E') && r.state != QLatin1Char('A') && r.state != QLatin1Char('C'))
        __builtin_trap();
    if (r.offerErase && r.state == QLatin1Char('E'))
        __builtin_trap();
    const QString answer = kv::discStatusResult(r.state, r.blocks.value_or(0), r.rewritable);
    if (kv::discStatusState(answer) != r.state || kv::discStatusBlocks(answer) != r.blocks.value_or(0))
        __builtin_trap();
    return 0;
}
