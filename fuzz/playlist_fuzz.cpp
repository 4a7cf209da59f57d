// The playlist reader on any bytes, with a file finder that knows no disk:
// every reduced name is free of quotes and ">", only found names are added,
// and the file-name cutter ends on any pattern (the first line) and name
// (the second).
#include "audiodisc/playlists.h"
#include "common/languages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = kv::decodeTextFile(bytes);
    const QStringList lines = kv::splitTextLines(text);
    for (const QString &line : lines) {
        const QString name = kv::reducePlaylistLine(line);
        if (name.contains(u'"') || name.contains(u'>'))
            __builtin_trap();
    }
    // Names ending in ".wav" exist, as absolute paths.
    const kv::FileFinder find = [](const QString &name) {
        if (!name.endsWith(QLatin1String(".wav")))
            return QString();
        return name.startsWith(u'/') ? name : QStringLiteral("/cwd/") + name;
    };
    qsizetype added = 0;
    kv::readTrackList(text, QStringLiteral("/list"), [&](const QString &path) {
        if (!path.endsWith(QLatin1String(".wav")))
            __builtin_trap();
        ++added;
    }, find);
    if (added > lines.size())
        __builtin_trap();

    kv::AudioObjects track;
    track.FullPath = QStringLiteral("/m/") + lines.value(1) + QStringLiteral(".wav");
    track.Title = QStringLiteral("t");
    kv::cutFileName(track, lines.value(0));
    return 0;
}
