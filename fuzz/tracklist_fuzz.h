// The checks both track list readers share on any bytes, with a host that
// knows no disk (names ending in ".wav" are found and last a time taken from
// their name's length): every track given lies inside its file, has a file and
// one of the three gap types, the error list names lines of the text, and the
// reader ends.
#pragma once

#include "audiodisc/trackListImport.h"
#include "common/cdtime.h"
#include "common/languages.h"

#include <cstddef>
#include <cstdint>

using TrackListReader = kv::TrackListImport (*)(const QString &, const kv::TrackListProject &,
                                                const kv::TrackListHost &);

inline int fuzzTrackListReader(const uint8_t *data, size_t size, TrackListReader read)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = kv::decodeTextFile(bytes);
    kv::TrackListHost host;
    host.findFile = [](const QString &name) {
        return name.endsWith(QLatin1String(".wav")) ? QStringLiteral("/m/") + name : QString();
    };
    host.mediaInfo = [](const QString &path) {
        kv::AudioFileInfo info;
        info.FilePath = path;
        info.Millisecs = qint32(path.size()) * 10000;
        info.Frequency = 44100;
        info.Channels = 2;
        return info;
    };
    const bool yes = size > 0 && (data[0] & 1);
    host.askCdText = [yes] { return yes; };
    host.notFound = [](const QString &) {};
    kv::TrackListProject project;
    project.rowCount = size > 1 ? data[1] % 3 : 0;
    if (project.rowCount > 0)
        project.lastRowMillisecs = 30000;
    project.cdText = size > 2 && (data[2] & 1);
    const kv::TrackListImport result = read(text, project, host);
    for (const kv::AudioObjects &t : result.tracks) {
        if (t.FullPath.isEmpty() || !t.FullPath.startsWith(QLatin1String("/m/")))
            __builtin_trap();
        if (kv::msfToMs(t.Start) >= kv::msfToMs(t.OrigLength))
            __builtin_trap();
        if (t.PregapType != kv::kGapPregap && t.PregapType != kv::kGapPreTrack && t.PregapType != kv::kGapPostTrack)
            __builtin_trap();
    }
    // One entry per line at most, each naming a line of the text.
    const qsizetype lines = kv::splitTextLines(text).size();
    if (result.errors.size() > lines)
        __builtin_trap();
    for (const QString &e : result.errors) {
        const qsizetype colon = e.indexOf(QLatin1Char(':'));
        const qsizetype n = e.mid(5, colon - 5).toLongLong();
        if (!e.startsWith(QLatin1String("line ")) || n < 1 || n > lines)
            __builtin_trap();
    }
    return 0;
}
