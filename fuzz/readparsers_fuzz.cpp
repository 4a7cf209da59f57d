// cdrdao's read output on any text: the Leadout row, position lines and the
// read messages are read or refused, never more.
#include "common/errors.h"
#include "common/strings.h"
#include "discops/readparsers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool loaded = [] {
        kv::loadDefaultStrings();
        return true;
    }();
    (void)loaded;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qint64 now = 0;
    kv::ReadProgress progress;
    progress.throttle.setClock([&now] { return now += 300; });
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        try {
            (void)kv::parseTocProbeLine(line);
        } catch (const kv::ProgramError &) {
        }
        const kv::ReadLine r = kv::parseReadLine(line);
        if (r.sector && (line.size() != 8 || *r.sector < 0))
            __builtin_trap();
        const auto shown = progress.refresh(r.sector.value_or(1), double(line.size()), true);
        if (shown && (shown->bar < 0 || shown->bar > 100))
            __builtin_trap();
    }
    return 0;
}
