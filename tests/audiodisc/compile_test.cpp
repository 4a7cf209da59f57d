// The audio window's compile on a fake main window: real decoders and the
// real cdrdao on what it writes, fake decoders where a run must fail or be
// slow, and the checks that come before anything is made.
#include "audiodisc/authoredToc.h"
#include "audiodisc/frmAudioCD.h"
#include "audiodisc/frmTrackProperties.h"
#include "common/CRC32.h"
#include "common/cdtime.h"
#include "common/tocstrings.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include "support/fakemainwindow.h"
#include "support/testsupport.h"
#include "trackfixtures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using kv::str;

namespace {

// A sox tone of `seconds`, and the same encoded by lame, oggenc and flac.
QString tone(int seconds)
{
    // The length is part of the fixture name, so tones of different lengths never share a file.
    return kvtest::makeFixture("compile", QString("tone%1.wav").arg(seconds),
                               {{"sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "%out", "synth",
                                         QString::number(seconds), "sine", "440"}}});
}
QString encoded(int seconds, const QString &ext)
{
    // Each format is encoded from the same sine tone, so its length is known. An empty path from
    // tone() is passed on as empty, before an encoder is run on nothing.
    const QString wav = tone(seconds);
    if (wav.isEmpty())
        return QString();
    const QString name = QString("tone%1.%2").arg(seconds).arg(ext);
    if (ext == "mp3")
        return kvtest::makeFixture("compile", name, {{"lame", {"--quiet", wav, "%out"}}});
    if (ext == "ogg")
        return kvtest::makeFixture("compile", name, {{"oggenc", {"-Q", wav, "-o", "%out"}}});
    // Whatever is neither mp3 nor ogg is encoded by flac; ext then only names the file.
    return kvtest::makeFixture("compile", name, {{"flac", {"-s", "-f", wav, "-o", "%out"}}});
}

// Builds a track record by hand, without looking at the file, so a row may name a source that does
// not exist. Start is zero, hence Finish equals the used length: 6000 ms gives 00:06:00 for
// OrigLength, Length and Finish. Passing `length` makes the used part differ from the whole, as
// the 80 minute check needs.
kv::AudioObjects rec(const QString &path, qint32 ms, const QString &length = QString())
{
    kv::AudioObjects t;
    t.FullPath = path;
    t.Millisecs = ms;
    t.OrigLength = kv::msToMSF(ms);
    t.Start = "00:00:00";
    t.Length = length.isEmpty() ? t.OrigLength : length;
    t.Finish = kv::msToMSF(kv::msfToMs(t.Start) + kv::msfToMs(t.Length));
    t.Pause = "00:00:00";
    t.PregapType = kv::kGapPregap;
    return t;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that
// compare two results should know that the source exists.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shared ground of the tests. Members are destroyed in reverse order, so the fake main window goes
// before the prompt service and the home folder it was set up with. The window under test is not
// built in SetUp: tests first set decoders and options on main.main, then call window().
struct CompileWindow : ::testing::Test {
    kvtest::TestHome home;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeMainWindow main;
    kv::frmAudioCD *w = nullptr;
    QString temp;

    void SetUp() override
    {
        kv::resetDefaultStrings();
        main.main.setStartupDefaults(home.path(), home.path());
        // Only the path is set; the folder is not created, which lets tests check that a refused
        // compile made nothing there.
        temp = home.path() + "/temp";
        main.main.strTempFolder = temp;
        main.main.b2secGap = false;
        main.main.blnUseCDText = false;
        main.main.strWaveGain.clear();
    }
    // Runs before the fixture's members are destroyed, so the window is unloaded while the main
    // window and the prompt service still exist.
    void TearDown() override { kv::unloadAudioCDWindow(); }

    void window() { w = kv::audioCDWindow(); }
    void add(const QString &path) { w->addTrack(path, "", "", ""); w->updateTotalTime(); }
    // Puts the record straight into the project, past the window's own addTrack, so the times are
    // exactly those given. The total has to be refreshed here by hand.
    void addRecord(const kv::AudioObjects &t)
    {
        w->project().addTrack(t, false);
        w->updateTotalTime();
    }
    // Read anew at each call, since a compile or a change of temp folder alters it. It is empty
    // until a compile has chosen a folder or a test has set a name, and toc() is then no usable
    // path either.
    QString folder() const { return main.main.strTempName; }
    QString toc() const { return folder() + "/authored.toc"; }
    QString put(const QString &relative, const QByteArray &bytes)
    {
        home.writeFile(relative, bytes);
        return home.path() + "/" + relative;
    }
    QString copy(const QString &from, const QString &relative)
    {
        const QString to = home.path() + "/" + relative;
        QDir().mkpath(QFileInfo(to).absolutePath());
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(from, to)) << to.toStdString();
        return to;
    }
    // Answers are used in the order the questions come. The list of asked prompts is emptied
    // first, so boxes() afterwards speaks of this compile alone.
    void compile(const QList<QVariant> &answers)
    {
        prompts.service->answers = answers;
        prompts.service->asked.clear();
        w->cmdCompile_Click();
    }
    // Keeps message boxes only. A folder dialog is also recorded in `asked` but skipped here, so
    // an index into this list can differ from one into `asked`.
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &a : prompts.service->asked)
            if (a.kind == "msgBox")
                out << a.text;
        return out;
    }
    QStringList files() const
    {
        // On Unix the System filter is what makes broken links show up, and Hidden adds dot files,
        // so no leftover escapes the check. Sorting by name puts capitals first: CDText.txt comes
        // before authored.toc. A missing folder also gives an empty list, so check that it exists
        // where that matters.
        return QDir(folder()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }
    static bool doneQuestion(const QString &text)
    {
        // The seconds in the middle vary from run to run, so only the two ends are compared.
        return text.startsWith("Project compiled after ") && text.endsWith(" secs. Load into Main?");
    }
    QString failure(int row, int count, const QString &source) const
    {
        // The row counts from 1. For row 2 of 3 the text reads "2 / 3 " between the two messages,
        // with the source path on a second line.
        return str("msgDecodingTrack") + QString("%1 / %2 ").arg(row).arg(count) + str("msgFailed") + "\r\n" + source;
    }
    // The fake flac answering for `name`: it writes `content` to its output
    // argument and exits with `rc`.
    void fakeFlac(const QString &name, const QByteArray &content, int rc = 0, int sleep = 0)
    {
        home.scenario("flac", name + ".writearg", "4");
        home.scenario("flac", name + ".write", content);
        home.scenario("flac", name + ".rc", QByteArray::number(rc));
        // Scenario settings stay on disk under the name, so a sleep set by an earlier call would
        // slow this one too unless its file is removed.
        if (sleep > 0)
            home.scenario("flac", name + ".sleep", QByteArray::number(sleep));
        else
            QFile::remove(home.external() + "/flac.scenario/" + name + ".sleep");
    }
};

} // namespace

