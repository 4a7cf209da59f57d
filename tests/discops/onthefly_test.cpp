// Writing a data project on the fly and an ISO image to DVD: the readers of
// the preparatory runs, and the whole operation on a real main window in a
// program folder whose name holds a blank, a quote and a shell substitution,
// against fake drives and the real genisoimage, isoinfo and cdrdao.
#include "common/cdtime.h"
#include "common/numbers.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/frmISOSettings.h"
#include "discops/onthefly.h"
#include "discwindow.h"
#include "runner/DOSOutputs.h"
#include "runner/commandline.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <gtest/gtest.h>

using kv::str;

// These readers take captured console text and must tell a usable number from a missing or broken
// one, because the write goes on or stops by their answer.
TEST(OnTheFlyReaders, ProbeMsinfoAndExtents)
{
    // The number counts when "Blocks current:" follows it, and its leading digits are enough, so
    // "12x" gives 12. No digits, a minus sign or an overflow give 0, the same as no capacity at
    // all.
    const struct {
        const char *output;
        qint64 blocks;
    } probes[] = {
        {"\r\nBlocks total: 2298496 Blocks current: 2298496 Blocks remaining: 2298496", 2298496},
        {"Blocks total:    12x Blocks current: 1", 12},
        {"Blocks current: 5\r\nBlocks total: 7", 0}, // no "Blocks current:" after the total
        {"Blocks total: 7", 0},
        {"Blocks total: Blocks current: 5", 0},
        {"Blocks total: -7 Blocks current: 5", 0},
        {"Blocks total: 99999999999999999999 Blocks current: 5", 0},
        {"", 0},
    };
    for (const auto &p : probes)
        EXPECT_EQ(kv::dvdProbeBlocks(QString::fromLatin1(p.output)), p.blocks) << p.output;

    // The position must be the last line of the output: in the second row "12,345" is passed over
    // for the later "0,11702", and in the third an error line after a good pair makes it none.
    // Blanks around the pair are dropped, but it must be exactly two numbers with one comma.
    const struct {
        const char *output;
        const char *position; // nullptr: none
    } msinfos[] = {
        {"\r\nCdrdao version 1.2.4\r\n\r\n0,11702", "0,11702"},
        {"\r\n12,345 \r\n  0,11702  ", "0,11702"},
        {"\r\n0,11702\r\nERROR: Cannot setup device", nullptr},
        {"\r\nx,y", nullptr},
        {"\r\n0,", nullptr},
        {"\r\n,5", nullptr},
        {"\r\n0,1,2", nullptr},
        {"\r\n0;11702", nullptr},
        {"", nullptr},
    };
    for (const auto &m : msinfos) {
        const auto got = kv::msinfoPosition(QString::fromLatin1(m.output));
        // The two branches keep "no position" apart from a wrong one: a missing value where one is
        // expected shows up as "none" in the failure message.
        if (m.position)
            EXPECT_EQ(got.value_or("none"), QString(m.position)) << m.output;
        else
            EXPECT_FALSE(got) << m.output;
    }

    // The labelled line is what counts, so a bare "23434" alone gives none. Unlike the capacity
    // above, trailing letters spoil the number: "12ab" is no count. 4294967296 is one past 32 bits
    // and must come through whole.
    const struct {
        const char *output;
        qint64 extents; // -1: none
    } sizes[] = {
        // genisoimage without -quiet: the labelled line, then the bare count.
        {"\r\nI: -input-charset not specified\r\nTotal extents scheduled to be written = 23434\r\n23434", 23434},
        {"\r\nTotal extents scheduled to be written = 176", 176}, // the count ends the output
        {"\r\nTotal extents scheduled to be written = 4294967296\r\n", 4294967296LL},
        {"\r\n23434", -1},
        {"\r\nTotal extents scheduled to be written = \r\n", -1},
        {"\r\nTotal extents scheduled to be written = 12ab\r\n", -1},
        {"\r\nTotal extents scheduled to be written = 99999999999999999999\r\n", -1},
    };
    for (const auto &s : sizes) {
        const auto got = kv::printSizeExtents(QString::fromLatin1(s.output));
        // No count is mapped to -1, which no row uses as a real count, so a size of 0 could not
        // pass for a missing one.
        EXPECT_EQ(got.value_or(-1), s.extents) << s.output;
    }

    // Bytes are rounded up to whole sectors of 2048: 2048 bytes are 1 sector, 2049 are 2, and one
    // byte more than 2295104 sectors gives 2295105.
    for (const auto &[bytes, sectors] : std::initializer_list<std::pair<qint64, qint64>>{
             {0, 0}, {1, 1}, {2048, 1}, {2049, 2}, {4700372992LL, 2295104}, {2048LL * 2295104 + 1, 2295105}})
        EXPECT_EQ(kv::imageSectors(bytes), sectors) << bytes;
}

