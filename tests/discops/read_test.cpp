// Reading: the TOC probe, Read to Image with its progress, and the TOC read
// into a file; the readers as plain code, then on a real main window with
// fake cdrdao runs (and the real cdrdao and toc2cue where they can tell).
#include "discops/readparsers.h"
#include "discwindow.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using kv::str;

TEST(ReadParsers, LeadoutRow)
{
    // The sector count is the number in the brackets after the row's times. A bracket earlier in
    // the row, as in "Leadout (1) Leadout AUDIO 64:00:00( 288000)", must not be taken for it, an
    // unclosed one gives nothing, and a track row is ignored although it ends in the same number.
    const struct {
        const char *line;
        double sectors; // -1: nothing
    } rows[] = {
        {"Leadout DATA    4      64:24:00(289800)", 289800},
        {"Leadout DATA    4      00:00:00(     0)", 0},
        {"Leadout (1) Leadout AUDIO 64:00:00( 288000)", 288000},
        {"Leadout DATA    4      64:24:00", -1},
        {"Leadout DATA    4      64:24:00(289800", -1},
        {" 1      DATA    4      00:00:00(     0)     64:24:00(289800)", -1},
        {"(5) Leadout", -1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(kv::leadoutSectors(r.line).value_or(-1), r.sectors) << r.line;
    // A closed bracket without a number in it raises error 13 and does not come back as an empty
    // result, so a caller has to be ready for both.
    EXPECT_EQ(kvtest::errorOf([] { kv::leadoutSectors("Leadout DATA 4 64:24:00(many)"); }), 13);
}

TEST(ReadParsers, PositionLinesAndMessages)
{
    kv::resetDefaultStrings();
    // There are 75 sectors to a second: 00:02:00 is 2 x 75 = 150, and 64:24:00 is (64 x 60 + 24) x
    // 75 = 289800, the same number the leadout row carries in its brackets.
    EXPECT_EQ(kv::positionSector("00:02:00").value_or(-1), 150);
    EXPECT_EQ(kv::positionSector("64:24:00").value_or(-1), 289800);
    // The whole line has to be a position of three two-digit fields joined by colons. One blank
    // before or after it, or a missing zero, makes it ordinary text.
    for (const char *line : {"0:02:00", "00:02:00 ", "00.02.00", "ab:cd:ef", "", " 0:02:00"})
        EXPECT_FALSE(kv::positionSector(line)) << line;

    const kv::ReadLine rw = kv::parseReadLine("This drive does not support RW sub-channel reading.");
    EXPECT_EQ(rw.status.value_or(""), str("msgNoRWRead"));
    const kv::ReadLine both =
        kv::parseReadLine("This drive does not support RW sub-channel reading. WARNING: Unit not ready, still trying...");
    // With both messages in one line the drive that is not ready wins the status, and its sound is
    // queued as well.
    EXPECT_EQ(both.status.value_or(""), str("msgDriveNotReady"));
    EXPECT_EQ(both.sounds, QStringList{"DeviceFail"});
    const kv::ReadLine raw = kv::parseReadLine("WARNING: This drive does not support RW_RAW sub-channel reading.");
    EXPECT_EQ(raw.status.value_or(""), str("msgNoRWRAWRead"));
    EXPECT_FALSE(kv::parseReadLine("Copying data track 1").status);
}

TEST(ReadParsers, ProgressDisplayAndBasePath)
{
    qint64 now = 5000;
    kv::ReadProgress p;
    // The lambda holds now by reference, so the additions below move the clock. It starts at 5000
    // and the steps are milliseconds.
    p.throttle.setClock([&] { return now; });
    // Before the first position nothing shows, but the half second is used.
    EXPECT_FALSE(p.refresh(0, 289800, true));
    now += 600;
    const auto half = p.refresh(144900, 289800, true);
    ASSERT_TRUE(half);
    // 144900 of 289800 sectors is exactly half, which gives both the bar's 50 and the caption's
    // 50%.
    EXPECT_EQ(half->status, QString("Cdrdao Reading Sector #144900"));
    EXPECT_EQ(half->bar, 50);
    EXPECT_EQ(half->caption, QString("50% - kestrovane"));
    // Exactly 500 ms after the last display is still too early; the single millisecond added next
    // makes the difference.
    now += 500;
    EXPECT_FALSE(p.refresh(150000, 289800, true));
    now += 1;
    const auto beyond = p.refresh(318780, 289800, true);
    ASSERT_TRUE(beyond);
    // Sector 318780 is 1.1 times the total. The bar is held at its maximum of 100, while the
    // caption shows the 110% as computed.
    EXPECT_EQ(beyond->bar, 100);
    EXPECT_EQ(beyond->caption, QString("110% - kestrovane"));
    now += 600;
    // With the last argument false nothing is shown, although 600 ms have passed and the throttle
    // would allow it.
    EXPECT_FALSE(p.refresh(150, 289800, false));
    now += 600;
    // A total of 0, as after a probe that found no size, must give a bar of 0 and not a division
    // by zero.
    EXPECT_EQ(p.refresh(150, 0, true)->bar, 0);

    const struct {
        // chosen goes in, base is what the call returns, and after is what it leaves in the string
        // passed to it. A .toc or .cue ending is cut in any case of letters; other names count
        // whole and get .toc added, so "a.iso" becomes "a.iso.toc".
        const char *chosen, *base, *after;
    } rows[] = {
        {"/d/disc.toc", "/d/disc", "/d/disc.toc"}, {"/d/X.CUE", "/d/X", "/d/X.CUE"},
        {"/d/mydisc", "/d/mydisc", "/d/mydisc.toc"}, {"/d/a.iso", "/d/a.iso", "/d/a.iso.toc"},
        {"/d/disc.Toc", "/d/disc", "/d/disc.Toc"},
    };
    for (const auto &r : rows) {
        QString chosen = r.chosen;
        EXPECT_EQ(kv::readBasePath(&chosen), QString(r.base)) << r.chosen;
        EXPECT_EQ(chosen, QString(r.after)) << r.chosen;
    }
}

TEST(ReadParsers, TocPathBesideOlderFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + "/disc";
    // The assertion inside leaves the lambda and not the test, and it needs a function that
    // returns nothing.
    const auto touch = [](const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // While the plain name is free it is used as it stands; the numbers start only when something
    // is in its place.
    EXPECT_EQ(kv::readTocPath(base), base + ".toc");
    touch(base + ".toc");
    EXPECT_EQ(kv::readTocPath(base), base + "-1.toc");
    // A dangling link is taken too: cdrdao would write through it.
    ASSERT_TRUE(QFile::link(dir.path() + "/gone", base + "-1.toc"));
    QDir().mkpath(base + "-2.toc");
    // The file, the dangling link and the folder take up the plain name, -1 and -2 in turn, so -3
    // is the first one free.
    EXPECT_EQ(kv::readTocPath(base), base + "-3.toc");
    // Other names of the folder do not matter.
    touch(dir.path() + "/disc-3.cue");
    EXPECT_EQ(kv::readTocPath(base), base + "-3.toc");
}

namespace {

// A data disc of 289800 sectors. The track row ends in the same number as the leadout row, but its
// mode is what tells the program that there is a data track.
const QByteArray kProbe = " 1      DATA    4      00:00:00(     0)     64:24:00(289800)\n"
                          "Leadout DATA    4      64:24:00(289800)\n";
// An audio disc of 4 seconds, 4 x 75 = 300 sectors, matching the 300 blocks that the fake read
// writes.
const QByteArray kAudioProbe = " 1      AUDIO   0      00:00:00(     0)     00:04:00(   300)\n"
                               "Leadout AUDIO   0      00:04:00(   300)\n";

// A read-cd that, as cdrdao 1.2.4 does, refuses a TOC file that is there
// before reading anything; else writes its --datafile (300 blocks) and a TOC
// naming it (an audio TOC with `audio`), prints a position, then ends with
// `rc` (after `sleep` seconds).
QByteArray readCdScript(int rc = 0, int sleep = 0, bool writeData = true, bool audio = false)
{
    // The loop keeps the word that follows --datafile, and overwrites toc with every argument, so
    // that toc ends up as the last one on the command line.
    QByteArray s = "data=; toc=; prev=\n"
                   "for a in \"$@\"; do [ \"$prev\" = --datafile ] && data=$a; prev=$a; toc=$a; done\n"
                   "if [ -e \"$toc\" ]; then\n"
                   "  echo \"ERROR: File \\\"$toc\\\" exists, will not overwrite.\" >&2; exit 1\n"
                   "fi\n";
    // 705600 bytes are 300 blocks of 2352. Without this step the script leaves a TOC that names a
    // file which is not there, which is how a read with exit 0 can still have failed.
    if (writeData)
        s += "head -c 705600 /dev/zero > \"$data\"\n";
    if (audio)
        s += "printf 'CD_DA\\n\\nTRACK AUDIO\\nFILE \"%s\" 0\\n' \"$data\" > \"$toc\"\n";
    else
        s += "printf 'CD_ROM\\n\\nTRACK MODE1_RAW\\nDATAFILE \"%s\"\\n' \"$data\" > \"$toc\"\n";
    // The position comes after both files are written and before the sleep, so a read cancelled
    // during the sleep leaves a data file and a TOC behind.
    s += "echo 'Copying data track 1 (MODE1_RAW): start 00:00:00, length 00:04:00 to \"'\"$data\"'\"...'\n"
         "echo '00:02:00'\n";
    if (sleep)
        s += "sleep " + QByteArray::number(sleep) + "\n";
    // The exit code comes last, so a failing run has still made its files and counts as a partial
    // image.
    s += "exit " + QByteArray::number(rc) + "\n";
    return s;
}

// Fixture for reading with fake tools on a main window. A test calls startPanel, changes single
// scenarios or answers, triggers a menu item or key, and then compares the files in d, the
// prompts, the log and the commands.
struct Reading : kvtest::DiscWindowTest {
    QString d; // where images go
    QStringList commands;

    // Has to run before a test touches the window or d. It puts the reader, the options and the
    // tool scenarios into a known state, on which the exact command lines expected further down
    // depend.
    void startPanel()
    {
        start({"cdrdao", "mkisofs", "toc2cue"});
        d = home.path() + "/read";
        QDir().mkpath(d);
        w->blnUseDriverTable = false;
        kv::DeviceInfo reader;
        // The id comes back in the commands as "SPTI:2,0,0", and the full name in the question
        // that confirms the read.
        reader.DeviceID = "2,0,0";
        reader.FullName = "2,0,0: READER";
        w->AllDevices.add("1", reader);
        w->resetDeviceOptions("Reader", true);
        {
            // Signals are held back so that filling the list does not run the window's own
            // handlers. The braces end the block, and with it the blocking, before the next step.
            const QSignalBlocker quiet(w->cmbReaderDevice);
            w->cmbReaderDevice->addItem("2,0,0: READER");
            w->cmbReaderDevice->setCurrentIndex(0);
        }
        for (QCheckBox *box : {w->chkUseSPTI, w->chkBurnProof, w->chkReadCDText, w->ChkWriteDriverRaw,
                               w->chkWriteCDText, w->chkReadRaw, w->chkSimpleTOC, w->chkSwapAudio}) {
            const QSignalBlocker quiet(box);
            // Three boxes are switched on and the other five off, so no default or earlier choice
            // can add an option to the commands.
            box->setChecked(box == w->chkUseSPTI || box == w->chkBurnProof || box == w->chkReadCDText);
        }
        for (QComboBox *list : {w->cmbParanoia, w->cmbSubs}) {
            const QSignalBlocker quiet(list);
            // The first entry of the paranoia list appears in the commands as "--paranoia-mode 0".
            list->setCurrentIndex(0);
        }
        w->AllDevices.at(0).ReaderOptions = "000100";
        // The defaults make a read that succeeds: a CD-R in the drive, a data disc in the probe
        // and a read-cd that ends with 0. Tests replace single ones of these afterwards.
        home.scenario("cdrdao", "drive-info.out", "Inserted Media: CD-R\n");
        home.scenario("cdrdao", "read-toc.out", kProbe);
        home.scenario("cdrdao", "read-cd.sh", readCdScript());
        // Every command that prints a line is noted with its exact text.
        QObject::connect(w->objDOS, &kv::DOSOutputs::ReceiveOutputs, w.get(), [this] {
            const QString c = w->objDOS->lastCommandLine();
            // A command prints many lines but is noted once. Two identical commands in a row
            // therefore share one entry, and a tool that prints nothing leaves none.
            if (commands.isEmpty() || commands.last() != c)
                commands << c;
        });
        // Each time the throttle asks, the clock first moves on by clockStep. A step of 1000 lets
        // every refresh through, and a small step holds refreshes back without any real waiting.
        w->readProgress.throttle.setClock([this] {
            clockMs += clockStep;
            return clockMs;
        });
    }
    QString ext(const QString &tool) const { return kv::quote(home.external() + "/" + tool); }
    // Folders are not listed, and the order is by name, so a test can compare the whole list and
    // notice a file too many as well as one missing.
    QStringList files() const { return QDir(d).entryList(QDir::Files, QDir::Name); }
    QStringList calls(const QString &sub) const
    {
        // The subcommand must be the whole second word of the log line, so that a longer word
        // beginning with the same letters does not count.
        return home.fakeLog().filter(QRegularExpression("^\\S+ " + sub + "( |$)"));
    }
    // Answers: confirm, the save dialog's path, then the rest.
    void answers(const QVariantList &list) { prompts->answers = list; }
    void realToc2cue(const QString &toc2cue)
    {
        // The fake has to go first, since QFile::link does not replace a file that is already
        // there.
        QFile::remove(home.external() + "/toc2cue");
        ASSERT_TRUE(QFile::link(toc2cue, home.external() + "/toc2cue"));
    }
};

} // namespace

TEST_F(Reading, ProbeStopsAtTheLeadout)
{
    startPanel();
    // The fake would stay alive for 30 seconds, while the call must be back within 15. That holds
    // only if the probe ends the tool once it has the leadout row instead of waiting for it to
    // exit.
    home.scenario("cdrdao", "read-toc.sleep", "30");
    const QString infoToc = home.path() + "/external/TEMP/info.toc";
    // A TOC left from an earlier probe must not get in the way, as cdrdao will not overwrite one.
    // The check below wants the file gone after the probe too.
    home.writeFile("external/TEMP/info.toc", "old");
    w->ChangeCurrentMode("WRITE CD");
    w->logWindow()->clearText();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(w->ReadTOC());
    EXPECT_LT(timer.elapsed(), 15000);
    // 289800 sectors x 2352 bytes = 681609600.
    EXPECT_EQ(w->sglTOCSize, 681609600.0);
    EXPECT_EQ(w->sglTOCSectors, 289800.0);
    EXPECT_TRUE(w->blnDataTrack);
    EXPECT_FALSE(QFileInfo::exists(infoToc));
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_TRUE(logText().contains("Leadout DATA    4      64:24:00(289800)"));
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.last(), ext("cdrdao") + " read-toc --fast-toc --device SPTI:2,0,0 --driver generic-mmc:0x0 " +
                                   kv::quote(home.path() + "/external/TEMP/info.toc"));
    home.scenario("cdrdao", "read-toc.sleep", "0");

    // The leadout row decides, not the exit code: exit 1 with the row is a success and exit 0
    // without it is a failure. A leadout at sector 0 counts as nothing found.
    const struct {
        const char *name;
        QByteArray out;
        int rc;
        bool found;
        double size;
    } rows[] = {
        {"leadout 0", "Leadout DATA    4      00:00:00(     0)\n", 0, false, 0},
        {"two leadouts", "Leadout (1) Leadout AUDIO  00:04:00(   300)\n", 0, true, 300 * 2352.0},
        {"no bracket", "Leadout AUDIO 00:04:00\n", 0, false, 0},
        {"exit 1 with the row", kAudioProbe, 1, true, 300 * 2352.0},
        {"exit 0 without", "Track   Mode    Flags  Start\n", 0, false, 0},
    };
    for (const auto &r : rows) {
        // Set to true before each row so that both outcomes can be told apart. The rows that
        // succeed are audio discs and must turn it off, while the failing ones must leave it as it
        // was.
        w->blnDataTrack = true;
        home.scenario("cdrdao", "read-toc.out", r.out);
        home.scenario("cdrdao", "read-toc.rc", QByteArray::number(r.rc));
        EXPECT_EQ(w->ReadTOC(), r.found) << r.name;
        EXPECT_EQ(w->sglTOCSize, r.size) << r.name;
        // A data track only from a successful probe; a failed one keeps it.
        EXPECT_EQ(w->blnDataTrack, !r.found) << r.name;
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << r.name;
    }
}

TEST_F(Reading, RealCdrdaoTakesEachLineAndHasNoDisc)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    startPanel();
    // exec puts the real program in the script's place with the same arguments, so it judges the
    // very command line the window built, and its exit code comes back unchanged.
    for (const char *sub : {"read-toc", "read-cd"})
        home.scenario("cdrdao", QString(sub) + ".sh", "exec '" + cdrdao.toUtf8() + "' \"$@\"\n");
    EXPECT_FALSE(w->ReadTOC());
    EXPECT_EQ(w->sglTOCSize, 0.0);
    // Complaining about the device means that cdrdao accepted the options and got as far as
    // opening the drive. A bad option would have ended in its usage text, which is ruled out at
    // the end.
    EXPECT_TRUE(logText().contains("ERROR: Cannot setup device SPTI:2,0,0.")) << logText().toStdString();
    EXPECT_FALSE(w->ReadTOCFull(d + "/my"));
    EXPECT_TRUE(logText().contains("ERROR: Cannot setup device SPTI:2,0,0.")) << logText().toStdString();
    // Emptied so that the message looked for next can only come from this last run.
    w->logWindow()->clearText();
    EXPECT_FALSE(w->readcd(ext("cdrdao") + " read-cd --fast-toc  --device SPTI:2,0,0 --driver generic-mmc:0x0  "
                                           "--paranoia-mode 0  --datafile \"" + d + "/disc.bin\" \"" + d + "/disc.toc\""));
    EXPECT_TRUE(logText().contains("ERROR: Cannot setup device SPTI:2,0,0.")) << logText().toStdString();
    EXPECT_FALSE(logText().contains("Usage")) << logText().toStdString();
}

TEST_F(Reading, CueSheetWithTheRealToc2cue)
{
    KV_REQUIRE_TOOL(toc2cue, "toc2cue");
    startPanel();
    realToc2cue(toc2cue);
    answers({1, d + "/disc.cue", int(kv::vbYes)});
    w->ChangeCurrentMode("AUDIO CD");
    w->menuItem("mnuReadCD")->trigger();
    ASSERT_GE(prompts->asked.size(), 3);
    // 289800 sectors x 2352 bytes are 681609600 bytes, divided by 1048576 just over 650 MB.
    EXPECT_EQ(prompts->asked[0].text, QString("2,0,0: READER\r\n\r\n650 MB will be read to an image file."));
    EXPECT_EQ(prompts->asked[0].title, QString("Confirm Read"));
    // The cue filter is offered because the probe found a data track; for an audio disc the dialog
    // has the TOC filter alone.
    EXPECT_EQ(prompts->asked[1].text, QString("Cdrdao Image File (*.toc)|*.toc|Cue Sheet (*.cue)|*.cue"));
    EXPECT_EQ(prompts->asked[2].text, str("msgLoadImage"));
    // After a conversion that worked the TOC is removed, leaving the sheet and the data file it
    // names.
    EXPECT_EQ(files(), QStringList({"disc.bin", "disc.cue"}));
    const QByteArray sheet = home.readFile("read/disc.cue");
    EXPECT_TRUE(sheet.contains("FILE \"" + (d + "/disc.bin").toUtf8() + "\" BINARY")) << sheet.toStdString();
    EXPECT_TRUE(logText().endsWith("\r\n\r\nCopied toc file to cue file format - please use for data only."))
        << logText().toStdString();
    // The data file has 705600 bytes, about 0.67 MB, which is shown as 1MB.
    EXPECT_EQ(w->txtStatus->text(), QString("DISC.CUE (1MB / 2352)"));
    // The test began in AUDIO CD, so accepting the offer to load the image has switched the mode.
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_EQ(w->currentReadFolder, d);
    // value(0) gives an empty string when no read-cd was noted, so a missing command shows up as a
    // failed comparison and not as an access beyond the list.
    EXPECT_EQ(commands.filter("read-cd").value(0), ext("cdrdao") + " read-cd --fast-toc  --device SPTI:2,0,0 --driver generic-mmc:0x0  "
                                           "--paranoia-mode 0  --datafile \"" + d + "/disc.bin\" \"" + d + "/disc.toc\"");
    // toc2cue prints nothing: its line is in the fake-free log file only.
    EXPECT_TRUE(w->cmdWrite->isEnabled());

    // "X.CUE" in capitals is a cue sheet too; a TOC name gives .toc and .dat.
    answers({1, d + "/X.CUE", int(kv::vbNo)});
    w->menuItem("mnuReadCD")->trigger();
    // The ending chosen is cut off and written anew, so the sheet is "X.cue" with small letters
    // while the name before it stays as typed.
    EXPECT_TRUE(files().contains("X.cue")) << files().join(",").toStdString();
    EXPECT_TRUE(files().contains("X.bin"));
    answers({1, d + "/t.toc", int(kv::vbNo)});
    w->menuItem("mnuReadCD")->trigger();
    EXPECT_TRUE(files().contains("t.toc") && files().contains("t.dat")) << files().join(",").toStdString();
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
}

TEST_F(Reading, TocImageWithoutDataTrackAndNamesThatStay)
{
    startPanel();
    home.scenario("cdrdao", "read-toc.out", kAudioProbe);
    // These names share their first letters with "mydisc". Clearing or deleting by such a
    // beginning instead of by the exact name would hit them.
    home.writeFile("read/my.toc", "mine");
    home.writeFile("read/my.dat", "mine too");
    answers({1, d + "/mydisc", int(kv::vbNo)});
    w->menuItem("mnuReadCD")->trigger();
    EXPECT_EQ(prompts->asked[1].text, QString("Cdrdao Image File (*.toc)|*.toc"));
    EXPECT_EQ(files(), QStringList({"my.dat", "my.toc", "mydisc.dat", "mydisc.toc"}));
    EXPECT_EQ(home.readFile("read/my.toc"), QByteArray("mine"));
    EXPECT_TRUE(calls("toc2cue").isEmpty());
    EXPECT_TRUE(w->txtStatus->text().startsWith(str("msgReadComplete")));
}

// A cue read beside an older TOC image of the same name: cdrdao gets a TOC
// name of its own, the older image stays byte for byte.
TEST_F(Reading, CueSheetBesideAnOlderTocImage)
{
    KV_REQUIRE_TOOL(toc2cue, "toc2cue");
    startPanel();
    realToc2cue(toc2cue);
    const QByteArray oldToc = "CD_DA\n\nTRACK AUDIO\nFILE \"old.dat\" 0\n";
    // Filled with a byte that the fake read never writes, since its data is all zeros. An
    // overwritten file could not pass for the old one.
    const QByteArray oldDat(2352, '\x5a');
    home.writeFile("read/old.toc", oldToc);
    home.writeFile("read/old.dat", oldDat);
    answers({1, d + "/old.cue", int(kv::vbYes)});
    w->ChangeCurrentMode("AUDIO CD");
    w->menuItem("mnuReadCD")->trigger();
    // The extra TOC made for this read, old-1.toc, is gone after the conversion; the older pair
    // and the new pair stand side by side.
    EXPECT_EQ(files(), QStringList({"old.bin", "old.cue", "old.dat", "old.toc"}));
    EXPECT_EQ(home.readFile("read/old.toc"), oldToc);
    EXPECT_EQ(home.readFile("read/old.dat"), oldDat);
    ASSERT_EQ(calls("read-cd").size(), 1);
    EXPECT_TRUE(calls("read-cd").first().endsWith(" " + d + "/old-1.toc")) << calls("read-cd").first().toStdString();
    const QByteArray sheet = home.readFile("read/old.cue");
    EXPECT_TRUE(sheet.contains("FILE \"" + (d + "/old.bin").toUtf8() + "\" BINARY")) << sheet.toStdString();
    EXPECT_TRUE(logText().endsWith("Copied toc file to cue file format - please use for data only."));
    EXPECT_EQ(prompts->asked.last().text, str("msgLoadImage"));
    // The sheet just written is loaded, not the older TOC of the same base name.
    EXPECT_EQ(w->strFilename, d + "/old.cue");
}

// A failed cue read offers to delete only what it made.
TEST_F(Reading, FailedCueReadKeepsOlderFiles)
{
    startPanel();
    const QByteArray oldToc = "CD_ROM\n// older\n";
    const QByteArray oldDat = "older data";
    // The question depends on what the read left behind, not on its exit code. A run that wrote
    // nothing asks nothing; one that ended with 0 but without a data file left a TOC, and so does
    // ask.
    const struct {
        const char *name;
        bool older;         // old.toc and old.dat there before
        QByteArray script;  // the read-cd
        bool asked;         // msgDeleteImage (answered Yes)
        QStringList after;
    } rows[] = {
        {"nothing read, older image", true,
         "echo 'ERROR: Cannot setup device SPTI:2,0,0.' >&2; exit 1\n", false, {"old.dat", "old.toc"}},
        {"partial image, older image", true, readCdScript(1), true, {"old.dat", "old.toc"}},
        {"no data file, older image", true, readCdScript(0, 0, false), true, {"old.dat", "old.toc"}},
        {"partial image, its own TOC", false, readCdScript(1), true, {}},
    };
    for (const auto &r : rows) {
        // Each row starts with an empty folder, otherwise files of the row before could be taken
        // for older images.
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        if (r.older) {
            home.writeFile("read/old.toc", oldToc);
            home.writeFile("read/old.dat", oldDat);
        }
        home.scenario("cdrdao", "read-cd.sh", r.script);
        answers({1, d + "/old.cue", int(kv::vbYes)});
        prompts->asked.clear();
        w->menuItem("mnuReadCD")->trigger();
        // Compared in both directions: the question must come where the row says so and must be
        // absent where it does not.
        EXPECT_EQ(prompts->asked.last().text == str("msgDeleteImage"), r.asked) << r.name;
        EXPECT_EQ(files(), r.after) << r.name << ": " << files().join(",").toStdString();
        if (r.older) {
            EXPECT_EQ(home.readFile("read/old.toc"), oldToc) << r.name;
            EXPECT_EQ(home.readFile("read/old.dat"), oldDat) << r.name;
        }
        EXPECT_EQ(w->txtStatus->text(), str("msgReadCancelled")) << r.name;
    }

    // A folder in the TOC image's place cannot be cleared away: cdrdao
    // refuses it, and nothing is offered for deletion.
    QDir().mkpath(d + "/x.toc");
    // The last row left a script that exits with 1. The working one is put back so that the
    // refusal below comes from the folder and from nothing else.
    home.scenario("cdrdao", "read-cd.sh", readCdScript());
    answers({1, d + "/x.toc", int(kv::vbYes)});
    prompts->asked.clear();
    reports.clear();
    w->menuItem("mnuReadCD")->trigger();
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(logText().contains("ERROR: File \"" + d + "/x.toc\" exists, will not overwrite."))
        << logText().toStdString();
    EXPECT_NE(prompts->asked.last().text, str("msgDeleteImage"));
    // The folder is still there, although the answers held a Yes that a deletion question could
    // have used.
    EXPECT_TRUE(QFileInfo(d + "/x.toc").isDir());
    EXPECT_EQ(w->txtStatus->text(), str("msgReadCancelled"));
}

// The image offered is the one written, whatever the name chosen.
TEST_F(Reading, OffersTheImageWritten)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    startPanel();
    home.scenario("cdrdao", "toc-info.sh", "exec '" + cdrdao.toUtf8() + "' \"$@\"\n");
    // A cue name does not make a cue sheet from an audio disc: it is written as .toc and .dat.
    // "mix.Toc" is written with a small ending, and the path offered must be that one and not the
    // one typed.
    const struct {
        const char *name;
        QByteArray probe;
        const char *chosen;
        QStringList after;
        const char *loaded;
    } rows[] = {
        {"audio disc, a cue name", kAudioProbe, "aud.cue", {"aud.dat", "aud.toc"}, "aud.toc"},
        {"a TOC name in mixed case", kProbe, "mix.Toc", {"mix.dat", "mix.toc"}, "mix.toc"},
    };
    for (const auto &r : rows) {
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        home.scenario("cdrdao", "read-toc.out", r.probe);
        // The TOC has to suit the disc, since the real cdrdao parses it when the image is loaded.
        home.scenario("cdrdao", "read-cd.sh", readCdScript(0, 0, true, r.probe == kAudioProbe));
        answers({1, d + "/" + r.chosen, int(kv::vbYes)});
        // Cleared for each row so that a path left by the one before cannot satisfy the check.
        w->strFilename.clear();
        w->menuItem("mnuReadCD")->trigger();
        EXPECT_EQ(files(), r.after) << r.name;
        EXPECT_TRUE(calls("toc2cue").isEmpty()) << r.name;
        EXPECT_EQ(w->strFilename, d + "/" + r.loaded) << r.name;
        // Sized by the real toc-info: 300 blocks.
        EXPECT_TRUE(w->txtStatus->text().startsWith(QString(r.loaded).toUpper() + " (1MB / "))
            << r.name << ": " << w->txtStatus->text().toStdString();
    }
}

