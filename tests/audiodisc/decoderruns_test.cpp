// The decoder and WaveGain runs: formats, argument lists, the output rules,
// real decoders on real files, and fake tools for MAC and WaveGain.
#include "audiodisc/decoderRuns.h"
#include "audiodisc/frmAudioCD.h"
#include "common/errors.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include "support/fakemainwindow.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

using kv::frmAudioCD;

namespace {

// A canonical 16-bit stereo 44.1 kHz WAV with `dataBytes` bytes of silence.
QByteArray wavBytes(quint32 dataBytes)
{
    // The header is 44 bytes long and each text put into it replaces as many bytes as it has, so
    // the offsets below hold. All numbers are written little-endian whatever the host, as WAV
    // requires.
    QByteArray h(44, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, h.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, h.data() + at); };
    h.replace(0, 4, "RIFF");
    // The RIFF size leaves out its own eight bytes: 4000 data bytes give 4036 in a file of 4044.
    put32(4, 36 + dataBytes);
    h.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    // Bytes per second: two channels of two bytes make a frame of 4, the same value that is stored
    // at offset 32.
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    h.replace(36, 4, "data");
    put32(40, dataBytes);
    return h + QByteArray(int(dataBytes), '\0');
}

// A failed ASSERT leaves only this helper, which is why it returns void; the calling test goes on.
// The file is closed on return, so a tool started afterwards sees all the bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that can't be opened reads as empty. Comparing the result with non-empty bytes therefore
// also proves that the file still exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pause is zero, so the row's length is all that counts. Its path need not exist: the rows
// supply the track count and the length against which progress is measured.
kv::AudioObjects row(const QString &path, const QString &length)
{
    kv::AudioObjects t;
    t.FullPath = path;
    t.Start = "00:00:00";
    t.Finish = t.OrigLength = t.Length = length;
    t.Pause = "00:00:00";
    t.PregapType = kv::kGapPregap;
    return t;
}

} // namespace

// Extensions match in any case, and several share one label, as "mpc", "MPP" and "mp+" do. The
// read size found through the extension has to equal the one toolReadSize finds through the label.
// Both unknown and empty extensions give no format.
TEST(DecoderRuns, FormatsByExtension)
{
    const struct {
        const char *ext, *label;
        int readSize;
    } cases[] = {{"mp3", "mp3", 512},  {"MP2", "mp3", 512},  {"Ogg", "ogg", 512},  {"FLAC", "flac", 512},
                 {"fla", "flac", 512}, {"APE", "ape", 256},  {"mpc", "mpc", 8192}, {"MPP", "mpc", 8192},
                 {"mp+", "mpc", 8192}, {"AAC", "aac", 512},  {"mp4", "aac", 512},  {"wav", "wav", 0},
                 {"WAVE", "wav", 0}};
    for (const auto &c : cases) {
        const auto f = kv::decoderFormat(c.ext);
        // This has to stop the test, since the optional is dereferenced right below.
        ASSERT_TRUE(f.has_value()) << c.ext;
        EXPECT_EQ(f->label, QString(c.label)) << c.ext;
        EXPECT_EQ(f->readSize, c.readSize) << c.ext;
        EXPECT_EQ(kv::toolReadSize(c.label), c.readSize);
    }
    EXPECT_FALSE(kv::decoderFormat("wma").has_value());
    EXPECT_FALSE(kv::decoderFormat("").has_value());
    // WaveGain has a read size although it is not a decoder format; an unknown tool gets 0.
    EXPECT_EQ(kv::toolReadSize("WaveGain"), 512);
    EXPECT_EQ(kv::toolReadSize("doh"), 0);
}