TEST_F(CompileWindow, RealDecodersMakeATocCdrdaoTakesAndYesHandsItOver)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(lame, "lame");
    KV_REQUIRE_TOOL(oggenc, "oggenc");
    KV_REQUIRE_TOOL(flac, "flac");
    KV_REQUIRE_TOOL(madplay, "madplay");
    KV_REQUIRE_TOOL(oggdec, "oggdec");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    const QString mp3 = copy(encoded(6, "mp3"), "src/m.mp3");
    const QString ogg = copy(encoded(6, "ogg"), "src/o.ogg");
    const QString fla = copy(encoded(6, "flac"), "src/f.flac");
    const QString wav = copy(tone(6), "src/w.wav");
    // The lame setting holds the program that decodes MP3, which is why madplay goes here while
    // lame itself only made the fixture.
    main.main.strLame = madplay;
    main.main.strOGG = oggdec;
    main.main.strFLAC = flac;
    window();
    for (const QString &s : {mp3, ogg, fla, wav})
        add(s);
    ASSERT_EQ(w->project().count(), 4);
    w->show();
    // A position set by hand, so that the check after the compile shows the bar was put back and
    // not merely left at its end or at zero.
    w->pbCopyProgress->setValue(72);

    compile({kv::vbYes});
    ASSERT_EQ(boxes().size(), 1) << boxes().join("|").toStdString();
    EXPECT_TRUE(doneQuestion(boxes()[0])) << boxes()[0].toStdString();
    EXPECT_EQ(QFileInfo(folder()).absolutePath(), temp);
    // There is no w.wav: a source that is already a .wav is not copied or decoded, and the TOC
    // points to it directly.
    EXPECT_EQ(files(), QStringList({"authored.toc", "f.wav", "m.wav", "o.wav"}));
    // The hand-over.
    EXPECT_EQ(main.main.strFilename, toc());
    EXPECT_EQ(main.modes, QStringList{"AUDIO CD"});
    EXPECT_EQ(main.status, QString("AUDIO CD"));
    EXPECT_EQ(main.panels.value(1), QString("AUDIO CD"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(main.main.blnDoAutoWrite);
    // The window is idle again, the bar where it was.
    EXPECT_EQ(w->cmdCompile->text(), w->strCompileCaption);
    EXPECT_EQ(w->cmdCompile->property("Tag").toString(), QString("tagged"));
    EXPECT_TRUE(w->cmdAddFiles->isEnabled());
    EXPECT_EQ(w->pbCopyProgress->value(), 72);
    EXPECT_EQ(w->pbCopyProgress->maximum(), 4800);
    // Four tracks of 6 seconds make 24.
    EXPECT_EQ(w->statusPanelText(1), str("msgTotalTime") + kv::formatDuration(24));

    // cdrdao takes it; the WAV source is named where it lies.
    QByteArray out;
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", toc()}, &out), 0) << out.toStdString();
    const QByteArray text = bytesOf(toc());
    EXPECT_TRUE(text.contains("FILE " + kv::quoteTocPath(wav) + " 0")) << text.toStdString();
    EXPECT_TRUE(text.contains("FILE " + kv::quoteTocPath(folder() + "/m.wav") + " 0"));

    // A second compile decodes nothing (the decoders are fakes now) and asks
    // again; No leaves the window open and everything in place.
    for (const char *label : {"mp3", "ogg", "flac"})
        w->decoders[label].program = home.installFake(label);
    // The first compile filled these and hid the window. They are reset so that the checks after
    // No show what this compile did.
    main.main.strFilename.clear();
    main.modes.clear();
    w->show();
    home.clearFakeLog();
    compile({kv::vbNo});
    EXPECT_TRUE(home.fakeLog().isEmpty()) << home.fakeLog().join("|").toStdString();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(doneQuestion(boxes()[0]));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(main.main.strFilename.isEmpty());
    EXPECT_TRUE(main.modes.isEmpty());
    EXPECT_EQ(files(), QStringList({"authored.toc", "f.wav", "m.wav", "o.wav"}));
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", toc()}, &out), 0);
    EXPECT_TRUE(QFile::exists(wav));
}

TEST_F(CompileWindow, SourcesOfOneBaseNameKeepTheirOwnAudioAndAWaveIsLinked)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(soxi, "soxi");
    KV_REQUIRE_TOOL(oggenc, "oggenc");
    KV_REQUIRE_TOOL(flac, "flac");
    KV_REQUIRE_TOOL(oggdec, "oggdec");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    // Both sources would decode to x.wav. Their lengths differ, 6 and 7 seconds, so the test can
    // tell which audio ended up under which name.
    const QString fla = copy(encoded(6, "flac"), "a/x.flac");
    const QString ogg = copy(encoded(7, "ogg"), "b/x.ogg");
    const QString wave = copy(tone(5), "c/y.wave");
    main.main.strOGG = oggdec;
    main.main.strFLAC = flac;
    window();
    add(fla);
    add(ogg);
    add(fla); // the same source twice: one WAV
    addRecord(rec(wave, 5000));
    compile({kv::vbYes});
    ASSERT_EQ(boxes().size(), 1) << boxes().join("|").toStdString();
    EXPECT_TRUE(doneQuestion(boxes()[0]));

    kv::CRC32 crc;
    // The first source takes the plain name; a different source with the same base name gets the
    // CRC32 of its UTF-8 path added, as eight hex digits padded with zeros. A CRC of 0x1a2b would
    // give x-00001a2b.wav. The name depends on the path alone, so it stays the same from one
    // compile to the next.
    const QString other = QString("x-%1.wav").arg(quint32(crc.AddBytes(ogg.toUtf8())), 8, 16, QLatin1Char('0'));
    QStringList expected = {"authored.toc", "x.wav", other, "y.wav"};
    // files() is sorted by name, so the expected list must be as well.
    expected.sort();
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(kvtest::toolAnswer(soxi, {"-D", folder() + "/x.wav"}).toDouble(), 6.0);
    EXPECT_EQ(kvtest::toolAnswer(soxi, {"-D", folder() + "/" + other}).toDouble(), 7.0);
    // A .wave source is not decoded either, but it is reached through a link whose name ends in
    // .wav.
    const QFileInfo link(folder() + "/y.wav");
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), wave);
    const QByteArray text = bytesOf(toc());
    // Rows 1 and 3 are the same source, so two tracks of the TOC share one decoded file.
    EXPECT_EQ(text.count(kv::quoteTocPath(folder() + "/x.wav")), 2) << text.toStdString();
    QByteArray out;
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", toc()}, &out), 0) << out.toStdString();

    // The ".wave" alone: cdrdao reads it as WAVE through the link.
    w->ClearProject();
    addRecord(rec(wave, 5000));
    compile({kv::vbNo});
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", toc()}, &out), 0) << out.toStdString();
    // The last field counts frames, 75 to the second. 5000 ms must give exactly 00:05:00; 00:05:01
    // would mean a frame too many.
    EXPECT_TRUE(out.contains("00:05:00")) << out.toStdString();
    EXPECT_FALSE(out.contains("00:05:01"));
    EXPECT_TRUE(QFile::exists(wave));
}

