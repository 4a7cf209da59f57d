// A database entry's comment lines to piece lengths: never more than an
// audio CD's 99 tracks, never a negative or malformed length.
#include "audioinfo/trackOffsets.h"
#include "common/cdtime.h"

#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lengths = kv::getOffsetLengths(text);
    if (lengths.size() > kv::kMaxDiscTracks)
        __builtin_trap();
    static const QRegularExpression form(QStringLiteral("^\\d{2,}:[0-5]\\d:([0-6]\\d|7[0-4])$"));
    for (const QString &length : lengths)
        if (!form.match(length).hasMatch() || kv::msfToMs(length) < 0)
            __builtin_trap();
    return 0;
}