TEST(DecoderRuns, ArgumentListsKeepEveryPathWhole)
{
    // The path holds blanks, quotes and a literal %d. It stays one argument only if the template
    // is split before the names go in, and its %d survives only if inserted text is not searched
    // again.
    const QString odd = "/m/it's \"x\" $(touch y) %d.mp3";
    const kv::DecoderCommand mp3{"/x/madplay", "-v %s --output=wave:%d -S --sample-rate=44100"};
    // The program comes first in the list, and a name may sit inside an argument, as after
    // "--output=wave:".
    EXPECT_EQ(kv::decoderArguments(mp3, odd, "/w/a b.wav"),
              QStringList({"/x/madplay", "-v", odd, "--output=wave:/w/a b.wav", "-S", "--sample-rate=44100"}));
    // Quotes in a template group and go; an argument may hold both names.
    const kv::DecoderCommand quoted{"/x/MAC", "\"%s\" \"%d\" -d %s%d"};
    EXPECT_EQ(kv::decoderArguments(quoted, "s", "d"), QStringList({"/x/MAC", "s", "d", "-d", "sd"}));
    // An empty template leaves the program alone, without an empty argument behind it.
    EXPECT_EQ(kv::decoderArguments({"/x/faad", ""}, "s", "d"), QStringList({"/x/faad"}));
    // A quote that is never closed is an error and not a guess at where the argument ends.
    EXPECT_EQ(kvtest::errorOf([] { kv::decoderArguments({"/x/flac", "-d \"%s -o %d"}, "s", "d"); }),
              int(kv::errInvalidArgument));
    // Only the options are split at blanks. The files are appended as they are, so the apostrophe
    // in the last one needs no quoting.
    EXPECT_EQ(kv::waveGainArguments("/x/WaveGain", "--radio --gain 3 --apply", {"/w/a.wav", "/w/it's.wav"}),
              QStringList({"/x/WaveGain", "--radio", "--gain", "3", "--apply", "/w/a.wav", "/w/it's.wav"}));
}

TEST(DecoderRuns, OutputRules)
{
    // The expected status texts are the default ones, so strings changed by another test must not
    // linger.
    kv::resetDefaultStrings();
    kv::ToolOutputContext ctx;
    ctx.rowCount = 3;
    // Rows count from 1 here, as "Track: 2 / 3" shows.
    ctx.selectedRow = 2;
    // Three minutes are 180 seconds, and the mp3 rules set the maximum to one more, 181. A time of
    // 00:01:05 then gives the value 65.
    ctx.selectedOrigLength = "03:00:00";
    const QString before = "Decoding Track: 2 / 3";
    const struct {
        const char *tool, *line;
        int startMax, startValue;
        int maximum, value;
        const char *status; // null: unchanged
    } cases[] = {
        {"mp3", " 00:01:05 Layer III, 128 kbps, 44100 Hz, joint stereo (MS), no CRC\r", 100, 0, 181, 65, nullptr},
        {"mp3", "output: resampling 48000 Hz to 44100 Hz", 100, 0, 181, 0, "Resampling Track: 2 / 3"},
        {"mp3", "MPEG Audio Decoder 0.15.2 (beta) - Copyright (C) 2000-2004 Robert Leslie", 100, 0, 181, 0,
         nullptr},
        {"mp3", " 99:00:05 Layer III", 100, 0, 181, 181, nullptr}, // above the maximum
        {"ogg", "\t[ 45.3%]", 4800, 0, 100, 45, nullptr},
        {"ogg", "\t[100.0%]", 100, 10, 100, 10, nullptr}, // no blank before the "%"
        {"ogg", "45%", 100, 10, 100, 10, nullptr},
        {"flac", "x.flac: 45% complete, ratio=0.512", 100, 0, 100, 45, nullptr},
        {"flac", "x.flac: 30% complete", 100, 45, 100, 45, nullptr}, // never back
        {"flac", "x.flac: 150% complete", 100, 45, 100, 100, nullptr},
        {"flac", "x.flac: 45,3% complete", 100, 5, 100, 5, nullptr}, // C locale only
        {"flac", "a%b: done", 100, 7, 100, 7, nullptr},
        {"aac", "a%b: done", 100, 7, 100, 7, nullptr},
        {"aac", "45% decoding x.aac.", 100, 0, 100, 45, nullptr},
        {"ape", "Progress: 10.0% (3.0 seconds remaining)", 100, 0, 100, 10, nullptr},
        {"ape", "Progress: 45.0% (1.0 seconds remaining)", 100, 10, 100, 45, nullptr},
        {"ape", "Progress: done", 100, 10, 100, 10, nullptr},
        {"mpc", "decoded (45.3%)", 100, 0, 100, 45, nullptr},
        {"mpc", "12345678 60%", 100, 0, 100, 60, nullptr}, // no marker: from the ninth character
        {"mpc", "45%", 100, 3, 100, 3, nullptr},
        {"WaveGain", "This file 37% done", 4800, 80, 100, 37, nullptr},
        {"WaveGain", "This file is 37% done", 100, 80, 100, 80, nullptr},
        {"wav", "45% done", 100, 3, 100, 3, nullptr},
        {"doh", "x.flac: 45% complete", 100, 3, 100, 3, nullptr},
        {"flac", "", 100, 3, 100, 3, nullptr},
    };
    // Each case starts from its own maximum and value, so a line that should be ignored has to
    // leave both untouched. The percent rules put the maximum back to 100, as from 4800 for ogg.
    // They differ in going backwards: flac keeps 45 when 30 arrives, while WaveGain drops from 80
    // to 37 because each file starts anew.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " | " + c.line);
        kv::ToolProgress p;
        p.maximum = c.startMax;
        p.value = c.startValue;
        p.status = before;
        kv::handleToolOutput(c.tool, c.line, ctx, p);
        EXPECT_EQ(p.maximum, c.maximum);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.status, c.status ? QString(c.status) : before);
    }
    // madplay without a selected row reads nothing.
    kv::ToolProgress p;
    // The selected row keeps its default, so there is no length to measure against, and the fresh
    // progress stays at 100 and 0.
    kv::ToolOutputContext none;
    none.rowCount = 3;
    kv::handleToolOutput("mp3", " 00:01:05 Layer III", none, p);
    EXPECT_EQ(p.maximum, 100);
    EXPECT_EQ(p.value, 0);
}