// The texts built for cdrdao, dvdrecord and the shell are compared whole, down to the blanks,
// because the other tests and the tools depend on their exact form.
TEST(OnTheFlyFiles, TocAndCommandLines)
{
    // A CD has 75 frames a second, one sector each: 23434 = 5 * 4500 + 12 * 75 + 34, hence
    // 05:12:34. The data file "-" is standard input, where the pipe delivers the image.
    EXPECT_EQ(kv::mkisofsTocText(false, 23434), QByteArray("CD_ROM\r\nTRACK MODE1\r\nDATAFILE \"-\" 05:12:34\r\n"));
    // Under 4 seconds the track is padded to them: cdrdao refuses a shorter one.
    EXPECT_EQ(kv::mkisofsTocText(true, 150),
              QByteArray("CD_ROM_XA\r\nTRACK MODE1\r\nDATAFILE \"-\" 00:02:00\r\nZERO 00:02:00\r\n"));
    // One frame short of the limit: 299 = 3 * 75 + 74 gives 00:03:74, and a ZERO of one frame
    // makes up the 300.
    EXPECT_EQ(kv::mkisofsTocText(false, 299),
              QByteArray("CD_ROM\r\nTRACK MODE1\r\nDATAFILE \"-\" 00:03:74\r\nZERO 00:00:01\r\n"));
    // Exactly 4 seconds needs no ZERO line.
    EXPECT_EQ(kv::mkisofsTocText(false, 300), QByteArray("CD_ROM\r\nTRACK MODE1\r\nDATAFILE \"-\" 00:04:00\r\n"));
    // Cut to 32 bits this count would be 0, so it has to throw instead of describing an empty
    // track.
    EXPECT_THROW(kv::mkisofsTocText(false, 1LL << 32), kv::ProgramError);

    // The probe names the program itself as the track to write. The first flag drops the transport
    // from the address; without it the second flag chooses between SPTI and ASPI.
    EXPECT_EQ(kv::dvdProbeCommand("/x/dvdrecord", false, true, "1,0,0"),
              QString("\"/x/dvdrecord\" dev=SPTI:1,0,0 -v -dao -dummy \"/x/dvdrecord\""));
    EXPECT_EQ(kv::dvdProbeCommand("/x/dvdrecord", false, false, "1,0,0"),
              QString("\"/x/dvdrecord\" dev=ASPI:1,0,0 -v -dao -dummy \"/x/dvdrecord\""));
    EXPECT_EQ(kv::dvdProbeCommand("/x/dvdrecord", true, true, "1,0,0"),
              QString("\"/x/dvdrecord\" dev=1,0,0 -v -dao -dummy \"/x/dvdrecord\""));
    // The first flag adds -M with the drive's address, which is the part of the drive text before
    // the colon: "1,0,0: W" gives 1,0,0. A text without a colon has no address to take, so the
    // last case throws.
    EXPECT_EQ(kv::multisessionArguments("0,11702", false, true, "1,0,0: W"), QString(" -C 0,11702"));
    EXPECT_EQ(kv::multisessionArguments("0,11702", true, false, "1,0,0: W"), QString(" -C 0,11702 -M ASPI:1,0,0"));
    EXPECT_THROW(kv::multisessionArguments("0,1", true, true, "no colon"), kv::ProgramError);
    // Two blanks before -quiet when there is no further session.
    EXPECT_EQ(kv::pipelineMkisofsHalf("/m", "", " -r"), QString("\"/m\"  -quiet  -r"));

    // Every word reaches the shell inert, an inner quote of a label included.
    const QString line = kv::pipelineShellLine("\"/p q/mkisofs\"  -quiet  -V \"a\"\"b $(touch x) 'c'\" -r",
                                               kv::dvdWriterHalf("/d/dvdrecord", " dev=SPTILOCK:1,0,0 -v", 7));
    // The doubled quote inside the label becomes one plain quote, and each apostrophe closes the
    // single quotes, follows escaped and opens them again. $(touch x) therefore stays text for the
    // shell. The writer's half ends with the size in sectors and "-" for standard input.
    EXPECT_EQ(line, QString("'/p q/mkisofs' '-quiet' '-V' 'a\"b $(touch x) '\\''c'\\''' '-r' | "
                            "'/d/dvdrecord' 'dev=SPTILOCK:1,0,0' '-v' '-tsize' '7s' '-'"));
    // A quote left open has no clear word boundary, so the line is refused rather than split by
    // guesswork.
    EXPECT_THROW(kv::pipelineShellLine("\"/m\" -V \"open", "\"/c\""), kv::ProgramError);
    EXPECT_EQ(kv::dvdImageCommand("/d/dvdrecord", " dev=1,0,0 -v", 2295104, "/i/a b.iso"),
              QString("\"/d/dvdrecord\" dev=1,0,0 -v -tsize=2295104s \"/i/a b.iso\""));
}

