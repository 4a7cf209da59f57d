// The write parsers on any tool output: each line is read, never more; a bar
// they set always has a positive maximum that its value does not exceed.
#include "common/strings.h"
#include "discops/outputparsers.h"

#include <cstddef>
#include <cstdint>

namespace {
void checkBar(const kv::ParsedLine &p)
{
    if (p.bar && (p.bar->maximum <= 0 || p.bar->value > p.bar->maximum || p.bar->value < 0))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool loaded = [] {
        kv::loadDefaultStrings();
        return true;
    }();
    (void)loaded;
    qint64 now = 0;
    const auto clock = [&now] { return now += 300; };
    kv::CdrdaoWriteParser cdrdao;
    kv::DvdWriteParser dvd;
    cdrdao.throttle.setClock(clock);
    dvd.throttle.setClock(clock);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qint32 bar = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const kv::ParsedLine a = cdrdao.parse(line, bar);
        checkBar(a);
        if (a.bar)
            bar = a.bar->value;
        const kv::ParsedLine b = dvd.parse(line, bar, line.size() % 2 == 0);
        checkBar(b);
        if (kv::parseDVDSize(line).kill != line.contains(QLatin1String("Starting to write")))
            __builtin_trap();
        (void)kv::parseDiscInfo(line);
    }
    return 0;
}
