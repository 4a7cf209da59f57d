#pragma once
// Audio made by real tools for the track tests, and a window set up for them.
#include "audiodisc/frmAudioCD.h"
#include "audiodisc/frmTrackProperties.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include "support/fakemainwindow.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tracktest {

// A sine tone made by sox into build/fixtures/tracks.
inline QString soxWav(const QString &name, int rate, int channels, double seconds = 1)
{
    return kvtest::makeFixture(QStringLiteral("tracks"), name,
                               {{QStringLiteral("sox"),
                                 {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
                                  QString::number(channels), QStringLiteral("-b"), QStringLiteral("16"),
                                  QStringLiteral("%out"), QStringLiteral("synth"), QString::number(seconds),
                                  QStringLiteral("sine"), QStringLiteral("440")}}});
}

// An MP3 made by lame from a sox tone of the given format.
inline QString lameMp3(const QString &name, int rate, int channels)
{
    const QString wav = soxWav(name + QStringLiteral(".src.wav"), rate, channels);
    if (wav.isEmpty())
        return QString();
    return kvtest::makeFixture(QStringLiteral("tracks"), name,
                               {{QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, QStringLiteral("%out")}}});
}

inline bool copyTo(const QString &from, const QString &to)
{
    QFile::remove(to);
    return !from.isEmpty() && QFile::copy(from, to);
}

// Runs the audio window's track properties command and `script` on its
// dialog once it shows (finding the album names lets events through before
// that); true when it showed. A dialog still open after 30 s fails the test.
inline bool runTrackProperties(kv::frmAudioCD *w, const std::function<void(kv::frmTrackProperties *)> &script)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!kv::trackPropertiesWindowLoaded() || !kv::trackPropertiesWindow()->isVisible())
            return;
        poll.stop();
        shown = true;
        script(kv::trackPropertiesWindow());
    });
    poll.start();
    kvtest::DialogWatchdog watchdog([] { kv::unload_frmTrackProperties(); });
    w->mnuProperties->trigger();
    return shown;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A WAV header for `seconds` of CD audio, the file grown sparse to its size.
inline bool sparseWav(const QString &path, qint64 seconds)
{
    const quint32 data = quint32(seconds * 176400);
    QByteArray h;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            h.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        h.append(char(v & 0xFF));
        h.append(char(v >> 8));
    };
    h.append("RIFF");
    u32(36 + data);
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(176400);
    u16(4);
    u16(16);
    h.append("data");
    u32(data);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(h) == h.size() && f.resize(h.size() + data);
}

// The audio window on a fake main window whose MP3 decoder is there and
// whose Ogg decoder is not; what the track list readers were handed is kept.
struct TrackWindowTest : ::testing::Test {
    kvtest::TestHome home;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeMainWindow main;
    QTemporaryDir dir; // the test's own files
    QStringList readers; // "cue <path>", ...

    void SetUp() override
    {
        kv::resetDefaultStrings();
        main.main.setStartupDefaults(home.path(), home.path());
        main.main.strLame = home.installFake(QStringLiteral("madplay"));
        main.main.strOGG.clear();
        main.main.b2secGap = true;
        main.main.blnUseCDText = false;
    }
    void TearDown() override { kv::unloadAudioCDWindow(); }

    kv::frmAudioCD *window()
    {
        kv::frmAudioCD *w = kv::audioCDWindow();
        if (!w->trackListReaderCalled)
            w->trackListReaderCalled = [this](const QString &reader, const QString &path) {
                readers << reader + QLatin1Char(' ') + path;
            };
        return w;
    }
    // Canonical, as the readers of track lists give their paths.
    QString path(const QString &name) const
    {
        return QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/') + name;
    }
    // The texts of the message boxes asked so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &a : prompts.service->asked)
            if (a.kind == QLatin1String("msgBox"))
                texts << a.text;
        return texts;
    }
    static QStringList column(const kv::frmAudioCD *w, int column)
    {
        QStringList texts;
        const kv::AudioProject &p = w->project();
        for (int r = 0; r < p.count(); ++r) {
            const kv::AudioTrackRow &row = p.row(r);
            texts << (column == 0 ? row.label : column == 1 ? row.pause : column == 2 ? row.length : row.position);
        }
        return texts;
    }
};

} // namespace tracktest