TEST_F(Reading, FailedConversionOffersTheTocAndRunsBusy)
{
    startPanel();
    // toc2cue's first argument names its scenario.
    home.scenario("toc2cue", "disc.toc.rc", "1");
    // One second of running time gives the timer, which looks every 20 ms, ample chance to meet
    // the conversion while it is under way.
    home.scenario("toc2cue", "disc.toc.sleep", "1");
    // Loading the TOC asks cdrdao for its length, and this is the fake's answer.
    home.scenario("cdrdao", "toc-info.out", "disc.toc: 1 tracks, length 00:04:00, 300 blocks, 0 MB\n");
    bool busyInConversion = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Looks at the window from within the running read. Busy means that the write button has
        // turned into Cancel and the File menu is locked; the flag keeps the result of the latest
        // look during toc2cue.
        if (w->objDOS->isRunning() && w->objDOS->lastCommandLine().contains("toc2cue"))
            busyInConversion = w->cmdWrite->text() == str("msgCancel") && !w->menuItem("mnuFile")->isEnabled();
    });
    poll.start(20);
    answers({1, d + "/disc.cue", int(kv::vbYes)});
    w->menuItem("mnuReadCD")->trigger();
    EXPECT_TRUE(busyInConversion);
    // Without a sheet the TOC is the one file that describes disc.bin, so it must survive a failed
    // conversion, and it is then what gets loaded.
    EXPECT_EQ(files(), QStringList({"disc.bin", "disc.toc"}));
    EXPECT_FALSE(logText().contains("Copied toc file"));
    EXPECT_EQ(w->strFilename, d + "/disc.toc");
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));

    // Beside an older TOC of the name the TOC written is its own, and stays.
    home.writeFile("read/old.toc", "older");
    // The fake picks its scenario by the TOC's file name, so this failure takes effect only if the
    // read really used "old-1.toc".
    home.scenario("toc2cue", "old-1.toc.rc", "1");
    answers({1, d + "/old.cue", int(kv::vbYes)});
    w->menuItem("mnuReadCD")->trigger();
    // The two disc files are left from the first half of the test. The second read adds old.bin
    // and its own TOC and leaves old.toc alone.
    EXPECT_EQ(files(), QStringList({"disc.bin", "disc.toc", "old-1.toc", "old.bin", "old.toc"}));
    EXPECT_EQ(home.readFile("read/old.toc"), QByteArray("older"));
    EXPECT_EQ(w->strFilename, d + "/old-1.toc");
}