namespace {

// Reads a recorded tool output from the folder of fakes. A file that cannot be opened gives an
// empty array, so a wrong name shows up later as a tool that printed nothing.
QByteArray fakeFile(const QString &name)
{
    QFile f(QStringLiteral(KV_FAKES_DIR) + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One dvdrecord stand-in for every call: the probe (its track is dvdrecord
// itself) prints the capacity, says it starts and then waits to be killed;
// a write from standard input keeps what it read.
const QByteArray kDvdrecord =
    "for last; do :; done\n"
    "case $last in\n"
    "*/dvdrecord)\n"
    "  echo 'Blocks total: 2298496 Blocks current: 2298496 Blocks remaining: 2298496'\n"
    "  date +%s%3N > \"$FAKE_SCENARIO/started\"\n"
    "  echo 'Starting to write CD/DVD at speed 4.0 in dummy SAO mode for single session.'\n"
    "  exec sleep 30 ;;\n"
    "-) cat > \"$FAKE_SCENARIO/track.input\" ;;\n"
    "esac\n"
    "echo 'Fixating time:   12.000s'\n";

// A mkisofs stand-in (its first word after the options is the label DATA):
// -print-size answers from size.out / size.rc / size.sleep, a run for the
// pipeline writes 8 sectors of "d".
const QByteArray kMkisofs =
    "case \" $* \" in\n"
    "*' -print-size '*)\n"
    "  [ -e \"$FAKE_SCENARIO/size.out\" ] && cat \"$FAKE_SCENARIO/size.out\"\n"
    "  [ -e \"$FAKE_SCENARIO/size.sleep\" ] && sleep \"$(cat \"$FAKE_SCENARIO/size.sleep\")\"\n"
    "  exit \"$(cat \"$FAKE_SCENARIO/size.rc\" 2>/dev/null || echo 0)\" ;;\n"
    "esac\n"
    "head -c 16384 /dev/zero | tr '\\0' d\n";

// The fixture for whole write operations: a main window with fake tools whose answers are scenario
// files, and helpers to start a write, cancel it and look up which calls were made. The folder
// name has a blank, apostrophes and $(x), so any path that reaches a shell unquoted breaks a test.
struct OnTheFly : kvtest::DiscWindowTest {
    OnTheFly() : DiscWindowTest(QStringLiteral("kv fly 'q' $(x)-XXXXXX")) {}

    // The data project and ISO settings windows are reached through free functions and not owned
    // by the fixture, so they are unloaded here, before the base class takes down the rest.
    void TearDown() override
    {
        kv::unloadDataCDWindow();
        kv::unload_frmISOSettings();
        DiscWindowTest::TearDown();
    }
    // Sets the common starting point: a blank CD-R, SPTI and burn-proof ticked, the confirmation
    // box on, and each fake tool answering as if all goes well. A test then changes just the
    // answers it is about. It must run before any other helper that touches the panel.
    void startPanel()
    {
        start({"cdrdao", "mkisofs", "dvdrecord"});
        w->blnUseDriverTable = false;
        w->intCdrdaoVerbose = 2;
        addWriterRecord();
        listWriter();
        // The first list names the boxes under control, the second those left ticked. Command
        // lines compared later depend on this, for example SPTI in the drive's address.
        tickOnly({w->chkUseSPTI, w->chkBurnProof, w->ChkWriteDriverRaw, w->chkWriteCDText, w->chkMultiSession,
                  w->chkEject, w->chkOverburn, w->chkSimulate, w->chkForce},
                 {w->chkUseSPTI, w->chkBurnProof});
        chooseMaxSpeedAnd32Buffers();
        w->setMenuChecked("mnuConfirmWrite", true);
        media("CD-R");
        home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_blank_disc/disk-info.out"));
        // The position is the last line, as the msinfo reader wants it; the version line above it
        // must be skipped.
        home.scenario("cdrdao", "msinfo.out", "Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n\n"
                                              "0,11702\n");
        // Goes with write.input, from which tests read back what arrived on the fake cdrdao's
        // standard input.
        home.scenario("cdrdao", "write.saveinput", "");
        home.scenario("cdrdao", "write.out", "Writing finished successfully.\n");
        // Scenario scripts are found by the call's address word. The probe uses SPTI, ASPI or the
        // bare address and the write may use SPTILOCK, so one script is stored under all four.
        for (const char *key : {"dev=SPTI:1,0,0", "dev=ASPI:1,0,0", "dev=1,0,0", "dev=SPTILOCK:1,0,0"})
            home.scenario("dvdrecord", QString(key) + ".sh", kDvdrecord);
        // In a plain run that word is the label DATA. With -C for a further session it is the
        // position "0,11702", so the same script needs both names.
        for (const char *key : {"DATA", "0,11702"}) // the first word that is no option
            home.scenario("mkisofs", QString(key) + ".sh", kMkisofs);
    }
    // Swaps the media type and the speed list in a recorded drive report. If the recording no
    // longer held these exact texts, the replacements would change nothing and the drive would go
    // on reporting a CD-R.
    void media(const QByteArray &type)
    {
        QByteArray out = fakeFile("cdrdao_drives/drive-info@0,0,0.out");
        out.replace("Inserted Media: CD-R", "Inserted Media: " + type);
        out.replace("Available Write Speeds: 48x 40x 32x 24x 16x 8x 4x", "Available Write Speeds: MAX");
        home.scenario("cdrdao", "drive-info.out", out);
    }
    // A handed-over job for the fake mkisofs.
    void job(const QString &mode, qint64 extents)
    {
        // The label must stay DATA, since the fake mkisofs is chosen by it.
        w->isoCommand = " -r -V \"DATA\" \"" + home.path() + "/src\"";
        // The labelled line and then the bare count, as genisoimage prints them. The size is
        // merely announced: the fake pipeline run writes its 8 sectors whatever the number is.
        home.scenario("mkisofs", "size.out", "Total extents scheduled to be written = " +
                                                 QByteArray::number(extents) + "\n" + QByteArray::number(extents) + "\n");
        w->ChangeCurrentMode(mode);
    }
    // Runs one write and returns when it has ended. Boxes, status changes and logged calls of
    // earlier runs are cleared first, so that what a test checks afterwards belongs to this run
    // alone.
    void write()
    {
        prompts->asked.clear();
        changes.clear();
        home.clearFakeLog();
        w->cmdWrite_Click();
    }
    // Logged calls of one tool. The pattern is tied to the text right after the tool's name, so a
    // word further along needs a leading ".*", as in ".*-tsize".
    QStringList calls(const QString &tool, const QString &pattern = QString()) const
    {
        return home.fakeLog().filter(QRegularExpression("^" + tool + " " + pattern));
    }
    // Ticks an option box, and the writer's record keeps it over the drive refresh.
    void tick(QCheckBox *box)
    {
        box->setChecked(true);
        w->combineWriteOptions(false);
    }
    QString temp(const QString &name) const { return home.external() + "/TEMP/" + name; }
    // Escapes a path for use inside single quotes: it's becomes it'\''s. The caller adds the outer
    // quotes.
    static QString sh(QString path) { return path.replace("'", "'\\''"); }
    // Presses Cancel as soon as a call matching `pattern` shows in the log.
    void cancelWhen(const QString &pattern)
    {
        // Must be called before write(), which does not return until the operation ends; the timer
        // fires from the event loop that runs meanwhile. The window owns the timer.
        auto *timer = new QTimer(w.get());
        QObject::connect(timer, &QTimer::timeout, w.get(), [this, pattern, timer] {
            // All three must hold: a tool is running, the awaited call is in the log, and the
            // button reads Cancel. The same button starts a write at other times, so a press too
            // early or too late would do the opposite.
            if (w->objDOS->isRunning() && !home.fakeLog().filter(QRegularExpression(pattern)).isEmpty() &&
                w->cmdWrite->text() == str("msgCancel")) {
                w->cmdWrite->click();
                // One press is enough; left running, the timer could press again during a later
                // write of the same test.
                timer->stop();
            }
        });
        timer->start(20);
    }
    // No cdrdao write, no dvdrecord call with a size and no batch file. The DVD probe carries no
    // -tsize and so does not count as a write. A batch file from an earlier run would make this
    // false, so tests remove it first where one can exist.
    bool nothingWritten() const
    {
        return calls("cdrdao", "write").isEmpty() && calls("dvdrecord", ".*-tsize").isEmpty() &&
               !QFileInfo::exists(temp("command.bat"));
    }
};

} // namespace

// The whole path with the real genisoimage: a project is built in its window, handed to the main
// window and piped into the fake cdrdao, which keeps the bytes. The result is then checked with
// isoinfo and the real cdrdao.
TEST_F(OnTheFly, DataCdProjectWrittenThroughThePipeline)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    KV_REQUIRE_TOOL(isoinfo, "isoinfo");
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    // The fake has to go first, because QFile::link does not replace an existing file.
    QFile::remove(home.external() + "/mkisofs");
    ASSERT_TRUE(QFile::link(genisoimage, home.external() + "/mkisofs"));
    // Names with a blank, an apostrophe and $(x), plus a nested folder, test the quoting. The
    // 700000 bytes alone fill 342 sectors, which keeps the image above the 300 at which the TOC
    // needs no ZERO line.
    home.writeFile("X/readme.txt", "read me");
    home.writeFile("X/sub dir/it's $(x).txt", QByteArray(5000, 'a'));
    home.writeFile("X/sub dir/deeper/z.bin", QByteArray(700000, 'z'));
    w->bRockRidge = true;
    w->bUpperCase = false;

    // The project: X's contents, labelled with a shell substitution, handed over.
    kv::frmDataCD *data = kv::dataCDWindow();
    kv::frmISOSettings *iso = kv::isoSettingsWindow();
    iso->chkCompliantPVD->setChecked(false);
    iso->chkRockRidge->setChecked(true);
    // If a shell ever expanded the label, it would create a file "pwned", which is looked for
    // further down.
    iso->txtLabel->setText("$(touch pwned)");
    data->addFolderTree(home.path() + "/X", data->project.root()->Key, true, true);
    data->chkCreateISO->setChecked(false);
    data->mnuAutoWrite->setChecked(false);
    prompts->answers = {kv::vbOK};
    data->show();
    data->cmdBurn->click();
    ASSERT_EQ(w->currentMode, QString("DATA CD"));
    // The label must arrive still in its double quotes, or splitting the command would break it at
    // the blank.
    ASSERT_TRUE(w->isoCommand.contains("\"$(touch pwned)\"")) << w->isoCommand.toStdString();

    QByteArray out;
    // The size is asked from genisoimage directly with the same arguments, so the expected figures
    // do not come from the reader under test.
    QStringList sizeArgs{"-print-size"};
    sizeArgs << kv::splitCommandLine(w->isoCommand).arguments;
    ASSERT_EQ(kvtest::runProgram(genisoimage, sizeArgs, &out), 0) << out.toStdString();
    // The bare count is the last line, after any messages.
    const qint64 extents = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts).last().trimmed().toLongLong();
    ASSERT_GT(extents, 0);

    // A relative "touch pwned" would create its file in the working folder, so that is set to a
    // folder known to the test.
    QDir::setCurrent(home.path());
    write();
    EXPECT_EQ(boxes().value(0), QString("%1 MB to be written to disc (703 MB free).")
                                    .arg(kv::bytesToMB(extents * 2048)));
    EXPECT_TRUE(w->txtStatus->text().startsWith("Writing finished successfully after ")) << w->txtStatus->text().toStdString();

    // What cdrdao read from the pipe is the project's image.
    const QString input = home.external() + "/cdrdao.scenario/write.input";
    // The pipe must deliver exactly the announced size, since the TOC was written from that number
    // before the image existed.
    EXPECT_EQ(QFileInfo(input).size(), extents * 2048);
    ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-f", "-i", input}, &out), 0);
    QStringList listed = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    listed.sort();
    QStringList expected;
    QDirIterator it(home.path() + "/X", QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // Cutting the home path and the two characters "/X" leaves names such as "/readme.txt", the
    // form isoinfo -f lists. Both lists are sorted because their orders need not agree.
    while (it.hasNext())
        expected << it.next().mid(home.path().size() + 2);
    expected.sort();
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(kvtest::runProgram(isoinfo, {"-d", "-i", input}, &out), 0);
    // The line break is part of the match, so a longer or altered label fails.
    EXPECT_TRUE(out.contains("Volume id: $(touch pwned)\n")) << out.toStdString();
    // The places where an expanded label could have left its file: the home, program and TEMP
    // folders, and the working folder.
    for (const QString &folder : {home.path(), home.external(), temp(""), QDir::currentPath()})
        EXPECT_FALSE(QFileInfo::exists(folder + "/pwned")) << folder.toStdString();

    // The TOC cdrdao wrote from, and cdrdao's own reading of it.
    const QByteArray toc = home.readFile("external/TEMP/mkisofs.toc");
    // Above 300 sectors there is no padding, so the DATAFILE line is the last one.
    EXPECT_EQ(toc, "CD_ROM\r\nTRACK MODE1\r\nDATAFILE \"-\" " + kv::framesToMSF(qint32(extents)).toLatin1() + "\r\n");
    ASSERT_EQ(kvtest::runProgram(realCdrdao, {"toc-info", temp("mkisofs.toc")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(" " + QByteArray::number(extents) + " blocks")) << out.toStdString();

    // command.bat: the two halves, every word single-quoted.
    QString mkisofsWords;
    // The expected words are built from the project's own command, each in single quotes, because
    // its paths differ from run to run.
    for (const QString &a : kv::splitCommandLine(w->isoCommand).arguments)
        mkisofsWords += " '" + sh(a) + "'";
    const QString ext = sh(home.external());
    // The write locks the drive through SPTILOCK, whereas the probes and queries use plain SPTI.
    EXPECT_EQ(QString::fromUtf8(home.readFile("external/TEMP/command.bat")),
              "#!/bin/sh\n'" + ext + "/mkisofs' '-quiet'" + mkisofsWords + " | '" + ext +
                  "/cdrdao' 'write' '--device' 'SPTILOCK:1,0,0' '--driver' 'generic-mmc:0x0' '--reload' '-n' "
                  "'--buffers' '32' '-v' '2' '" + ext + "/TEMP/mkisofs.toc'\n");
    // What is run is the batch file, not the pipeline itself, and its path is quoted because of
    // the blanks.
    EXPECT_EQ(w->strPendingCommand, kv::quote(temp("command.bat")));
    EXPECT_EQ(w->currentMode, QString("DATA CD"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());
}

// A project of one small file stays under 300 sectors, so the padded TOC is put before the real
// cdrdao, both on its own and as the end of the pipeline.
TEST_F(OnTheFly, SmallDataCdProjectIsPaddedToFourSecondsForCdrdao)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    w->setMenuChecked("mnuConfirmWrite", false);
    QFile::remove(home.external() + "/mkisofs");
    ASSERT_TRUE(QFile::link(genisoimage, home.external() + "/mkisofs"));
    // Hands the write call on to the real program with its arguments untouched, so cdrdao itself
    // reads the TOC that was written.
    home.scenario("cdrdao", "write.sh", "exec '" + realCdrdao.toUtf8() + "' \"$@\"\n");
    home.writeFile("src/readme.txt", "read me");
    w->isoCommand = " -r -V \"DATA\" \"" + home.path() + "/src\"";
    w->ChangeCurrentMode("DATA CD");
    write();

    QByteArray out;
    ASSERT_EQ(kvtest::runProgram(genisoimage, {"-print-size", "-r", "-V", "DATA", home.path() + "/src"}, &out), 0);
    const qint32 extents = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts).last().trimmed().toInt();
    ASSERT_GT(extents, 0);
    // Guards the test's premise: from 300 sectors on there would be no ZERO line to check.
    ASSERT_LT(extents, 300);
    // Data and silence add up to 300 frames: an image of 180 sectors, for example, would get
    // 00:02:30 and a ZERO of 00:01:45.
    EXPECT_EQ(home.readFile("external/TEMP/mkisofs.toc"),
              "CD_ROM\r\nTRACK MODE1\r\nDATAFILE \"-\" " + kv::framesToMSF(extents).toLatin1() + "\r\nZERO " +
                  kv::framesToMSF(300 - extents).toLatin1() + "\r\n");
    ASSERT_EQ(kvtest::runProgram(realCdrdao, {"show-toc", temp("mkisofs.toc")}, &out), 0) << out.toStdString();
    // The real cdrdao must place the end at frame 300, which is the 4 seconds it asks for.
    EXPECT_TRUE(out.contains("END    00:04:00(   300)")) << out.toStdString();
    // cdrdao's write takes the TOC and stops only at the missing drive.
    const QString log = logText();
    EXPECT_TRUE(log.contains("ERROR: Unable to open SCSI device SPTILOCK:1,0,0")) << log.toStdString();
    EXPECT_FALSE(log.contains("inconsistent")) << log.toStdString();
    EXPECT_EQ(w->txtStatus->text(), QString("Could not setup device SPTILOCK:1,0,0."));
}

// A further session needs the disc's position from cdrdao msinfo, and both mkisofs runs must carry
// it, or the size asked for would belong to a different image than the one written.
TEST_F(OnTheFly, FurtherSessionCarriesTheDiscsPosition)
{
    startPanel();
    home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_drives/disk-info@0,0,0.out")); // appendable
    // Raw writing is ticked on purpose: the call below must leave it out, while the box itself
    // stays as the user set it.
    tick(w->ChkWriteDriverRaw);
    kv::isoSettingsWindow()->chkMulti->setChecked(true);
    kv::isoSettingsWindow()->chkImport->setChecked(true);
    job("DATA CD", 23434);
    write();
    const QStringList mkisofs = calls("mkisofs");
    ASSERT_EQ(mkisofs.size(), 2) << home.fakeLog().join("\n").toStdString();
    // The session options come right after -print-size here but before -quiet in the pipeline. -M
    // is there because importing is ticked as well.
    EXPECT_TRUE(mkisofs[0].startsWith("mkisofs -print-size -C 0,11702 -M SPTI:1,0,0 -r -V DATA ")) << mkisofs[0].toStdString();
    EXPECT_TRUE(mkisofs[1].startsWith("mkisofs -C 0,11702 -M SPTI:1,0,0 -quiet -r -V DATA ")) << mkisofs[1].toStdString();
    EXPECT_EQ(home.readFile("external/TEMP/mkisofs.toc"), "CD_ROM_XA\r\nTRACK MODE1\r\nDATAFILE \"-\" 05:12:34\r\n");
    const QStringList writes = calls("cdrdao", "write");
    ASSERT_EQ(writes.size(), 1);
    EXPECT_FALSE(writes[0].contains("raw")) << writes[0].toStdString();
    EXPECT_TRUE(w->ChkWriteDriverRaw->isChecked());
    // 8 sectors of 2048 bytes, the fake's fixed output, arrived through the pipe.
    EXPECT_EQ(home.readFile("external/cdrdao.scenario/write.input"), QByteArray(16384, 'd'));
    // 23434 * 2048 bytes are 45.8 MB, shown as 46.
    EXPECT_EQ(boxes().value(0), QString("46 MB to be written to disc (703 MB free)."));

    // A query that fails, or that ends with no position: no size query, no write.
    for (const auto &[out, rc] : std::initializer_list<std::pair<QByteArray, QByteArray>>{
             {"0,11702\n", "1"}, {"x,y\n", "0"}}) {
        home.scenario("cdrdao", "msinfo.out", out);
        home.scenario("cdrdao", "msinfo.rc", rc);
        write();
        EXPECT_EQ(calls("mkisofs").size(), 0) << out.toStdString();
        EXPECT_TRUE(calls("cdrdao", "write").isEmpty());
        EXPECT_EQ(w->txtStatus->text(), str("msgErrorsLogged"));
    }
    kv::isoSettingsWindow()->chkMulti->setChecked(false);
    kv::isoSettingsWindow()->chkImport->setChecked(false);
}

// Covers an image below one megabyte, then the answers to the size query that must stop the write
// although the disc itself is fine.
TEST_F(OnTheFly, SmallImagesAndWhatMkisofsMaySay)
{
    startPanel();
    // MultiSession on the option panel: the disc must still be blank, the TOC says XA.
    tick(w->chkMultiSession);
    job("DATA CD", 150);
    write();
    // 150 sectors are about 0.3 MB, which the box rounds to 0.
    EXPECT_EQ(boxes().value(0), QString("0 MB to be written to disc (703 MB free)."));
    int maximum = -1;
    // Finds the progress maximum set along with the waiting text. It has to be 1 even though the
    // size rounds to 0 MB; the initial -1 would show that the text never came.
    for (const auto &c : changes)
        if (c.text == str("msgWaitingInit"))
            maximum = c.maximum;
    EXPECT_EQ(maximum, 1);
    EXPECT_TRUE(home.readFile("external/TEMP/mkisofs.toc").startsWith("CD_ROM_XA\r\n"));
    const QString bat = QString::fromUtf8(home.readFile("external/TEMP/command.bat"));
    EXPECT_TRUE(bat.contains("'-quiet' '-r' '-V' 'DATA'")) << bat.toStdString();
    EXPECT_TRUE(bat.contains("'--multi'")) << bat.toStdString();

    // A failing size query: its messages fill the log window, nothing is written.
    home.scenario("mkisofs", "size.out", home.external().toUtf8() + "/mkisofs: No such file or directory.\n");
    // The exit code is set apart from the text, so each case below states both what mkisofs prints
    // and how it ends.
    home.scenario("mkisofs", "size.rc", "1");
    // The successful write above left its batch file, which would make nothingWritten() fail.
    QFile::remove(temp("command.bat"));
    write();
    EXPECT_EQ(w->txtStatus->text(), str("msgFileCheckFail"));
    // The tool's own path in front of the message is removed before it is logged.
    EXPECT_EQ(logText(), QString("No such file or directory."));
    EXPECT_TRUE(nothingWritten());
    // mkisofs would leave a file out: the line names it, nothing is written.
    for (const QByteArray &tool : {QByteArray("genisoimage"), home.external().toUtf8() + "/mkisofs"}) {
        // Exit code 0 and a valid count follow the warning, so the warning line alone has to stop
        // the write.
        home.scenario("mkisofs", "size.out", tool + ": Permission denied. File /x/secret.txt is not readable - "
                                                    "ignoring\nTotal extents scheduled to be written = 150\n");
        home.scenario("mkisofs", "size.rc", "0");
        write();
        // The path of the mkisofs that was called is cut off the front, while the plain name
        // "genisoimage: " stays.
        EXPECT_EQ(w->txtStatus->text(), (tool == "genisoimage" ? "genisoimage: " : "") +
                                            QString("Permission denied. File /x/secret.txt is not readable - ignoring"));
        EXPECT_TRUE(nothingWritten());
    }
    // A count that is no whole number reads as none.
    home.scenario("mkisofs", "size.out", "Total extents scheduled to be written = 1.5e3\n");
    // Back to exit code 0, so the unusable count is the sole reason for the refusal.
    home.scenario("mkisofs", "size.rc", "0");
    write();
    EXPECT_EQ(w->txtStatus->text(), str("msgFileCheckFail"));
    EXPECT_TRUE(nothingWritten());
}

// The disc's state must fit the request, and each refusal has to come before the first costly
// step: no msinfo, no size query, no batch file.
TEST_F(OnTheFly, DiscRefusals)
{
    startPanel();
    job("DATA CD", 100);
    // Asks for a further session while the disc is still the blank one of startPanel().
    kv::isoSettingsWindow()->chkMulti->setChecked(true);
    write();
    EXPECT_EQ(boxes(), QStringList{str("msgNotAppendable")});
    EXPECT_EQ(w->txtStatus->text(), QString("Write Operation Cancelled."));
    EXPECT_TRUE(calls("cdrdao", "msinfo").isEmpty());
    EXPECT_TRUE(nothingWritten());
    kv::isoSettingsWindow()->chkMulti->setChecked(false);

    // The reverse: the disc is now appendable, but no further session is asked for, so a blank one
    // is required.
    home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_drives/disk-info@0,0,0.out"));
    write();
    EXPECT_EQ(boxes(), QStringList{str("msgNotBlank")});
    EXPECT_EQ(w->txtStatus->text(), str("msgWriteCancelled"));
    EXPECT_TRUE(calls("mkisofs").isEmpty());
    EXPECT_TRUE(nothingWritten());

    // ProDVD cannot go through SPTI: refused before anything runs.
    media("DVD-R");
    job("DATA DVD", 100);
    // SPTI is still ticked from startPanel(), which is the combination refused here.
    w->blnUseProDVD = true;
    write();
    EXPECT_EQ(boxes(), QStringList{str("msgProDVDASPI")});
    // A plain warning with no choice to make, unlike the box for an ISO image, which has OK and
    // Cancel.
    EXPECT_EQ(prompts->asked.value(0).buttons, kv::vbExclamation);
    EXPECT_TRUE(calls("dvdrecord").isEmpty());
    EXPECT_TRUE(calls("mkisofs").isEmpty());
    EXPECT_EQ(w->currentMode, QString("DATA DVD"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());
}

// A data project on DVD makes two dvdrecord calls: a dummy probe that yields the capacity and is
// stopped early, then the write fed by mkisofs through the pipe. cdrdao's TOC has no part in it.
TEST_F(OnTheFly, DataDvdProbesThenPipesIntoDvdrecord)
{
    startPanel();
    media("DVD-R");
    job("DATA DVD", 23434);
    qint64 probeEnded = 0;
    // The change to the scanning text marks the moment the operation has moved on from the probe.
    QObject::connect(w->txtStatus, &QLineEdit::textChanged, w.get(), [&](const QString &t) {
        if (t == str("msgScanningFiles"))
            probeEnded = QDateTime::currentMSecsSinceEpoch();
    });
    write();
    const QStringList dvd = calls("dvdrecord");
    ASSERT_EQ(dvd.size(), 2) << home.fakeLog().join("\n").toStdString();
    EXPECT_EQ(dvd[0], "dvdrecord dev=SPTI:1,0,0 -v -dao -dummy \"" + home.external() + "/dvdrecord\"");
    // The fake notes its time in milliseconds just before it announces the write start and then
    // sleeps for 30 seconds. A gap under one second therefore shows that the probe was stopped at
    // that line and not waited for.
    const qint64 started = home.readFile("external/dvdrecord.scenario/started").trimmed().toLongLong();
    EXPECT_GT(started, 0);
    EXPECT_LT(probeEnded - started, 1000) << "the probe is stopped at its write start";
    // The free space comes from the probe: 2298496 sectors of 2048 bytes are 4489 MB.
    EXPECT_EQ(boxes().value(0), QString("46 MB to be written to disc (4489 MB free)."));
    EXPECT_FALSE(QFileInfo::exists(temp("mkisofs.toc")));
    const QString bat = QString::fromUtf8(home.readFile("external/TEMP/command.bat"));
    EXPECT_TRUE(bat.endsWith("'-dao' '-gracetime=0' '-tsize' '23434s' '-'\n")) << bat.toStdString();
    // The track was read from standard input, so both halves of the pipe ran.
    EXPECT_EQ(home.readFile("external/dvdrecord.scenario/track.input"), QByteArray(16384, 'd'));
    EXPECT_TRUE(w->blnOperationSuccess);

    // ProDVD over ASPI: the bare address in the probe and the write.
    {
        // The box is unticked with its signals held back, so no handler reacts to the change.
        const QSignalBlocker quiet(w->chkUseSPTI);
        w->chkUseSPTI->setChecked(false);
    }
    w->blnUseProDVD = true;
    write();
    const QStringList pro = calls("dvdrecord");
    ASSERT_EQ(pro.size(), 2);
    EXPECT_EQ(pro[0], "dvdrecord dev=1,0,0 -v -dao -dummy \"" + home.external() + "/dvdrecord\"");
    // With ProDVD the write also uses the bare address, with no SPTILOCK in front.
    EXPECT_TRUE(pro[1].startsWith("dvdrecord dev=1,0,0 driveropts=burnfree -v ")) << pro[1].toStdString();
}

// Each preparatory run in turn is made to hang and is then cancelled from the button. No later
// step may start, no box may open, and the panel must be ready for another try.
TEST_F(OnTheFly, CancelDuringAnyPreparatoryRunWritesNothing)
{
    startPanel();
    home.scenario("cdrdao", "disk-info.sleep", "30");
    home.scenario("cdrdao", "msinfo.sleep", "30");
    home.scenario("mkisofs", "size.sleep", "30");
    // Replaces the usual script for the probe with one that prints nothing, so cancelling is what
    // ends it.
    home.scenario("dvdrecord", "dev=SPTI:1,0,0.sh", "sleep 30\n");
    // The rows follow the order of the runs within an operation. "running" is the logged call at
    // which Cancel is pressed, and the later hangs are reached because the earlier runs answer.
    const struct {
        const char *mode;
        bool addNewSession;
        const char *running;
    } runs[] = {
        {"DATA CD", false, "^cdrdao disk-info"},
        {"DATA CD", true, "^cdrdao msinfo"},
        {"DATA CD", false, "^mkisofs -print-size"},
        {"DATA DVD", false, "^dvdrecord dev="},
    };
    for (const auto &r : runs) {
        const bool dvd = QString(r.mode) == "DATA DVD";
        media(dvd ? "DVD-R" : "CD-R");
        // A further session gets past the disc check with an appendable disc; the other rows need
        // a blank one.
        home.scenario("cdrdao", "disk-info.out",
                      fakeFile(r.addNewSession ? "cdrdao_drives/disk-info@0,0,0.out" : "cdrdao_blank_disc/disk-info.out"));
        // After the first row disk-info must answer at once, or the operation would hang there and
        // not at the run being tested. The file stays gone for the rows that follow.
        if (QString(r.running) != "^cdrdao disk-info")
            QFile::remove(home.external() + "/cdrdao.scenario/disk-info.sleep");
        kv::isoSettingsWindow()->chkMulti->setChecked(r.addNewSession);
        job(r.mode, 100);
        QFile::remove(temp("command.bat"));
        cancelWhen(r.running);
        QElapsedTimer timer;
        timer.start();
        write();
        // The fakes sleep for 30 seconds, so ending within 15 shows that the run was stopped and
        // not waited out.
        EXPECT_LT(timer.elapsed(), 15000) << r.running;
        EXPECT_EQ(w->txtStatus->text(), QString("Write Operation Cancelled.")) << r.running;
        EXPECT_TRUE(nothingWritten()) << r.running;
        EXPECT_TRUE(boxes().isEmpty()) << r.running << boxes().join("|").toStdString();
        EXPECT_EQ(w->currentMode, QString(r.mode));
        EXPECT_TRUE(w->cmdWrite->isEnabled());
    }
    kv::isoSettingsWindow()->chkMulti->setChecked(false);
}

namespace {
// Adds an ISO image of nearly DVD size to the fixture. The file is 2295104 sectors long, a little
// under the capacity the probe reports, and its name has a blank and $(x) to test the quoting.
struct DvdImage : OnTheFly {
    QString iso;
    void SetUp() override
    {
        OnTheFly::SetUp();
        startPanel();
        media("DVD-R");
        QDir().mkpath(home.path() + "/images");
        iso = home.path() + "/images/My $(x) image.iso";
        QFile f(iso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(4700372992LL)); // sparse
    }
    // Loads the image by way of the command line. It leaves the window in WRITE CD mode, which the
    // write depends on, so a failure shows here first.
    void load()
    {
        w->i = "-i " + iso;
        w->parseCommand();
        ASSERT_EQ(w->currentMode, QString("WRITE CD"));
    }
};
} // namespace

// An existing image needs no mkisofs and no pipe: after the probe, dvdrecord gets the file and its
// sector count directly.
TEST_F(DvdImage, WrittenWithItsSectorCount)
{
    load();
    write();
    // 4700372992 bytes are 4482.6 MB, rounded to 4483, against the 4489 of the probe.
    EXPECT_EQ(boxes().value(0), QString("4483 MB to be written to disc (4489 MB free)."));
    const QStringList dvd = calls("dvdrecord");
    ASSERT_EQ(dvd.size(), 2) << home.fakeLog().join("\n").toStdString();
    EXPECT_EQ(dvd[0], "dvdrecord dev=SPTI:1,0,0 -v -dao -dummy \"" + home.external() + "/dvdrecord\"");
    // Here the pending command is the dvdrecord line itself, not a batch file as for a project.
    EXPECT_TRUE(w->strPendingCommand.endsWith(" -gracetime=0 -tsize=2295104s \"" + iso + "\""))
        << w->strPendingCommand.toStdString();
    EXPECT_TRUE(dvd[1].endsWith(" -tsize=2295104s \"" + iso + "\"")) << dvd[1].toStdString();
    // The image's folder is the tool's working folder.
    EXPECT_EQ(home.readFile("external/fake.cwd").trimmed().split('\n').last(), (home.path() + "/images").toUtf8());
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());

    // A part sector counts whole.
    {
        QFile f(iso);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(2048LL * 1000 + 1));
    }
    // The image is loaded again because its length has changed since the first load.
    load();
    w->setMenuChecked("mnuConfirmWrite", false);
    write();
    EXPECT_TRUE(boxes().isEmpty());
    // 2048001 bytes are 1000 full sectors and one byte, so 1001 are announced. Rounding down would
    // cut off the end of the image.
    EXPECT_TRUE(w->strPendingCommand.contains(" -tsize=1001s \"")) << w->strPendingCommand.toStdString();
}

// Each of these ends after the probe, so one dvdrecord call is expected every time.
TEST_F(DvdImage, RefusalsAndCancel)
{
    // ProDVD with SPTI: the probe runs, then the warning; either button ends it.
    w->blnUseProDVD = true;
    load();
    // Both answers must give the same result: OK on the warning does not let the write go on.
    for (int answer : {kv::vbOK, kv::vbCancel}) {
        prompts->answers = {answer};
        write();
        EXPECT_EQ(boxes(), QStringList{str("msgProDVDASPI")});
        EXPECT_EQ(prompts->asked.value(0).buttons, kv::vbOKCancel + kv::vbExclamation);
        EXPECT_EQ(calls("dvdrecord").size(), 1) << "the probe alone";
    }
    // Otherwise the ProDVD warning would end the runs below before they reach their own case.
    w->blnUseProDVD = false;

    // Cancel in the confirmation box.
    prompts->answers = {kv::vbCancel};
    write();
    EXPECT_EQ(w->txtStatus->text(), str("msgWriteCancelled"));
    EXPECT_EQ(calls("dvdrecord").size(), 1);

    // Cancel during the probe.
    home.scenario("dvdrecord", "dev=SPTI:1,0,0.sh", "sleep 30\n");
    // Again a probe that hangs, so Cancel arrives while it is running.
    cancelWhen("^dvdrecord dev=SPTI");
    write();
    EXPECT_EQ(w->txtStatus->text(), QString("Write Operation Cancelled."));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(calls("dvdrecord").size(), 1);
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
}

// The closing times are printed after a failed write as well, so "Fixating time" cannot prove
// success. The same times are played once with errors and exit code 255, once without and with 0.
TEST_F(DvdImage, FailedWriteIsNoSuccessThoughWodimPrintsItsTimes)
{
    // wodim's own sequence when the drive fails near the end, exit code 255.
    const QByteArray failed = "Track 01: 3814 of 3815 MB written (fifo 100%) [buf  99%]   4.0x.\n"
                              "wodim: Input/output error. write_g1: scsi sendcmd: no error\n"
                              "write track data: error after 3814000000 bytes\n"
                              "A write error occured.\n"
                              "Please properly read the error message above.\n"
                              "Writing  time:  952.123s\n"
                              "Fixating...\n"
                              "Errno: 5 (Input/output error), close track/session scsi sendcmd: no error\n"
                              "Cannot fixate disk.\n"
                              "Fixating time:    0.016s\n";
    // The good output is the failed one without its error lines. "rror" matches both Error and
    // error. The progress line, the writing time and the two fixating lines remain, which the
    // count of 4 confirms.
    QByteArray good;
    for (const QByteArray &line : failed.split('\n'))
        if (!line.isEmpty() && !line.contains("rror") && !line.contains("Cannot"))
            good += line + "\n";
    ASSERT_EQ(good.count('\n'), 4);
    // The write (the probe keeps its own answer): write.txt, exit code write.code.
    home.scenario("dvdrecord", "dev=SPTILOCK:1,0,0.sh",
                  "cat \"$FAKE_SCENARIO/write.txt\"\nexit \"$(cat \"$FAKE_SCENARIO/write.code\")\"\n");
    const struct {
        const char *name;
        QByteArray out;
        const char *code;
        bool success;
    } runs[] = {{"failed", failed, "255", false}, {"good", good, "0", true}};
    for (const auto &r : runs) {
        home.scenario("dvdrecord", "write.txt", r.out);
        home.scenario("dvdrecord", "write.code", r.code);
        w->setMenuChecked("mnuConfirmWrite", true);
        prompts->asked.clear();
        home.clearFakeLog();
        // This option starts the write from within parseCommand(), so write() is not used, and the
        // boxes and the log had to be cleared by hand above.
        w->i = "-w " + iso;
        w->parseCommand();
        ASSERT_FALSE(calls("dvdrecord", ".*-tsize=2295104s").isEmpty())
            << r.name << home.fakeLog().join("\n").toStdString();
        const QString status = w->txtStatus->text();
        const QStringList shown = boxes();
        ASSERT_FALSE(shown.isEmpty()) << r.name;
        EXPECT_EQ(shown[0], QString("4483 MB to be written to disc (4489 MB free).")) << r.name;
        // Success opens a second box with the same text as the status line. After a failure the
        // confirmation stays the one box, and the status tells of the failure.
        if (r.success) {
            EXPECT_TRUE(status.startsWith("Writing finished successfully after ")) << status.toStdString();
            EXPECT_EQ(shown.mid(1), QStringList{status}) << r.name;
        } else {
            EXPECT_EQ(status, str("logWriteFailed"));
            EXPECT_EQ(shown.size(), 1) << shown.join("|").toStdString();
            EXPECT_TRUE(w->blnStatusSet);
        }
        // The error line has to be in the log for the failed run and absent for the good one;
        // comparing with != covers both.
        EXPECT_TRUE(logText().contains("A write error occured.") != r.success) << r.name;
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << r.name;
    }
}