TEST_F(CompileWindow, AFailedTrackStopsTheCompileAndLeavesNoWav)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(madplay, "madplay");
    const QString good = copy(tone(6), "src/good.wav");
    // Real WAV bytes, cut short or whole, serve below as what a decoder wrote or an earlier
    // compile left.
    const QByteArray wavBytes = bytesOf(good);
    main.main.strFLAC = home.installFake("flac");
    main.main.strLame = madplay;
    window();

    const struct {
        const char *name;
        QString source;
        // Run after the folder name is settled, because one case plants a file in that folder. An
        // ASSERT inside such a function ends only the function, not the test.
        std::function<void()> arrange;
    } cases[] = {
        {"decoder writes part and exits 1", home.path() + "/src/p.flac",
         [&] { fakeFlac("p.flac", wavBytes.left(2000), 1); }},
        {"madplay on text", put("src/t.mp3", QByteArray(4000, 'x')), [] {}},
        {"cached WAV without audio", home.path() + "/src/c.flac",
         [&] {
             QDir().mkpath(folder());
             QFile f(folder() + "/c.wav");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The first 44 bytes are the header of a plain PCM WAV with no samples after it, so a
             // file that merely exists is not accepted as a finished decode.
             f.write(wavBytes.left(44));
         }},
        {"no decoder for the format", put("src/d.bin", "raw"), [] {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->ClearProject();
        // The bad source sits between two good ones, so the message must say row 2 of 3 and the
        // third row must not be reached.
        addRecord(rec(good, 6000));
        addRecord(rec(c.source, 6000));
        addRecord(rec(good, 6000));
        // Before the first compile there is no folder name, and the cases need one to write into.
        // A name that is already set is used by the compile, so the later cases share the folder.
        if (folder().isEmpty())
            main.main.strTempName = temp + "/kvfixed";
        c.arrange();
        main.modes.clear();
        compile({});
        EXPECT_EQ(boxes(), QStringList{failure(2, 3, c.source)});
        EXPECT_TRUE(main.modes.isEmpty());
        EXPECT_TRUE(main.main.strFilename.isEmpty());
        // The TOC has to be gone as well as the failed WAV; good.wav is used where it lies and so
        // never appears here.
        EXPECT_EQ(files(), QStringList()) << files().join("|").toStdString();
        EXPECT_EQ(w->cmdCompile->text(), w->strCompileCaption);
        EXPECT_TRUE(w->cmdAddFiles->isEnabled());
        EXPECT_TRUE(QFile::exists(good));
    }

    // The next compile decodes the failed track again.
    w->ClearProject();
    addRecord(rec(home.path() + "/src/p.flac", 6000));
    // The same name now gets whole content and exit code 0, in place of the partial output and
    // exit code 1 of the first case.
    fakeFlac("p.flac", wavBytes);
    home.clearFakeLog();
    compile({kv::vbNo});
    // One run of the decoder shows that the failed attempt left nothing that was taken for a
    // finished WAV.
    EXPECT_EQ(home.fakeLog().size(), 1);
    ASSERT_EQ(boxes().size(), 1) << boxes().join("|").toStdString();
    EXPECT_TRUE(doneQuestion(boxes()[0]));
    EXPECT_EQ(files(), QStringList({"authored.toc", "p.wav"}));
}

TEST_F(CompileWindow, CancelInRowThreeKeepsWhatCameBefore)
{
    KV_REQUIRE_TOOL(sox, "sox");
    const QString source = copy(tone(6), "src/in place.wav");
    const QByteArray wavBytes = bytesOf(source);
    main.main.strFLAC = home.installFake("flac");
    window();
    const QStringList rows = {"r1.flac", "", "r3.flac", "r4.flac", "r5.flac"};
    for (const QString &r : rows) {
        // The empty entry stands for row 2, a WAV used in place. It runs no decoder and must
        // survive the Cancel.
        if (r.isEmpty()) {
            addRecord(rec(source, 6000));
            continue;
        }
        addRecord(rec(home.path() + "/src/" + r, 6000));
        fakeFlac(r, wavBytes, 0, r == "r3.flac" ? 30 : 0);
    }
    // The slow decoder has begun row 3 (a part of its output is written).
    auto *timer = new QTimer(w);
    // The compile handles events while a decoder runs, so this timer can press the button in the
    // middle of it. Two log entries mean r1 and r3 have been started, as row 2 logs nothing; the
    // caption test makes sure the button currently means Cancel.
    QObject::connect(timer, &QTimer::timeout, w, [&] {
        if (w->objDOS2->isRunning() && home.fakeLog().size() == 2 && w->cmdCompile->text() == str("msgCancel")) {
            // Stopped before the click, so a later tick cannot press the button again.
            timer->stop();
            w->cmdCompile->click();
        }
    });
    timer->start(20);
    QElapsedTimer clock;
    clock.start();
    compile({});
    // The timer's function refers to locals of this test, so it is removed before the next compile
    // can let it fire.
    delete timer;
    // The limit is below the 30 second sleep of the fake, so it holds only if Cancel ends the
    // decoder instead of waiting for it.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("|").toStdString();
    // r1.wav was finished and stays for reuse, the part of r3.wav is deleted, and no TOC remains.
    EXPECT_EQ(files(), QStringList({"r1.wav"}));
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_EQ(w->cmdCompile->text(), w->strCompileCaption);
    EXPECT_EQ(w->cmdCompile->property("Tag").toString(), QString("tagged"));
    EXPECT_TRUE(w->cmdAddFiles->isEnabled());
    EXPECT_FALSE(w->blnTracksWritten);
    EXPECT_FALSE(w->blnCompileCancel);
    EXPECT_TRUE(main.modes.isEmpty());

    // The next compile goes on from row 3.
    fakeFlac("r3.flac", wavBytes);
    home.clearFakeLog();
    compile({kv::vbNo});
    // r3, r4 and r5 are decoded; r1 is taken from the WAV that is still there.
    EXPECT_EQ(home.fakeLog().size(), 3);
    EXPECT_EQ(files(), QStringList({"authored.toc", "r1.wav", "r3.wav", "r4.wav", "r5.wav"}));
}

TEST_F(CompileWindow, CopyingAWavForWaveGain)
{
    window();
    // 2,621,440 bytes, two and a half mebibytes, so the size is not a whole number of mebibytes.
    QByteArray big(5 * 1048576 / 2, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    // Since 7 is odd, the pattern runs through all 256 byte values, so bytes lost or altered in
    // the copy show up in the comparison.
    const QString source = put("src/big.wav", big);
    const QString copied = home.path() + "/copy.wav";
    EXPECT_TRUE(w->copyTrackFile(source, copied));
    EXPECT_EQ(bytesOf(copied), big);
    EXPECT_EQ(w->pbCopyProgress->value(), 0);
    // The copy uses the bar with the file's size in bytes as its range and leaves it at 0, so the
    // total time shown there before is not restored by this method.
    EXPECT_EQ(w->pbCopyProgress->maximum(), big.size());

    // A Cancel deletes the copy, never the source.
    w->blnCompileCancel = true;
    EXPECT_FALSE(w->copyTrackFile(source, home.path() + "/cancelled.wav"));
    w->blnCompileCancel = false;
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/cancelled.wav"));
    EXPECT_EQ(bytesOf(source), big);
}

TEST_F(CompileWindow, WaveGainLevelsCopiesNeverTheSources)
{
    KV_REQUIRE_TOOL(sox, "sox");
    const QString wav = copy(tone(6), "src/w.wav");
    const QString wave = copy(tone(5), "src/v.wave");
    const QByteArray before = bytesOf(wav);
    main.main.strWaveGain = home.installFake("WaveGain");
    window();
    // The command is a toggle: it ticks the menu item and sets the option on the main window
    // together.
    w->mnuWaveGain_Click();
    ASSERT_TRUE(w->mnuWaveGain->isChecked());
    EXPECT_TRUE(main.main.blnWaveGain);
    addRecord(rec(wav, 6000));
    addRecord(rec(wave, 5000));
    addRecord(rec(wav, 6000));
    // A link from a compile without WaveGain is replaced by a copy.
    main.main.strTempName = temp + "/kvgain";
    QDir().mkpath(folder());
    ASSERT_TRUE(QFile::link(wave, folder() + "/v.wav"));
    home.clearFakeLog();
    compile({kv::vbNo});
    ASSERT_EQ(boxes().size(), 1) << boxes().join("|").toStdString();
    EXPECT_EQ(files(), QStringList({"authored.toc", "v.wav", "w.wav"}));
    EXPECT_FALSE(QFileInfo(folder() + "/v.wav").isSymLink());
    // One run over both copies, each once.
    const QStringList log = home.fakeLog();
    ASSERT_EQ(log.size(), 1);
    // The files are passed in the order the rows first use them, w before v, whereas the folder
    // listing above is alphabetical. The third row repeats the first and adds no argument.
    EXPECT_TRUE(log[0].endsWith(" " + folder() + "/w.wav " + folder() + "/v.wav")) << log[0].toStdString();
    EXPECT_EQ(bytesOf(wav), before);
    const QByteArray text = bytesOf(toc());
    // The TOC must name the levelled copy; with the source path in it the disc would get the audio
    // as it was.
    EXPECT_FALSE(text.contains(kv::quoteTocPath(wav)));
}

TEST_F(CompileWindow, ChecksBeforeAnythingIsMade)
{
    window();
    // No rows.
    compile({});
    EXPECT_EQ(boxes(), QStringList{str("msgAddTracks")});
    EXPECT_TRUE(folder().isEmpty());

    // Space: 600 s to decode need 103.4 MB.
    qint64 freeBytes = 100LL * 1048576;
    // The function holds freeBytes by reference, so changing the variable below changes what the
    // next compile sees. At 176,400 bytes a second 600 seconds take 105,840,000 bytes, which is
    // more than the 104,857,600 free at first and less than the 115,343,360 free later.
    w->freeSpaceProbe = [&](const QString &) { return kv::FreeSpace{freeBytes, "/mnt/disc"}; };
    addRecord(rec(home.path() + "/src/a.mp3", 300000));
    addRecord(rec(home.path() + "/src/b.mp3", 300000));
    compile({});
    EXPECT_EQ(boxes(), QStringList{"Insufficient free space on drive /mnt/disc"});
    EXPECT_FALSE(QFileInfo::exists(temp));
    freeBytes = 110LL * 1048576;
    compile({});
    ASSERT_FALSE(boxes().isEmpty());
    // Getting as far as the first track shows that the space check has passed.
    EXPECT_EQ(boxes()[0], failure(1, 2, home.path() + "/src/a.mp3")); // no MP3 decoder here
    EXPECT_TRUE(QFileInfo(folder()).isDir());

    // 80 minutes exactly pass; a little more asks, and Cancel makes nothing.
    main.main.strTempName.clear();
    QDir(temp).removeRecursively();
    const QString in = home.path() + "/src/in.wav";
    const struct {
        const char *length;
        bool asks;
    } lengths[] = {{"80:00:38", true}, {"80:00:00", false}};
    // The order matters: the refused length comes first, because the accepted one creates the temp
    // folder and the check that nothing was made would then fail. 38 frames are about half a
    // second over the limit.
    for (const auto &l : lengths) {
        SCOPED_TRACE(l.length);
        w->ClearProject();
        // The whole source is 80:01:00 in both cases, so it is the used length that decides.
        addRecord(rec(in, 4801000, l.length));
        // In the accepted case Cancel answers the done question instead. Either way one box is
        // shown and the second answer is left over.
        compile({kv::vbCancel, kv::vbNo});
        ASSERT_FALSE(boxes().isEmpty());
        EXPECT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0] == str("msgOver80Mins"), l.asks);
        EXPECT_EQ(doneQuestion(boxes()[0]), !l.asks);
        EXPECT_EQ(QFileInfo::exists(temp), !l.asks);
    }

    // A temp folder under a regular file: authored.toc cannot be made.
    put("plain", "x");
    main.main.strTempFolder = home.path() + "/plain/temp";
    main.main.strTempName.clear();
    w->ClearProject();
    addRecord(rec(in, 6000));
    compile({});
    // The folder name is chosen before the attempt to create it, so the message can give the full
    // path of the TOC.
    EXPECT_EQ(boxes(), QStringList{str("msgCouldNotOpen") + "\r\n" + toc()});
    EXPECT_TRUE(main.modes.isEmpty());
    EXPECT_EQ(w->cmdCompile->text(), w->strCompileCaption);
}