TEST_F(Reading, FailedOrCancelledReads)
{
    startPanel();
    // Exit 0 but no data file: not a read.
    home.scenario("cdrdao", "read-cd.sh", readCdScript(0, 0, false));
    // There is no third answer, so the deletion question goes without a Yes and the TOC stays in
    // the folder.
    answers({1, d + "/disc.toc"});
    w->ChangeCurrentMode("WRITE CD");
    w->menuItem("mnuReadCD")->trigger();
    EXPECT_EQ(w->txtStatus->text(), str("msgReadCancelled"));
    // The TOC it left is the read's own: offered for deletion (No).
    EXPECT_EQ(prompts->asked.size(), 3);
    EXPECT_EQ(prompts->asked.last().text, str("msgDeleteImage"));
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));

    // Exit 1 and a Cancel in the middle: the delete question, Yes deletes.
    for (const bool cancel : {false, true}) {
        // The TOC left by the read above would still hold the name. It is removed so that the new
        // read starts from a free one.
        QFile::remove(d + "/disc.toc");
        // For the cancel the script sleeps 30 seconds after writing its files. Returning within 15
        // then shows that the run was cut short and did not end by itself.
        home.scenario("cdrdao", "read-cd.sh", readCdScript(1, cancel ? 30 : 0));
        answers({1, d + "/disc.toc", int(kv::vbYes)});
        prompts->asked.clear();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Clicks only once read-cd is running, its data file exists and the button reads
            // Cancel, so the cancel falls in the middle of the read and not in the probe before
            // it. The timer then stops, so there is one click.
            if (w->objDOS->isRunning() && w->objDOS->lastCommandLine().contains("read-cd") &&
                QFileInfo::exists(d + "/disc.dat") && w->cmdWrite->text() == str("msgCancel")) {
                w->cmdWrite->click();
                poll.stop();
            }
        });
        if (cancel)
            poll.start(20);
        // A progress caption is planted by hand, because the checks below want the plain title
        // back in both the window and the tray.
        w->setWindowTitle("50% - kestrovane");
        QElapsedTimer timer;
        timer.start();
        w->menuItem("mnuReadCD")->trigger();
        EXPECT_LT(timer.elapsed(), 15000) << cancel;
        EXPECT_EQ(w->txtStatus->text(), str("msgReadCancelled")) << cancel;
        ASSERT_FALSE(prompts->asked.isEmpty());
        EXPECT_EQ(prompts->asked.last().text, str("msgDeleteImage")) << cancel;
        EXPECT_TRUE(files().isEmpty()) << files().join(",").toStdString();
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << cancel;
        EXPECT_EQ(w->windowTitle(), QString("kestrovane")) << cancel;
        EXPECT_EQ(w->cSysTray1()->TrayTip(), QString("kestrovane")) << cancel;
        EXPECT_TRUE(w->cmdWrite->isEnabled()) << cancel;
    }

    // A failed probe, a cancelled confirmation or save dialog: nothing read.
    for (const int step : {0, 1, 2}) {
        // Step 0 lets the probe fail, step 1 cancels the confirmation, and step 2 confirms but
        // returns an empty path from the save dialog.
        home.scenario("cdrdao", "read-toc.out", step == 0 ? QByteArray("no disc\n") : kProbe);
        answers(step == 1 ? QVariantList{int(kv::vbCancel)} : QVariantList{1, QString()});
        // The reads above are in the log as well, so it is emptied before checking that no read-cd
        // was started.
        home.clearFakeLog();
        w->menuItem("mnuReadCD")->trigger();
        EXPECT_EQ(w->txtStatus->text(), str("msgReadCancelled")) << step;
        EXPECT_TRUE(calls("read-cd").isEmpty()) << step;
    }
    // A DVD: refused before the probe.
    home.scenario("cdrdao", "drive-info.out", "Inserted Media: DVD-ROM\n");
    prompts->asked.clear();
    home.clearFakeLog();
    w->menuItem("mnuReadCD")->trigger();
    EXPECT_EQ(boxes(), QStringList{str("msgNoDVDRead")});
    EXPECT_TRUE(calls("read-toc").isEmpty());
}

