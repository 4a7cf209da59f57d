// A handed-over command string and the shell line made of a command line:
// any text is read or refused, never more.
#include "common/errors.h"
#include "discops/commandbat.h"
#include "discops/imageload.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!text.isEmpty()) {
        const kv::ImageCommand c = kv::parseImageCommand(text);
        if (c.path.contains(QLatin1Char('"')) || (c.write && !c.load) || !c.i.startsWith(QLatin1Char('-')))
            __builtin_trap();
    }
    try {
        const QString line = kv::shellCommand(text);
        // Every word is single-quoted: the line starts and ends with a quote.
        if (!line.startsWith(QLatin1Char('\'')) || !line.endsWith(QLatin1Char('\'')))
            __builtin_trap();
    } catch (const kv::ProgramError &) {
    }
    return 0;
}