TEST_F(CompileWindow, RefusedCodesAreShownBeforeTheQuestion)
{
    window();
    addRecord(rec(home.path() + "/in.wav", 6000));
    w->project().track(0).ISRC = "bad";
    w->project().strAlbumCatalog = "123";
    // OK only acknowledges the list of refused codes and the compile goes on to its usual
    // question. A gap that does not fit is reported under the same heading but stops the compile.
    compile({kv::vbOK, kv::vbNo});
    ASSERT_EQ(boxes().size(), 2);
    // The disc's code comes first without a number; track codes follow with their row, counted
    // from 1.
    EXPECT_EQ(boxes()[0], str("msgTocError") + "\r\nCATALOG 123\r\n1: ISRC bad");
    EXPECT_TRUE(doneQuestion(boxes()[1]));
}

TEST_F(CompileWindow, EmptyDiscTitlesComeFromTheTracks)
{
    main.main.blnUseCDText = true;
    window();
    for (const char *name : {"a.wav", "b.wav"}) {
        kv::AudioObjects t = rec(home.path() + "/" + name, 6000);
        t.Album = "Album";
        t.Artist = "Band";
        // Titles differ while album and artist agree, so the disc can take only the shared values.
        t.Title = name;
        addRecord(t);
    }
    compile({kv::vbNo});
    // The title found is stored in the project itself, not just written to the TOC.
    EXPECT_EQ(w->project().strAlbumTitle, QString("Album"));
    const QByteArray text = bytesOf(toc());
    EXPECT_TRUE(text.contains("TITLE \"Album\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("PERFORMER \"Band\""));
    EXPECT_TRUE(QFileInfo(folder() + "/CDText.txt").isFile());
}