TEST_F(Reading, ProgressThroughTheRouter)
{
    startPanel();
    // Set by hand, as no probe runs in this test. The percentages below are parts of these 289800
    // sectors.
    w->sglTOCSectors = 289800;
    w->lngReadSector = 0;
    w->ChangeCurrentMode("READ CD");
    w->logWindow()->clearText();
    w->txtStatus->setText("Waiting for device...");
    // Idle polls before a position change nothing.
    clockStep = 1000;
    w->objDOS_nullOutputs();
    EXPECT_EQ(w->txtStatus->text(), QString("Waiting for device..."));
    w->objDOS_ReceiveOutputs("00:02:00");
    // 2 seconds x 75 = sector 150. The line counts as progress and does not reach the log, which
    // the check after the status confirms.
    EXPECT_EQ(w->lngReadSector, 150);
    EXPECT_EQ(w->txtStatus->text(), QString("Cdrdao Reading Sector #150"));
    EXPECT_TRUE(w->logWindow()->isEmpty());
    for (const char *line : {"0:02:00", "00:02:00 ", "00.02.00", "ab:cd:ef"})
        w->objDOS_ReceiveOutputs(line);
    // Lines that only resemble a position go to the log unchanged, including the one with a blank
    // at its end.
    EXPECT_EQ(logText(), QString("0:02:00\r\n00:02:00 \r\n00.02.00\r\nab:cd:ef"));
    w->objDOS_ReceiveOutputs("32:12:00");
    // 32:12:00 is 1932 seconds, x 75 = sector 144900, half of 289800.
    EXPECT_EQ(w->windowTitle(), QString("50% - kestrovane"));
    EXPECT_EQ(w->cSysTray1()->TrayTip(), QString("50% - kestrovane"));
    EXPECT_EQ(w->ProgressBar1->value(), 50);
    // Within half a second only the position moves.
    clockStep = 100;
    w->objDOS_ReceiveOutputs("40:00:00");
    // 40 minutes are 2400 seconds, x 75 = 180000. The position is stored even while the throttle
    // holds the display, so the next refresh has the newest one to show.
    EXPECT_EQ(w->lngReadSector, 180000);
    EXPECT_EQ(w->txtStatus->text(), QString("Cdrdao Reading Sector #144900"));
    clockStep = 1000;
    // No new line has arrived. The idle event alone brings the display up to the stored position
    // once the half second is over.
    w->objDOS_nullOutputs();
    EXPECT_EQ(w->txtStatus->text(), QString("Cdrdao Reading Sector #180000"));
    w->objDOS_ReceiveOutputs("70:50:60");
    // 70:50:60 is 4250 x 75 + 60 = 318810, about 110% of the total, and the bar must stop at its
    // maximum.
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_EQ(w->ProgressBar1->maximum(), 100);
    // The sub-channel message: shown until the next refresh replaces it.
    clockStep = 100;
    w->objDOS_ReceiveOutputs("This drive does not support RW sub-channel reading.");
    // The message appears at once although the clock has moved just a little: the throttle limits
    // the position display, not messages.
    EXPECT_EQ(w->txtStatus->text(), str("msgNoRWRead"));
    // Other modes: the idle event does nothing.
    w->ChangeCurrentMode("WRITE CD");
    clockStep = 1000;
    w->objDOS_nullOutputs();
    EXPECT_EQ(w->txtStatus->text(), str("msgNoRWRead"));
}

