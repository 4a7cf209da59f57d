// getMediaInfo: the file test, the extension dispatch and a fresh record
// every call.
#include "audioinfo/mdlMediaInfo.h"
#include "audiofixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace kv;
using namespace kvtest;

// One WAV is copied under five names, so only the name differs between cases. The text after the
// last dot decides, in any mix of case: x.wav.wma holds the same audio but comes back with nothing
// except FilePath.
TEST(GetMediaInfo, DispatchByUpperCasedExtension)
{
    KV_REQUIRE_TOOL(sox, "sox");
    const QString wav = soxSine(QStringLiteral("t.wav"), {"-r", "44100", "-c", "2", "-b", "16"});
    ASSERT_FALSE(wav.isEmpty());
    QTemporaryDir dir;
    struct Case {
        const char *name;
        bool readAsWav;
    } cases[] = {
        {"x.WAVE", true},
        {"x.Wav", true},
        {"x.wav.wma", false},
        {"x", false},
        {".hidden.wma", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QFile::copy(wav, path));
        const AudioFileInfo r = getMediaInfo(path);
        AudioFileInfo expect;
        if (c.readAsWav) {
            // 10 s at 44100 Hz is 441000 samples of 4 bytes, 1764000 bytes, and DataLength holds
            // 36 more than that.
            expect.DataLength = 1764036;
            expect.Millisecs = 10000;
            expect.Samples = 441000;
            expect.Bitrate = 176400 * 8 / 1000.0;
            expect.Frequency = 44100;
            expect.Channels = 2;
        }
        expect.FilePath = path;
        EXPECT_EQ(r, expect);
    }
}

// FilePath is part of the comparison, so it must stay empty too. The directory named d.wav shows
// that an existing path with a known extension is not enough.
TEST(GetMediaInfo, NoFileGivesAnAllZeroRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.wav")));
    for (const QString &path : {dir.filePath(QStringLiteral("d.wav")), dir.filePath(QStringLiteral("missing.wav")),
                                QString()})
        EXPECT_EQ(getMediaInfo(path), AudioFileInfo()) << path.toStdString();
}

TEST(GetMediaInfo, NothingOfTheFirstCallIsLeftInTheSecond)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.wav"));
    const QString b = dir.filePath(QStringLiteral("b.wav"));
    ASSERT_TRUE(writeBytes(a, "RIFF" + le32(1000 + 36) + "WAVEfmt " + le32(16) + le16(1) + le16(2) + le32(44100) +
                                  le32(176400) + le16(4) + le16(16)));
    // RIFX fails the signature test, so a value other than FilePath in the second record could
    // only come from the first call.
    ASSERT_TRUE(writeBytes(b, "RIFX not a wave file at all, really"));
    const AudioFileInfo first = getMediaInfo(a);
    // Proves that the first call did fill its record; without this the comparison below would show
    // nothing.
    EXPECT_EQ(first.Frequency, 44100);
    AudioFileInfo expect;
    expect.FilePath = b;
    EXPECT_EQ(getMediaInfo(b), expect);
}

TEST(GetMediaInfo, TagReadersByExtension)
{
    QTemporaryDir dir;
    const QByteArray v1 = "TAG" + QByteArray("V1 title").leftJustified(30, '\0') + QByteArray(94, '\0') + char(17);
    // The item takes 4 + 4 + 5 + 1 + 1 = 15 bytes and the footer 32, and the size field counts
    // both. Where a file carries this and the ID3v1 tag, the expected title is the APE one, "A".
    const QByteArray ape = le32(1) + le32(0) + "Title" + '\0' + "A" + "APETAGEX" + le32(2000) + le32(15 + 32) + le32(1) +
                           QByteArray(12, '\0');
    // No byte here is 0xFF, so no MPEG frame can be found and the stream fields stay 0 while the
    // tags are still read.
    const QByteArray audio(600, '\x11');
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *title;
    } cases[] = {
        {"x.Mp3", audio + v1, "V1 title"},
        {"x.MP2", audio + v1, "V1 title"},
        {"x.mp+", audio + ape + v1, "A"},
        {"x.MPC", audio + ape, "A"},
        {"x.mpp", audio + ape, "A"},
        {"x.ape", audio + ape, "A"},
        {"x.ogg.wma", audio + ape + v1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const AudioFileInfo r = getMediaInfo(path);
        EXPECT_EQ(r.Title, QString::fromLatin1(c.title));
        EXPECT_EQ(r.FilePath, path);
        EXPECT_EQ(r.Millisecs + r.Frequency + r.Channels + r.Samples, 0);
    }
}
