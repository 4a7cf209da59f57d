// Add Folder at scale: 1,000 short WAV files added to the audio window
// (offscreen), the total and the cost per track of the first and the last
// 100 (the last should cost no more than the first: an addition does not
// grow with the project).
#include "audiodisc/frmAudioCD.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A 16-bit stereo WAV of `frames` sample frames at 44.1 kHz, silent.
QByteArray wavFile(quint32 frames)
{
    const quint32 data = frames * 4;
    QByteArray b;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    b.append("RIFF");
    u32(36 + data);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    b.append("data");
    u32(data);
    b.append(QByteArray(int(data), '\0'));
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kv::setPromptService(std::make_unique<kv::ScriptedPromptService>());
    kv::resetDefaultStrings();
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    constexpr int kTracks = 1000;
    constexpr int kSlice = 100;
    const QByteArray wav = wavFile(4410); // 0.1 s
    for (int i = 0; i < kTracks; ++i) {
        QFile f(tmp.path() + QStringLiteral("/track %1.wav").arg(i, 4, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }

    kv::frmAudioCD *w = kv::audioCDWindow();
    w->show();
    QList<qint64> at; // nanoseconds when each row arrived
    at.reserve(kTracks);
    QElapsedTimer clock;
    QObject::connect(&w->project(), &QAbstractItemModel::rowsInserted, [&] { at << clock.nsecsElapsed(); });
    clock.start();
    w->addFolder(tmp.path());
    const qint64 total = clock.nsecsElapsed();
    if (at.size() != kTracks || w->project().count() != kTracks) {
        std::fprintf(stderr, "added %d of %d tracks\n", int(w->project().count()), kTracks);
        return 1;
    }
    const double first = double(at[kSlice - 1]) / kSlice / 1e6;
    const double last = double(at[kTracks - 1] - at[kTracks - kSlice - 1]) / kSlice / 1e6;
    std::printf("addFolder of %d WAV files: %.0f ms in all (%.2f s), total time %s\n", kTracks, double(total) / 1e6,
                double(total) / 1e9, qPrintable(w->statusPanelText(1)));
    std::printf("ms per track: first %d %.3f, last %d %.3f, last/first %.2f\n", kSlice, first, kSlice, last,
                first > 0 ? last / first : 0.0);
    kv::unloadAudioCDWindow();
    return 0;
}
