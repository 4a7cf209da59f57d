// The command-line splitter on any text: it splits or refuses, never more.
#include "runner/commandline.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const kv::SplitCommand split = kv::splitCommandLine(text);
    if (!split.error.isEmpty() && !split.arguments.isEmpty())
        __builtin_trap();
    return 0;
}