TEST_F(Reading, TocIntoAFileWithCtrlShiftT)
{
    startPanel();
    // The output has no leadout row on purpose. This read writes a TOC file and is judged by its
    // exit code, so it must succeed without one.
    home.scenario("cdrdao", "read-toc.out", "Reading toc data...\n");
    // The path is the only answer, as this read shows no confirmation before its save dialog.
    answers({d + "/my"});
    w->ChangeCurrentMode("WRITE CD");
    // 84 is the T key and 3 stands for Ctrl and Shift together, the shortcut in the test's name.
    w->cmdWrite_KeyUp(84, 3);
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.last(), ext("cdrdao") + " read-toc --fast-toc  --device SPTI:2,0,0 --driver generic-mmc:0x0  "
                                               "--paranoia-mode 0 \"" + d + "/my\"");
    EXPECT_TRUE(w->txtStatus->text().startsWith(str("msgReadComplete") + " ")) << w->txtStatus->text().toStdString();
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    // The TOC written into a file does not count as a probe, so no disc size is set from it.
    EXPECT_EQ(w->sglTOCSize, 0.0);
    EXPECT_TRUE(w->cmdWrite->isEnabled());

    // Same answers and same output as before; the exit code alone turns the result into a
    // cancelled read.
    home.scenario("cdrdao", "read-toc.rc", "1");
    answers({d + "/my"});
    w->cmdWrite_KeyUp(84, 3);
    EXPECT_EQ(w->txtStatus->text(), str("msgReadCancelled"));

    // A DVD: refused before the dialog.
    home.scenario("cdrdao", "drive-info.out", "Inserted Media: DVD-RAM\n");
    prompts->asked.clear();
    w->cmdWrite_KeyUp(84, 3);
    EXPECT_EQ(boxes(), QStringList{str("msgNoDVDRead")});
    // The refusal is the one prompt, so the save dialog was not opened.
    EXPECT_EQ(prompts->asked.size(), 1);

    // No reader: asked after the dialog, the panel opened.
    home.scenario("cdrdao", "drive-info.out", "Inserted Media: CD-R\n");
    // Index -1 leaves the list without a selection, which stands for having no reader.
    w->cmbReaderDevice->setCurrentIndex(-1);
    answers({d + "/my"});
    prompts->asked.clear();
    w->cmdWrite_KeyUp(84, 3);
    EXPECT_EQ(boxes(), QStringList{str("msgSelectReader")});
    EXPECT_TRUE(w->menuChecked("mnuDeviceSettings"));
}
