// The path-list codec on any bytes: a list that reads back writes out to
// the same points, and any two halves without a line end survive a round
// trip through one graft line.
#include "datadisc/fileList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto points = kv::readPathList(bytes)) {
        QByteArray again;
        for (const kv::GraftPoint &p : *points)
            again += (again.isEmpty() ? "" : "\n") + kv::graftLine(p.discPath, p.sourcePath).toUtf8();
        const auto reread = kv::readPathList(again);
        if (!reread || !(*reread == *points))
            __builtin_trap();
    }
    // The text as two halves, split near its middle.
    const QString text = QString::fromUtf8(bytes);
    qsizetype mid = text.size() / 2;
    if (mid > 0 && mid < text.size() && text.at(mid).isLowSurrogate())
        ++mid; // never between the halves of one character
    const QString disc = text.left(mid);
    const QString source = text.mid(mid);
    if (!disc.contains(u'\n') && !source.contains(u'\n')) {
        const auto one = kv::readPathList(kv::graftLine(disc, source).toUtf8());
        if (!one || one->size() != 1 || one->first().discPath != disc || one->first().sourcePath != source)
            __builtin_trap();
    }
    return 0;
}