TEST_F(CompileWindow, AutomaticWriteHandsOverWithoutAsking)
{
    window();
    w->mnuAutoWrite_Click();
    EXPECT_TRUE(main.main.blnAutoWriteAudio);
    addRecord(rec(home.path() + "/in.wav", 6000));
    w->show();
    // No answers are scripted, because the hand-over must take place without a prompt.
    compile({});
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(main.main.strFilename, toc());
    EXPECT_TRUE(main.main.blnDoAutoWrite);
    EXPECT_FALSE(w->isVisible());
    w->mnuAutoWrite_Click();
    EXPECT_FALSE(main.main.blnAutoWriteAudio);
}

TEST_F(CompileWindow, ChangeTempFolder)
{
    window();
    addRecord(rec(home.path() + "/in.wav", 6000));
    compile({kv::vbNo});
    const QString first = folder();
    ASSERT_TRUE(QFileInfo(first).isDir());
    const QString other = home.path() + "/other";
    QDir().mkpath(other);

    // The browser cancelled: nothing changes.
    prompts.service->answers = {QString()};
    w->mnuTempFolder_Click();
    EXPECT_EQ(folder(), first);
    EXPECT_EQ(main.main.strTempFolder, temp);

    // Cancel and No keep the old folder; every answer switches.
    for (int answer : {kv::vbCancel, kv::vbNo, kv::vbYes}) {
        // Every pass switches to the other folder, so the old settings are put back before the
        // next one.
        main.main.strTempFolder = temp;
        main.main.strTempName = first;
        prompts.service->answers = {other, answer};
        prompts.service->asked.clear();
        w->mnuTempFolder_Click();
        ASSERT_EQ(prompts.service->asked.size(), 2);
        EXPECT_EQ(prompts.service->asked[0].kind, QString("folderDialog"));
        EXPECT_EQ(prompts.service->asked[1].text, str("msgDeleteTemp") + first + "?");
        EXPECT_EQ(main.main.strTempFolder, other);
        // The emptied name is what makes the next compile choose a new folder under the new place.
        EXPECT_TRUE(folder().isEmpty());
        EXPECT_EQ(QFileInfo::exists(first), answer != kv::vbYes);
    }

    // A folder that cannot be deleted (a link here): the message; it switches.
    QDir().mkpath(home.path() + "/real");
    ASSERT_TRUE(QFile::link(home.path() + "/real", temp + "/linked"));
    main.main.strTempFolder = temp;
    main.main.strTempName = temp + "/linked";
    prompts.service->answers = {other, kv::vbYes};
    prompts.service->asked.clear();
    w->mnuTempFolder_Click();
    // Index 1 is the second message box: the delete question is first, and the folder dialog is
    // not counted. The target of the link must stay untouched.
    EXPECT_EQ(boxes().value(1), str("msgCannotDelete") + temp + "/linked");
    EXPECT_TRUE(QFileInfo(home.path() + "/real").isDir());
    EXPECT_EQ(main.main.strTempFolder, other);
    EXPECT_TRUE(folder().isEmpty());

    // The next compile makes a new folder in the new place.
    compile({kv::vbNo});
    EXPECT_EQ(QFileInfo(folder()).absolutePath(), other);
}

