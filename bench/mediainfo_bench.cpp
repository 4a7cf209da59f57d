// getMediaInfo over 1000 audio files next to mediainfo run once per file.
// The files: WAV, tagged MP3 (CBR and VBR), MP2, OGG, FLAC and MPC made with
// the real tools and linked under many names, and 20 files of 4 MB of
// noise named .mp3 and .ogg that make the readers scan the whole file.
// Usage: mediainfo_bench [file count, default 1000] [folder for the files]
#include "audioinfo/mdlMediaInfo.h"
#include "common/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool run(const QString &tool, const QStringList &args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        std::fprintf(stderr, "missing tool %s\n", qPrintable(tool));
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray noise(qint64 size, quint32 seed)
{
    QByteArray b(qsizetype(size), Qt::Uninitialized);
    quint32 x = seed;
    for (qsizetype i = 0; i < b.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x);
    }
    return b;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir tmp((argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath()) +
                      QStringLiteral("/mediainfo_bench-XXXXXX"));
    if (!tmp.isValid() || count < 40) {
        std::fprintf(stderr, "usage: mediainfo_bench [count >= 40] [folder]\n");
        return 1;
    }
    const QString wav = tmp.filePath(QStringLiteral("src.wav"));
    if (!run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "30", "sine", "440"}))
        return 1;

    // One file of each kind from the tools.
    struct Kind {
        QString name;
        QString tool;
        QStringList args;
    };
    const auto out = [&](const QString &name) { return tmp.filePath(name); };
    const QList<Kind> kinds = {
        {"wav.wav", "sox", {wav, out("wav.wav")}},
        {"cbr.mp3", "lame", {"--quiet", "-b", "128", "--cbr", "--tt", "Title", "--ta", "Artist", "--tn", "3/12", wav,
                             out("cbr.mp3")}},
        {"vbr.mp3", "lame", {"--quiet", "-V", "2", "--tt", "Title", "--ta", "Artist", wav, out("vbr.mp3")}},
        {"layer2.mp2", "twolame", {"--quiet", "-b", "192", wav, out("layer2.mp2")}},
        {"vorbis.ogg", "oggenc", {"-Q", "-q", "4", "-t", "Title", "-a", "Artist", "-N", "3", wav, "-o",
                                  out("vorbis.ogg")}},
        {"lossless.flac", "flac", {"-s", "-f", "--tag=TITLE=Title", "--tag=ARTIST=Artist", "-o", out("lossless.flac"),
                                   wav}},
        {"musepack.mpc", "mpcenc", {"--silent", "--title", "Title", "--artist", "Artist", wav, out("musepack.mpc")}},
    };
    QStringList made;
    for (const Kind &k : kinds) {
        if (!run(k.tool, k.args))
            return 1;
        made << k.name;
    }
    if (!run(QStringLiteral("id3v2"), {"-2", "-A", "Album", out("vbr.mp3")}))
        return 1;

    // The files under their many names (hard links: the same bytes, no copies),
    // and the 4 MB noise files: an .mp3 without any 0xFF byte (the frame
    // search runs to the end) and an .ogg with an identification header
    // and no page behind the first (the comment search and the backward page
    // scan run through the whole file).
    const QString folder = tmp.filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    QStringList files;
    const int noiseFiles = 20;
    for (int i = 0; i < count - noiseFiles; ++i) {
        const QString source = made[i % made.size()];
        const QString name = folder + QStringLiteral("/%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(source);
        if (::link(QFile::encodeName(out(source)).constData(), QFile::encodeName(name).constData()) != 0)
            return 1;
        files << name;
    }
    for (int i = 0; i < noiseFiles; ++i) {
        QByteArray bytes = noise(4 * 1024 * 1024, 2463534242u + quint32(i));
        const bool ogg = i % 2 == 1;
        if (ogg) {
            bytes.replace(0, 4, "OggS");
            bytes.replace(6, 8, QByteArray("\xA8\xBA\x06\0\0\0\0\0", 8)); // granule 441000
            bytes.replace(28, 7, "\x01vorbis");
            bytes.replace(39, 5, QByteArray("\x02\x44\xAC\0\0", 5)); // 2 channels, 44100 Hz
            for (qsizetype j = 44; j < bytes.size(); ++j)
                if (bytes[j] == 'S')
                    bytes[j] = 's';
        } else {
            bytes.replace('\xFF', '\xFE');
        }
        const QString name = folder + QStringLiteral("/noise-%1.%2").arg(i).arg(ogg ? "ogg" : "mp3");
        if (!writeFile(name, bytes))
            return 1;
        files << name;
    }

    // Both read every file once before the timing, so both find it cached.
    qint64 noiseNs = 0;
    const auto readAll = [&](int *errors) {
        qint64 ms = 0;
        noiseNs = 0;
        QElapsedTimer each;
        for (const QString &f : files) {
            each.start();
            try {
                ms += kv::getMediaInfo(f).Millisecs;
            } catch (const kv::ProgramError &) {
                ++*errors;
            }
            if (f.contains(QLatin1String("/noise-")))
                noiseNs += each.nsecsElapsed();
        }
        return ms;
    };
    int errors = 0;
    readAll(&errors);
    errors = 0;
    QElapsedTimer timer;
    timer.start();
    const qint64 totalMs = readAll(&errors);
    const qint64 ours = timer.nsecsElapsed();

    const QString mediainfo = QStandardPaths::findExecutable(QStringLiteral("mediainfo"));
    if (mediainfo.isEmpty()) {
        std::fprintf(stderr, "missing tool mediainfo\n");
        return 1;
    }
    timer.restart();
    for (const QString &f : files) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(mediainfo, {f});
        p.waitForFinished(60000);
    }
    const qint64 theirs = timer.nsecsElapsed();

    std::printf("files:              %lld (%lld noise files of 4 MB)\n", qint64(files.size()), qint64(noiseFiles));
    std::printf("getMediaInfo:       %.1f ms (%.1f us a file; %d reader errors; %lld ms of audio)\n", ours / 1e6,
                ours / 1e3 / files.size(), errors, totalMs);
    std::printf("  of which noise:   %.1f ms (%.1f us a file)\n", noiseNs / 1e6, noiseNs / 1e3 / noiseFiles);
    std::printf("mediainfo per file: %.1f ms (%.1f us a file)\n", theirs / 1e6, theirs / 1e3 / files.size());
    std::printf("ratio:              %.4f (getMediaInfo / mediainfo; target at most 2)\n", double(ours) / theirs);
    return 0;
}
