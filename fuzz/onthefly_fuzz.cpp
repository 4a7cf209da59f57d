// The readers of the on-the-fly write's preparatory runs on any output: the
// probe's capacity, cdrdao msinfo's position and mkisofs -print-size's
// count. Each answers or says it has none; what it answers is what a
// command line and a TOC may take.
#include "common/cdtime.h"
#include "discops/onthefly.h"
#include "discops/outputparsers.h"

#include <QByteArrayList>

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const qint64 blocks = kv::dvdProbeBlocks(text);
    if (blocks < 0 || blocks > std::numeric_limits<qint64>::max() / 2048)
        __builtin_trap();

    if (const auto position = kv::msinfoPosition(text)) {
        // Digits, one comma, digits: nothing else reaches mkisofs's -C.
        const qsizetype comma = position->indexOf(QLatin1Char(','));
        if (comma <= 0 || comma != position->lastIndexOf(QLatin1Char(',')) || comma == position->size() - 1)
            __builtin_trap();
        for (qsizetype p = 0; p < position->size(); ++p)
            if (p != comma && !position->at(p).isDigit())
                __builtin_trap();
    }

    if (const auto extents = kv::printSizeExtents(text)) {
        if (*extents < 0 || *extents > std::numeric_limits<qint64>::max() / 2048)
            __builtin_trap();
        if (!text.contains(QStringLiteral("Total extents scheduled to be written = ")))
            __builtin_trap();
        // The TOC of that count: its track lasts the count, and never less
        // than the 4 seconds cdrdao takes.
        if (*extents < 100 * 60 * 75) {
            const QList<QByteArray> lines = kv::mkisofsTocText(false, *extents).split('\n');
            qint64 frames = 0;
            for (const QByteArray &line : lines) {
                const QString l = QString::fromLatin1(line).trimmed();
                if (l.startsWith(QLatin1String("DATAFILE \"-\" ")) || l.startsWith(QLatin1String("ZERO ")))
                    frames += kv::msfToFrames(l.right(8));
            }
            if (frames != qMax<qint64>(*extents, 300))
                __builtin_trap();
        }
    }
    if (const auto line = kv::unreadableFileLine(text)) {
        // One whole line of the output, holding the message.
        if (!line->contains(QLatin1String(kv::kUnreadableFile)) || line->contains(QLatin1Char('\n')) ||
            line->contains(QLatin1Char('\r')) || !text.contains(*line))
            __builtin_trap();
    } else if (text.contains(QLatin1String(kv::kUnreadableFile))) {
        __builtin_trap();
    }
    return 0;
}
