// The decoders' and WaveGain's output rules on any lines, and the WAV data
// check on any bytes: nothing raised, the bar's value never above its
// maximum.
#include "audiodisc/decoderRuns.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    kv::wavDataPresent(bytes, bytes.size() + (size ? data[0] : 0));
    if (size < 2)
        return 0;
    static const char *const tools[] = {"WaveGain", "mp3", "ape", "ogg", "flac", "mpc", "aac", "wav"};
    const QString tool = QString::fromLatin1(tools[data[0] % 8]);
    kv::ToolOutputContext ctx;
    ctx.rowCount = data[1] % 5;
    ctx.selectedRow = ctx.rowCount ? 1 : 0;
    ctx.selectedOrigLength = QStringLiteral("03:00:00");
    kv::ToolProgress p;
    p.intWaveGainTrack = 1;
    const QString text = QString::fromUtf8(bytes.mid(2));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        kv::handleToolOutput(tool, line, ctx, p);
        if (p.value > p.maximum || p.value < 0)
            abort();
    }
    return 0;
}
