// What the audio compile decides on its own: file names in the working
// folder, the space estimate, the free-space probe and the folder's name.
#include "audiodisc/audioCompile.h"
#include "common/CRC32.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using kv::CompileSource;

namespace {

QString crcHex(const QString &path)
{
    kv::CRC32 crc;
    return QStringLiteral("%1").arg(quint32(crc.AddBytes(path.toUtf8())), 8, 16, QLatin1Char('0'));
}

} // namespace

TEST(AudioCompileNames, KindsAndPreferredNames)
{
    const struct {
        const char *source;
        bool waveGain;
        CompileSource kind;
        const char *name;
    } cases[] = {
        {"/a/x.flac", false, CompileSource::Decoded, "x.wav"},
        {"/a/x.y.MP3", true, CompileSource::Decoded, "x.y.wav"},
        {"/a/x.wav", false, CompileSource::InPlace, ""},
        {"/a/x.WAV", true, CompileSource::Copied, "x.WAV"},
        {"/a/x.wave", false, CompileSource::Linked, "x.wav"},
        {"/a/x.WaVe", true, CompileSource::Copied, "x.wav"},
        {"/a/x.bin", false, CompileSource::Decoded, "x.wav"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(kv::compileSourceKind(c.source, c.waveGain), c.kind);
        EXPECT_EQ(kv::preferredWorkingName(c.source, c.waveGain), QString(c.name));
    }
}

TEST(AudioCompileNames, ASecondSourceOfTheSameNameGetsItsOwn)
{
    kv::WavNameClaims claims;
    EXPECT_EQ(claims.claim("/a/x.flac", "x.wav"), QString("x.wav"));
    const QString second = "x-" + crcHex("/b/x.ogg") + ".wav";
    EXPECT_EQ(claims.claim("/b/x.ogg", "x.wav"), second);
    // Each keeps its name, in any order of asking.
    EXPECT_EQ(claims.claim("/b/x.ogg", "x.wav"), second);
    EXPECT_EQ(claims.claim("/a/x.flac", "x.wav"), QString("x.wav"));
    // A UTF-8 path, and a copy's own extension.
    EXPECT_EQ(claims.claim("/c/é/x.mp3", "x.wav"), "x-" + crcHex("/c/é/x.mp3") + ".wav");
    EXPECT_EQ(claims.claim("/d/x.WAV", "x.WAV"), QString("x.WAV"));
    EXPECT_EQ(claims.claim("/e/x.WAV", "x.WAV"), "x-" + crcHex("/e/x.WAV") + ".WAV");
    // A base name that reads like another's CRC name.
    kv::WavNameClaims odd;
    EXPECT_EQ(odd.claim("/f/" + second, second), second);
    odd.claim("/a/x.flac", "x.wav");
    EXPECT_EQ(odd.claim("/b/x.ogg", "x.wav"), "x-" + crcHex("/b/x.ogg") + "-2.wav");
    claims.clear();
    EXPECT_EQ(claims.claim("/b/x.ogg", "x.wav"), QString("x.wav"));
}

TEST(AudioCompileSpace, Estimate)
{
    kvtest::TestHome home;
    const QString folder = home.path() + "/work";
    home.writeFile("work/have.wav", "RIFF");
    const QList<kv::CompileSpaceRow> rows = {
        {"/m/a.mp3", 300000}, {"/m/b.ogg", 200000}, {"/m/a.mp3", 300000}, // the same source again
        {"/m/c.flac", 100000}, {"/m/in.wav", 900000}, {"/m/l.wave", 800000},
        {"/m/have.mp3", 400000}, // its WAV is there: counts only as the longest
    };
    const kv::CompileSpace plain = kv::estimateCompileSpace(rows, folder, false, {});
    EXPECT_FLOAT_EQ(plain.decodeSeconds, 600.0F);
    EXPECT_FLOAT_EQ(plain.longestSeconds, 400.0F);
    EXPECT_NEAR(plain.neededMB(false), 103.42, 0.01);

    // With WaveGain the WAV files are copied and the longest counts again.
    const kv::CompileSpace levelled = kv::estimateCompileSpace(rows, folder, true, {});
    EXPECT_FLOAT_EQ(levelled.decodeSeconds, 600.0F + 900.0F + 800.0F);
    EXPECT_FLOAT_EQ(levelled.longestSeconds, 900.0F);
    EXPECT_NEAR(kv::estimateCompileSpace({{"/m/a.mp3", 300000}, {"/m/b.ogg", 300000}}, folder, true, {}).neededMB(true), 155.1, 0.05);

    // The name given to another source is not the one that exists.
    kv::WavNameClaims claims;
    claims.claim("/o/have.ogg", "have.wav");
    EXPECT_FLOAT_EQ(kv::estimateCompileSpace({{"/m/have.mp3", 400000}}, folder, false, claims).decodeSeconds,
                    400.0F);
    // ... and the estimate claims nothing for good.
    EXPECT_EQ(claims.claim("/m/have.mp3", "have.wav"), "have-" + crcHex("/m/have.mp3") + ".wav");
    EXPECT_EQ(claims.claim("/m/other.mp3", "other.wav"), QString("other.wav"));
}

TEST(AudioCompileSpace, FreeSpaceOfTheNearestFolderAndFreshNames)
{
    kvtest::TestHome home;
    const kv::FreeSpace free = kv::freeSpaceAt(home.path() + "/not/yet/made");
    EXPECT_GT(free.bytes, 0);
    EXPECT_FALSE(free.root.isEmpty());
    EXPECT_TRUE(home.path().startsWith(free.root)) << free.root.toStdString();
    // Under a regular file too.
    home.writeFile("plain", "x");
    EXPECT_EQ(kv::freeSpaceAt(home.path() + "/plain/sub").root, free.root);

    QList<quint32> draws = {0x1a, 0x1a, 0x2b};
    QDir().mkpath(home.path() + "/kv0000001a");
    const QString name = kv::newTempName(home.path(), [&] { return draws.takeFirst(); });
    EXPECT_EQ(name, QString("kv0000002b"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/" + name));
}
