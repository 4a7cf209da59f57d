// A quoted text is one argument again: for any text t without NUL, splitting
// "p " followed by quote(t) gives exactly the program p and t.
#include "common/functions.h"
#include "runner/commandline.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    text.remove(QChar(0));
    const kv::SplitCommand split = kv::splitCommandLine(QStringLiteral("p ") + kv::quote(text));
    if (!split.error.isEmpty() || split.arguments.size() != 2 || split.arguments[0] != QLatin1String("p") ||
        split.arguments[1] != text)
        __builtin_trap();
    return 0;
}