TEST_F(CompileWindow, AGapItsAudioCannotHoldStopsTheCompileBeforeAnythingIsMade)
{
    KV_REQUIRE_TOOL(sox, "sox");
    main.main.blnUseCDText = true;
    main.main.strFLAC = home.installFake("flac");
    window();
    ASSERT_TRUE(w->mnuCDText->isChecked());
    // Used only by the case whose gap fits; the refused ones must stop before any decoder starts.
    fakeFlac("b.flac", bytesOf(tone(1)));
    const QString a = home.path() + "/src/a.wav";
    const QString b = home.path() + "/src/b.flac";
    const struct {
        QString type;
        const char *pause;
        const char *box; // null: the gap fits
    } cases[] = {
        {kv::kGapPreTrack, "00:01:00", "2: PRE_TRACK 00:01:00"},
        {kv::kGapPreTrack, "00:02:00", "2: PRE_TRACK 00:02:00"},
        {kv::kGapPostTrack, "00:02:00", "2: POST_TRACK 00:02:00"},
        {kv::kGapPostTrack, "00:00:74", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.toStdString() + " " + c.pause);
        // What an earlier whole compile left.
        w->ClearProject();
        addRecord(rec(a, 1000));
        // A finished compile first leaves a TOC and a title list, so the empty folder expected
        // later proves that the refused compile removed the old ones rather than just writing
        // none.
        compile({kv::vbNo});
        ASSERT_EQ(files(), QStringList({"CDText.txt", "authored.toc"}));

        kv::AudioObjects t = rec(b, 1000);
        t.PregapType = c.type;
        t.Pause = c.pause;
        addRecord(t);
        home.clearFakeLog();
        main.modes.clear();
        compile({kv::vbNo});
        if (!c.box) {
            ASSERT_EQ(boxes().size(), 1) << boxes().join("|").toStdString();
            EXPECT_TRUE(doneQuestion(boxes()[0]));
            // The accepted gap lets the compile go on, and b.flac is decoded once, as the refused
            // cases before it left no b.wav.
            EXPECT_EQ(home.fakeLog().size(), 1);
            continue;
        }
        EXPECT_EQ(boxes(), QStringList{str("msgTocError") + "\r\n" + c.box});
        EXPECT_EQ(prompts.service->asked.value(0).buttons, kv::vbExclamation);
        EXPECT_TRUE(home.fakeLog().isEmpty()) << home.fakeLog().join("|").toStdString();
        EXPECT_EQ(files(), QStringList()) << files().join("|").toStdString();
        EXPECT_TRUE(main.modes.isEmpty());
        EXPECT_TRUE(main.main.strFilename.isEmpty());
        EXPECT_EQ(w->cmdCompile->text(), w->strCompileCaption);
        EXPECT_TRUE(w->cmdAddFiles->isEnabled());
    }
}

