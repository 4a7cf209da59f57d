// The reading of one mkisofs output line on any text: actions or nothing,
// never a crash or a read past the line.
#include "common/strings.h"
#include "datadisc/isoOutput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool loaded = (kv::loadDefaultStrings(), true);
    (void)loaded;
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const kv::IsoOutputAction &a : kv::isoOutputActions(line)) {
        if (a.kind == kv::IsoOutputAction::Progress && a.text.isEmpty())
            __builtin_trap();
        // A failure always has a text to leave in the status panel.
        if (a.failure && a.text.isEmpty())
            __builtin_trap();
    }
    return 0;
}