// The same progress object goes through all the lines, since the track counter depends on what
// came before. The percent line leaves it at 1, and each table row moves it on until the last of
// the three rows sets it to 0. The adjusting lines then count up from there.
TEST(DecoderRuns, WaveGainCountersAndReport)
{
    kv::resetDefaultStrings();
    kv::ToolOutputContext ctx;
    ctx.rowCount = 3;
    kv::ToolProgress p;
    p.intWaveGainTrack = 1;
    QList<qint16> tracks;
    QStringList statuses;
    for (const char *line : {"This file 37% done", "-2.31 dB | 29840 | 0.77 | /w/track01.wav",
                             "-1.00 dB | 30000 | 0.70 | /w/track02.WAV", "0.00 dB | 31000 | 0.60 | /w/track03.wav",
                             "Applying gain change of -2.31 dB to /w/track01.wav",
                             "No Title Gain adjustment required for file: /w/track02.WAV"}) {
        kv::handleToolOutput("WaveGain", line, ctx, p);
        tracks << p.intWaveGainTrack;
        statuses << p.status;
    }
    EXPECT_EQ(tracks, QList<qint16>({1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(statuses.mid(4), QStringList({"Adjusting Track: 1 / 3", "Skipping Track: 2 / 3"}));
    // Three table rows and two adjusting or skipping lines; the percent line is not counted.
    EXPECT_EQ(p.intWaveGainCount, 5);
    // The path is cut off each row, whether it ends in ".wav" or ".WAV".
    EXPECT_EQ(p.strWaveGainReport, QString("\r\nTrack 01: -2.31 dB | 29840 | 0.77"
                                           "\r\nTrack 02: -1.00 dB | 30000 | 0.70"
                                           "\r\nTrack 03: 0.00 dB | 31000 | 0.60"));
}

TEST(DecoderRuns, WavDataCheck)
{
    const QByteArray header = wavBytes(0);
    // A header that announces no data and has none behind it is not audio, however well formed.
    EXPECT_FALSE(kv::wavDataPresent(header, header.size()));
    const QByteArray one = wavBytes(4);
    EXPECT_TRUE(kv::wavDataPresent(one, one.size()));
    // A chunk before the data one (odd sized, padded), and a size field a
    // streaming writer left at 0.
    QByteArray listed = one.left(36) + QByteArray("LIST\x03\0\0\0abc\0", 12) + one.mid(36);
    EXPECT_TRUE(kv::wavDataPresent(listed, listed.size()));
    QByteArray zeroSize = one;
    // Offset 40 is the size field of the data chunk. The four bytes after it are still there, so
    // the answer has to follow from what the file holds and not from the field alone.
    qToLittleEndian<quint32>(0, zeroSize.data() + 40);
    EXPECT_TRUE(kv::wavDataPresent(zeroSize, zeroSize.size()));
    EXPECT_FALSE(kv::wavDataPresent(QByteArray("RIFF\0\0\0\0WAVE", 12), 12));
    EXPECT_FALSE(kv::wavDataPresent(QByteArray(100, 'x'), 100));
    QByteArray huge = one;
    // Adding this size to offset 20 gives 4294967300, which wraps to 4 in 32 bits. The sum has to
    // be made in a wider type, or the search would jump back into the header instead of ending.
    qToLittleEndian<quint32>(0xFFFFFFF0u, huge.data() + 16); // fmt chunk pointing far past the end
    EXPECT_FALSE(kv::wavDataPresent(huge, huge.size()));
    // A file that can't be read counts as one without audio.
    EXPECT_FALSE(kv::wavFileHasAudio("/nonexistent/x.wav"));
}

// --- runs through the window ---------------------------------------------------------------

namespace {

// Gives each test its own home, scripted prompts, a fake main window and a work folder. Tests put
// the tool paths into the main window's fields, then call window(), then decode().
struct DecodeWindowTest : ::testing::Test {
    kvtest::TestHome home;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeMainWindow main;
    QTemporaryDir work;
    // Not owned by the fixture, and null until a test calls window(); TearDown unloads the window.
    frmAudioCD *w = nullptr;

    void SetUp() override
    {
        kv::resetDefaultStrings();
        main.main.setStartupDefaults(home.path(), home.path());
    }
    void TearDown() override { kv::unloadAudioCDWindow(); }
    frmAudioCD *window()
    {
        w = kv::audioCDWindow();
        return w;
    }
    // Decodes `source` with the window's decoder for its format.
    bool decode(const QString &source, const QString &destination)
    {
        // The source needs a suffix that decoderFormat knows, since the result is used unchecked.
        const auto format = kv::decoderFormat(QFileInfo(source).suffix());
        // Set before the run, so that the window knows the tool when the first output arrives.
        w->strCurrentTool = format->label;
        // Every format goes through decodeMp3, whatever its name says; only the argument list
        // differs.
        return w->decodeMp3(kv::decoderArguments(w->decoders.value(format->label), source, destination), source,
                            destination);
    }
};

} // namespace

// Decodes a three second tone from each format and asks soxi whether the result has CD audio's
// rate and channels. Then it feeds junk to the same decoders.
TEST_F(DecodeWindowTest, RealDecodersLeaveCdAudio)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(soxi, "soxi");
    KV_REQUIRE_TOOL(lame, "lame");
    KV_REQUIRE_TOOL(oggenc, "oggenc");
    KV_REQUIRE_TOOL(flac, "flac");
    KV_REQUIRE_TOOL(mpcenc, "mpcenc");
    KV_REQUIRE_TOOL(madplay, "madplay");
    KV_REQUIRE_TOOL(oggdec, "oggdec");
    KV_REQUIRE_TOOL(mpcdec, "mpcdec");
    KV_REQUIRE_TOOL(faad, "faad");
    const QString folder = "decoders";
    const QStringList sine = {"-n", "-r", "44100", "-c", "2", "-b", "16", "%out", "synth", "3", "sine", "440"};
    const QString wav = kvtest::makeFixture(folder, "tone.wav", {{"sox", sine}});
    QStringList sine48 = sine;
    // Element 2 is the rate, after "-n" and "-r". The 48 kHz mp3 made from this tone has to come
    // out at 44100 like the others.
    sine48[2] = "48000";
    const QString wav48 = kvtest::makeFixture(folder, "tone48.wav", {{"sox", sine48}});
    ASSERT_FALSE(wav.isEmpty() || wav48.isEmpty());
    const QString mp3 = kvtest::makeFixture(folder, "tone.mp3", {{"lame", {"--quiet", wav, "%out"}}});
    const QString mp3at48 = kvtest::makeFixture(folder, "tone48.mp3", {{"lame", {"--quiet", wav48, "%out"}}});
    const QString ogg = kvtest::makeFixture(folder, "tone.ogg", {{"oggenc", {"-Q", wav, "-o", "%out"}}});
    const QString fla = kvtest::makeFixture(folder, "tone.flac", {{"flac", {"-s", "-f", wav, "-o", "%out"}}});
    const QString mpc = kvtest::makeFixture(folder, "tone.mpc", {{"mpcenc", {"--silent", wav, "%out"}}});
    // The aac file comes from the test data, as none of the tools required above is used to encode
    // one.
    const QString aac = QStringLiteral(KV_TEST_DATA_DIR "/audio/tone.aac");
    ASSERT_FALSE(mp3.isEmpty() || mp3at48.isEmpty() || ogg.isEmpty() || fla.isEmpty() || mpc.isEmpty());

    main.main.strLame = madplay;
    main.main.strOGG = oggdec;
    main.main.strFLAC = flac;
    main.main.strMPC = mpcdec; // takes the default "--wav %s %d": warns, decodes, exits 0
    main.main.strAAC = faad;
    window();
    // Three seconds, the length of the tone, so the mp3 progress has a fitting maximum. The row
    // stays selected for the other sources too.
    w->project().addTrack(row(mp3, "00:03:00"), true);
    w->setCurrentRow(0);

    // A source whose name would do things in a shell.
    const QString shellish = work.filePath("it's \"x\" $(touch y).mp3");
    ASSERT_TRUE(QFile::copy(mp3, shellish));

    for (const QString &source : {mp3, mp3at48, ogg, fla, mpc, aac, shellish}) {
        SCOPED_TRACE(source.toStdString());
        // The suffix becomes part of the name because several sources are called "tone": tone.mp3
        // and tone.ogg give tone-mp3.wav and tone-ogg.wav, and no result can hide behind an
        // earlier one.
        const QString dst =
            work.filePath(QFileInfo(source).completeBaseName() + "-" + QFileInfo(source).suffix() + ".wav");
        EXPECT_TRUE(decode(source, dst));
        EXPECT_EQ(kvtest::toolAnswer(soxi, {"-r", dst}), QString("44100"));
        EXPECT_EQ(kvtest::toolAnswer(soxi, {"-c", dst}), QString("2"));
    }
    EXPECT_FALSE(QFile::exists(work.filePath("y")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("y")));
    // The bar is back at 0 once a run is over, whatever it reached in between.
    EXPECT_EQ(w->pbCopyProgress->value(), 0);
    EXPECT_EQ(w->statusPanelText(1), QString("Decoding Track: 1 / 1"));

    // Junk in every format: no success, nothing left behind, the source kept.
    const QByteArray junk = QByteArray(3000, '\x5a') + QByteArray("junk") + QByteArray(3000, '\x13');
    for (const char *ext : {"mp3", "ogg", "flac", "mpc", "aac"}) {
        SCOPED_TRACE(ext);
        const QString source = work.filePath(QString("junk.") + ext);
        writeFile(source, junk);
        const QString dst = work.filePath(QString("junk-") + ext + ".wav");
        EXPECT_FALSE(decode(source, dst));
        EXPECT_FALSE(QFile::exists(dst));
        EXPECT_EQ(readFile(source), junk);
    }
    // A decoder told to write over its own source never loses it.
    const QString self = work.filePath("self.flac");
    writeFile(self, junk);
    EXPECT_FALSE(decode(self, self));
    EXPECT_EQ(readFile(self), junk);
}

TEST_F(DecodeWindowTest, MonkeysAudioFake)
{
    main.main.strMAC = home.installFake("MAC");
    window();
    w->project().addTrack(row("/m/a.ape", "00:01:00"), true);
    w->setCurrentRow(0);
    // The bar returns to 0 at the end of a run, so the peak has to be caught on the way, together
    // with the maximum that applied at that moment.
    int highest = 0, highestMax = 0;
    QObject::connect(w->pbCopyProgress, &QProgressBar::valueChanged, [&](int v) {
        if (v > highest) {
            highest = v;
            highestMax = w->pbCopyProgress->maximum();
        }
    });
    const QString src = work.filePath("a.ape");
    writeFile(src, "MAC ");
    // Tells the fake which of its arguments is the file to write. The destination is the second,
    // as the logged command line below shows.
    home.scenario("MAC", "a.ape.writearg", "2");
    home.scenario("MAC", "a.ape.write", wavBytes(4000));
    // The progress lines end in a bare carriage return, so they have to be taken apart there to
    // reach 10 and then 45.
    home.scenario("MAC", "a.ape.out",
                  "Progress: 10.0% (3.0 seconds remaining)\rProgress: 45.0% (1.0 seconds remaining)\r");
    const QString dst = work.filePath("a.wav");
    EXPECT_TRUE(decode(src, dst));
    EXPECT_EQ(home.fakeLog().value(0), "MAC " + src + " " + dst + " -d");
    EXPECT_EQ(highest, 45);
    EXPECT_EQ(highestMax, 100);
    // The 44 byte header and 4000 bytes of silence: the decoder's file is kept as written.
    EXPECT_EQ(QFileInfo(dst).size(), 4044);

    // Failing half-way: a part of the file, exit 1.
    const QString bad = work.filePath("b.ape");
    writeFile(bad, "MAC ");
    home.scenario("MAC", "b.ape.writearg", "2");
    // Thirty bytes do not even complete the header. The broken file must be removed, not left for
    // a later step to pick up.
    home.scenario("MAC", "b.ape.write", wavBytes(4000).left(30));
    home.scenario("MAC", "b.ape.rc", "1");
    EXPECT_FALSE(decode(bad, work.filePath("b.wav")));
    EXPECT_FALSE(QFile::exists(work.filePath("b.wav")));

    // Exit 0 with only a header is no decode either.
    const QString empty = work.filePath("e.ape");
    writeFile(empty, "MAC ");
    home.scenario("MAC", "e.ape.writearg", "2");
    // The exit code alone does not decide: the file is checked for audio as well, and one with an
    // empty data chunk is removed like a failed one.
    home.scenario("MAC", "e.ape.write", wavBytes(0));
    EXPECT_FALSE(decode(empty, work.filePath("e.wav")));
    EXPECT_FALSE(QFile::exists(work.filePath("e.wav")));
}

TEST_F(DecodeWindowTest, CancelKillsASlowDecoder)
{
    main.main.strMAC = home.installFake("MAC");
    window();
    const QString src = work.filePath("slow.ape");
    writeFile(src, "MAC ");
    home.scenario("MAC", "slow.ape.writearg", "2");
    // The part written holds 1956 bytes of audio, enough to pass the data check. The decode
    // therefore has to fail because of the kill and not because of the file.
    home.scenario("MAC", "slow.ape.write", wavBytes(4000).left(2000));
    home.scenario("MAC", "slow.ape.out", "Progress: 5.0% (9.0 seconds remaining)\r");
    home.scenario("MAC", "slow.ape.sleep", "30");
    const QString dst = work.filePath("slow.wav");
    // The timer can fire only if decode() keeps the event loop running while it waits for the
    // tool.
    QTimer::singleShot(300, w, [this] { w->objDOS2->killInstantly(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(decode(src, dst));
    // The kill comes after 300 ms, which leaves one second for the run to end. Waiting for the
    // fake would take 30 seconds.
    EXPECT_LT(clock.elapsed(), 1300);
    EXPECT_FALSE(QFile::exists(dst));
    EXPECT_TRUE(QFile::exists(src));
}

TEST_F(DecodeWindowTest, WaveGainRunAndReport)
{
    main.main.strWaveGain = home.installFake("WaveGain");
    // The report is written only while the command log is open; the end of the test covers the
    // closed one.
    main.commandLogOpen = true;
    window();
    QStringList wavs;
    for (int i = 1; i <= 3; ++i) {
        const QString path = work.filePath(QString("track%1.wav").arg(i, 2, 10, QChar('0')));
        w->project().addTrack(row(path, "00:10:00"), true);
        wavs << path;
    }
    QByteArray out;
    const char *gains[] = {"-2.31 dB | 29840 | 0.77", "-1.05 dB | 31002 | 0.61", "0.00 dB | 32767 | 0.50"};
    for (int i = 0; i < 3; ++i)
        out += "This file 37% done\r\n" + QByteArray(gains[i]) + " | " + wavs[i].toUtf8() + "\r\n";
    out += "Applying gain change of -2.31 dB to " + wavs[0].toUtf8() + "\r\n";
    out += "No Title Gain adjustment required for file: " + wavs[1].toUtf8() + "\r\n";
    home.scenario("WaveGain", "3.out", out);

    QList<qint16> tracks;
    QStringList statuses;
    // Records the window's state for each line. Index 5 is the third table row, and the expected 0
    // is the counter after the window has dealt with that line, so this slot has to run after the
    // window's own handling.
    QObject::connect(w->objDOS2, &kv::DOSOutputs::ReceiveOutputs, w, [&](const QString &) {
        tracks << w->intWaveGainTrack;
        statuses << w->statusPanelText(1);
    });
    EXPECT_TRUE(w->doWaveGain(wavs));
    // The options are the defaults, as the test sets none, and the files follow in the order
    // given.
    EXPECT_EQ(home.fakeLog().value(0), "WaveGain --radio --gain 3 --apply " + wavs.join(' '));
    // A rule of 62 dashes and a heading come before the collected report. The adjusting and
    // skipping lines change the status but do not appear in it.
    EXPECT_EQ(main.commandLogText, QString(62, '-') + "\r\nWaveGain settings were applied as follows:\r\n"
                                                       "\r\nTrack 01: -2.31 dB | 29840 | 0.77"
                                                       "\r\nTrack 02: -1.05 dB | 31002 | 0.61"
                                                       "\r\nTrack 03: 0.00 dB | 32767 | 0.50\r\n");
    ASSERT_EQ(tracks.size(), 8);
    EXPECT_EQ(tracks[5], 0); // after the table
    EXPECT_EQ(statuses[0], QString("Calculating WaveGain..."));
    EXPECT_EQ(statuses[6], QString("Adjusting Track: 1 / 3"));
    EXPECT_EQ(statuses[7], QString("Skipping Track: 2 / 3"));
    EXPECT_EQ(w->strCurrentTool, QString("WaveGain"));
    EXPECT_EQ(w->pbCopyProgress->value(), 0);

    // With the command log closed the report goes nowhere.
    main.commandLogOpen = false;
    main.commandLogText.clear();
    // The run itself still succeeds; only the report is dropped.
    EXPECT_TRUE(w->doWaveGain(wavs));
    EXPECT_TRUE(main.commandLogText.isEmpty());
}