TEST_F(CompileWindow, AStoppedCompileLeavesNeitherTocNorTitleList)
{
    main.main.blnUseCDText = true;
    main.main.strFLAC = home.installFake("flac");
    window();
    const struct {
        const char *name;
        std::function<void()> arrange;
        QStringList boxes;
    } cases[] = {
        {"a decoder fails", [&] { fakeFlac("b.flac", "RIFF", 1); },
         {failure(2, 2, home.path() + "/src/b.flac")}},
        {"cancelled", [&] { w->blnCompileCancel = true; }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->ClearProject();
        addRecord(rec(home.path() + "/src/a.wav", 6000));
        addRecord(rec(home.path() + "/src/b.flac", 6000));
        c.arrange();
        compile({});
        EXPECT_EQ(boxes(), c.boxes);
        // files() is empty for a missing folder too, so this check gives the next one its meaning.
        EXPECT_TRUE(QFileInfo(folder()).isDir());
        EXPECT_EQ(files(), QStringList()) << files().join("|").toStdString();
        EXPECT_FALSE(w->blnCompileCancel);
    }
}

// A recording of 105 minutes through the track properties and the compile:
// a Save that changed only the title leaves every time as it was, a Mark Out
// typed past 99 minutes is kept whole, and cdrdao takes the TOC written.
TEST_F(CompileWindow, TimesPastNinetyNineMinutesSurviveTrackPropertiesAndTheToc)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    QDir().mkpath(home.path() + "/src");
    const QString concert = home.path() + "/src/concert.wav";
    ASSERT_TRUE(tracktest::sparseWav(concert, 105 * 60));
    window();
    w->addTrack(concert, "", "00:00:00", ""); // as Add Files adds it
    w->updateTotalTime();
    ASSERT_EQ(w->project().count(), 1);
    // A copy, so it keeps the times from before the dialog for the comparison.
    const kv::AudioObjects before = w->project().track(0);
    EXPECT_EQ(before.Finish, QString("105:00:00"));
    EXPECT_EQ(before.Length, QString("105:00:00"));
    EXPECT_DOUBLE_EQ(w->project().totalUsed, 6300.0);
    // The track properties command works on the current row.
    w->setCurrentRow(0);

    // Runs the track properties command with `script` once its dialog shows.
    const auto properties = [&](const std::function<void(kv::frmTrackProperties *)> &script) {
        prompts.service->asked.clear();
        const bool shown = tracktest::runTrackProperties(w, [&](kv::frmTrackProperties *d) {
            script(d);
            // Closes the dialog if the script left it open, so that the command can return.
            if (kv::trackPropertiesWindowLoaded())
                kv::unload_frmTrackProperties();
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join("|").toStdString();
    };

    properties([](kv::frmTrackProperties *d) {
        EXPECT_EQ(d->txtStartMS->text(), QString("00:00:00"));
        EXPECT_EQ(d->txtFinishMS->text(), QString("105:00:00"));
        d->txtTrackTitle->setText("Concert");
        d->cmdOK->click();
        // Cancel after OK only closes the dialog; the title checked below must already have been
        // saved by OK.
        d->cmdCancel->click();
    });
    // A reference into the project, so the checks after the second dialog see its new values. It
    // holds as long as no track is added or removed.
    const kv::AudioObjects &t = w->project().track(0);
    EXPECT_EQ(t.Title, QString("Concert"));
    EXPECT_EQ(t.Start, before.Start);
    EXPECT_EQ(t.Finish, before.Finish);
    EXPECT_EQ(t.Length, before.Length);
    EXPECT_EQ(w->project().row(0).length, QString("105:00:00"));
    EXPECT_DOUBLE_EQ(w->project().totalUsed, 6300.0);
    EXPECT_EQ(w->statusPanelText(1), str("msgTotalTime") + kv::formatDuration(6300));

    properties([](kv::frmTrackProperties *d) {
        d->txtFinishMS->setFocus();
        d->txtFinishMS->setCursorPosition(0);
        // Seven digits typed from the start replace the old ones and the colons stay in place:
        // 1003000 becomes 100:30:00, with three digits of minutes.
        QTest::keyClicks(d->txtFinishMS, "1003000");
        EXPECT_EQ(d->txtFinishMS->text(), QString("100:30:00"));
        d->cmdOK->click();
        d->cmdCancel->click();
    });
    EXPECT_EQ(t.Finish, QString("100:30:00"));
    EXPECT_EQ(t.Length, QString("100:30:00"));
    EXPECT_EQ(w->project().row(0).length, QString("100:30:00"));
    // 100 minutes and 30 seconds are 6030 seconds.
    EXPECT_DOUBLE_EQ(w->project().totalUsed, 6030.0);

    // Over 80 minutes: the question, then the done question.
    compile({kv::vbOK, kv::vbNo});
    ASSERT_EQ(boxes().size(), 2) << boxes().join("|").toStdString();
    EXPECT_EQ(boxes()[0], str("msgOver80Mins"));
    EXPECT_TRUE(doneQuestion(boxes()[1]));
    const QByteArray text = bytesOf(toc());
    // The track now ends before its source does, so the TOC has to state both the start and the
    // length; without the length all 105 minutes would be taken.
    EXPECT_TRUE(text.contains("FILE " + kv::quoteTocPath(concert) + " 00:00:00 100:30:00\r\n")) << text.constData();
    QByteArray out;
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", toc()}, &out), 0) << out.constData();
    EXPECT_TRUE(out.contains("1 tracks, length 100:30:00")) << out.constData();
}
