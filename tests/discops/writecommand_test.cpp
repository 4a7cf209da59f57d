// Loading an image by a command string and the Write command, on a real main
// window: fake drive and disc queries, and the real cdrdao where it sizes or
// reads what the program wrote.
#include "audiodisc/authoredToc.h"
#include "common/tocstrings.h"
#include "discops/commandbat.h"
#include "discops/imageload.h"
#include "discwindow.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

using kv::str;

namespace {

// Returns the permission bits together with setuid, setgid and sticky (mask 07777), or -1 when
// stat fails, so a missing file can never compare equal to an expected mode such as 0755.
int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Reads a canned tool answer from KV_FAKES_DIR. A file that can't be opened gives an empty array,
// so a mistyped name shows up later as a tool that answered nothing.
QByteArray fakeFile(const QString &name)
{
    QFile f(QStringLiteral(KV_FAKES_DIR) + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture for the tests that need a window. Each of them calls startPanel() before it uses w; the
// file helpers take paths relative to the test home and return absolute ones.
struct WriteCommand : kvtest::DiscWindowTest {
    QString img;

    // Brings the window to the state the expected command lines are built from: 32 buffers, cdrdao
    // verbosity 2, a listed writer and a blank CD-R. start() has to come first, since the later
    // lines work on w. A test that changes the disc or the media does so after this call.
    void startPanel()
    {
        start({"cdrdao", "mkisofs", "dvdrecord"});
        img = home.path() + "/images";
        QDir().mkpath(img);
        w->blnUseDriverTable = false;
        w->intCdrdaoVerbose = 2;
        addWriterRecord();
        w->cmbBuffers->setCurrentIndex(w->cmbBuffers->findText("32"));
        listWriter();
        tickOnly({w->chkUseSPTI, w->chkBurnProof, w->ChkWriteDriverRaw, w->chkWriteCDText, w->chkMultiSession,
                  w->chkEject, w->chkOverburn, w->chkSimulate, w->chkForce},
                 {w->chkUseSPTI, w->chkBurnProof});
        chooseMaxSpeedAnd32Buffers();
        media("CD-R");
        // The disc starts out blank. A test for an appendable disc replaces this same scenario
        // file.
        home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_blank_disc/disk-info.out"));
        home.scenario("cdrdao", "write.out", "Writing finished successfully.\n");
    }
    // The drive query of a CD/DVD writer with `type` inserted.
    void media(const QByteArray &type)
    {
        QByteArray out = fakeFile("cdrdao_drives/drive-info@0,0,0.out");
        out.replace("Inserted Media: CD-R", "Inserted Media: " + type);
        out.replace("Available Write Speeds: 48x 40x 32x 24x 16x 8x 4x", "Available Write Speeds: MAX");
        home.scenario("cdrdao", "drive-info.out", out);
    }
    // toc-info answered by the real cdrdao.
    void realTocInfo(const QString &cdrdao)
    {
        home.scenario("cdrdao", "toc-info.sh", "exec '" + cdrdao.toUtf8() + "' \"$@\"\n");
    }
    QString put(const QString &relative, const QByteArray &bytes)
    {
        home.writeFile(relative, bytes);
        return home.path() + "/" + relative;
    }
    // A sparse file of `size` bytes.
    QString sparse(const QString &relative, qint64 size)
    {
        const QString path = home.path() + "/" + relative;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.resize(size);
        return path;
    }
    // Takes the route of a command string: the text is placed in w->i and then parsed. With "-w"
    // and the GUI enabled, the write has run by the time this returns.
    void load(const QString &command)
    {
        w->i = command;
        w->parseCommand();
    }
    // Picks the log lines whose second word is exactly the given subcommand. The closing group
    // demands a space or the line end, so "write" doesn't match a longer word that begins with it.
    QStringList calls(const QString &sub) const { return home.fakeLog().filter(QRegularExpression("^\\S+ " + sub + "( |$)")); }
    // The quoted path of the fake cdrdao, in the form that opens a pending command.
    QString cdrdao() const { return kv::quote(home.external() + "/cdrdao"); }
    // Presses Cancel as soon as `sub` runs.
    void cancelDuring(const QString &sub)
    {
        auto *timer = new QTimer(w.get());
        QObject::connect(timer, &QTimer::timeout, w.get(), [this, sub, timer] {
            // All three conditions are needed. The log shows that the wanted run was reached,
            // isRunning() that it isn't over yet, and the caption that the button now means
            // Cancel; without that last check the click could start a write.
            if (w->objDOS->isRunning() && !calls(sub).isEmpty() && w->cmdWrite->text() == str("msgCancel")) {
                w->cmdWrite->click();
                timer->stop();
            }
        });
        timer->start(20);
    }
};

} // namespace

TEST(ImageLoadText, CommandsAndDisplay)
{
    // A bare path is treated as "-i": the option is put in front, and the path comes out without
    // its quotes.
    const kv::ImageCommand bare = kv::parseImageCommand("\"/a/My Disc.cue\"");
    EXPECT_EQ(bare.i, QString("-i \"/a/My Disc.cue\""));
    EXPECT_EQ(bare.path, QString("/a/My Disc.cue"));
    EXPECT_TRUE(bare.load);
    EXPECT_FALSE(bare.write);
    const kv::ImageCommand w = kv::parseImageCommand("-w /a/b.iso");
    EXPECT_TRUE(w.load && w.write);
    const kv::ImageCommand other = kv::parseImageCommand("-x");
    EXPECT_FALSE(other.load || other.write);

    kv::resetDefaultStrings();
    // The panel shows at most 20 characters of the name. With 20 letters before the extension the
    // cut leaves no dots, with 21 it adds them, and the 11 characters of "My Disc.cue" fit whole
    // with their extension.
    EXPECT_EQ(kv::imagePanelText("/a/abcdefghijklmnopqrst.iso"), QString("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(kv::imagePanelText("/a/abcdefghijklmnopqrstu.iso"), QString("ABCDEFGHIJKLMNOPQRST..."));
    EXPECT_EQ(kv::imagePanelText("/a/My Disc.cue"), QString("MY DISC.CUE"));
    // The status line allows 30 characters, so this name of 24 stays whole. Sizes are rounded to
    // the nearest megabyte: 1873920 bytes are about 1.79 MB and give 2.
    EXPECT_EQ(kv::imageStatusText("/a/abcdefghijklmnopqrst.iso", 1873920, 2048),
              QString("ABCDEFGHIJKLMNOPQRST.ISO (2MB / 2048)"));
    // One character over the limit of 30, extension not counted, brings the dots. The size is
    // exactly 1.5 MB, which rounds up to 2.
    EXPECT_EQ(kv::imageStatusText("/a/" + QString(31, 'x') + ".cue", 3 * 1048576 / 2, 2352),
              QString(30, 'X') + "... (2MB / 2352)");

    // Inside a TOC string a quote is escaped with a backslash, while a backslash itself is written
    // as its octal code \134. At 915 sectors the image is long enough to need no ZERO line.
    EXPECT_EQ(kv::isoAsTocText("/a/My \"b\\c\".iso", 915),
              QByteArray("CD_ROM\r\n\r\nTRACK MODE1\r\nDATAFILE \"/a/My \\\"b\\134c\\\".iso\"\r\n"));
    // cdrdao's shortest data track is 4 seconds: a shorter one is padded to it.
    for (const auto &[sectors, padding] : std::initializer_list<std::pair<qint64, QByteArray>>{
             {100, "ZERO 00:02:50\r\n"}, {299, "ZERO 00:00:01\r\n"}, {0, "ZERO 00:04:00\r\n"},
             {300, ""}, {1LL << 40, ""}, {-1, ""}})
        EXPECT_EQ(kv::isoAsTocText("/a/b.iso", sectors),
                  "CD_ROM\r\n\r\nTRACK MODE1\r\nDATAFILE \"/a/b.iso\"\r\n" + padding) << sectors;

    // Starts as true, so it is the second call, which turns it to false, that proves the function
    // writes the flag even when it refuses the job.
    bool toDVD = true;
    // The extension is compared without regard to case, and an ISO image turns a CD write into a
    // DVD one.
    EXPECT_TRUE(kv::mediaAcceptsJob("DVD-R", "WRITE CD", "/a/x.ISO", &toDVD));
    EXPECT_TRUE(toDVD);
    EXPECT_FALSE(kv::mediaAcceptsJob("DVD+RW", "WRITE CD", "/a/x.cue", &toDVD));
    EXPECT_FALSE(toDVD);
    EXPECT_FALSE(kv::mediaAcceptsJob("DVD-ROM", "AUDIO CD", "", &toDVD));
    EXPECT_TRUE(kv::mediaAcceptsJob("DVD-RW", "DATA DVD", "", &toDVD));
    EXPECT_FALSE(kv::mediaAcceptsJob("CD-R", "DATA DVD", "", &toDVD));
    EXPECT_TRUE(kv::mediaAcceptsJob("CD-RW", "COPY CD", "", &toDVD));
    // An empty media name is no ground for refusal, and neither is BD-R with a CUE image below:
    // only the combinations known to be wrong are turned down.
    EXPECT_TRUE(kv::mediaAcceptsJob("", "DATA DVD", "", &toDVD));
    EXPECT_TRUE(kv::mediaAcceptsJob("BD-R", "WRITE CD", "/a/x.cue", &toDVD));
}

TEST(CommandBat, ShellWordsAndMode)
{
    // A single quote can't be escaped inside single quotes, so the quoting is closed, an escaped
    // quote is added and the quoting is opened again.
    EXPECT_EQ(kv::shellQuote("it's"), QString("'it'\\''s'"));
    // A doubled quote inside a quoted word stands for one quote, and a run of spaces separates
    // words just once. $HOME ends up in single quotes, so the shell won't expand it.
    EXPECT_EQ(kv::shellCommand("\"/x/a b\" write  --v \"say \"\"hi\"\"\" $HOME"),
              QString("'/x/a b' 'write' '--v' 'say \"hi\"' '$HOME'"));
    // An unclosed quote raises an error, so no command with wrongly split words is produced.
    EXPECT_NE(kvtest::errorOf([] { kv::shellCommand("\"/x/a write"); }), 0);
    kvtest::TestHome home;
    const QString path = home.path() + "/command.bat";
    kv::writeCommandBat(path, {kv::shellCommand("\"/x/tool\" \"a'b\"")});
    EXPECT_EQ(home.readFile("command.bat"), QByteArray("#!/bin/sh\n'/x/tool' 'a'\\''b'\n"));
    EXPECT_EQ(fileMode(path), 0755);
    // The shell reads back each word as it was.
    KV_REQUIRE_TOOL(sh, "sh");
    const QString script = home.path() + "/echo.sh";
    // printf repeats its format for each argument, so every word comes back followed by a bar. Had
    // $x or the backquoted id been left open to the shell, the output would differ.
    kv::writeCommandBat(script, {kv::shellCommand("printf \"%s|\" \"a b\" \"it's\" \"$x\" \"`id`\"")});
    QByteArray out;
    ASSERT_EQ(kvtest::runProgram(sh, {script}, &out), 0);
    EXPECT_EQ(out, QByteArray("a b|it's|$x|`id`|"));
}

TEST_F(WriteCommand, LoadingShowsNameSizeAndMode)
{
    startPanel();
    const QString cue = put("images/My Disc.cue", "FILE \"My Disc.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n"
                                                  "    INDEX 01 00:00:00\r\n");
    // 681574400 bytes are exactly 650 MB. The sheet is only a few lines long, so the size shown
    // must come from the data file it names.
    sparse("images/My Disc.bin", 681574400);
    const QString iso = sparse("images/" + QString(21, 'x') + ".iso", 1873920);
    for (const QString &command : {"-i " + cue, "\"" + cue + "\"", QString("hand-over")}) {
        // Loading a missing image first clears the name and the display; otherwise the second and
        // third rounds would pass on what the round before had left.
        load("-i /nothing/here.cue");
        if (command == "hand-over")
            w->receiveCommand(cue);
        else
            load(command);
        EXPECT_EQ(w->strFilename, cue) << command.toStdString();
        EXPECT_EQ(w->sbStatusBar.text(1), QString("MY DISC.CUE")) << command.toStdString();
        EXPECT_EQ(w->txtStatus->text(), QString("MY DISC.CUE (650MB / 2352)")) << command.toStdString();
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << command.toStdString();
        EXPECT_EQ(w->currentFolder, img) << command.toStdString();
    }
    load("-i " + iso);
    EXPECT_EQ(w->sbStatusBar.text(1), QString(20, 'X') + "...");
    // The status line keeps this name of 25 characters whole, while the panel above has cut it to
    // 20.
    EXPECT_EQ(w->txtStatus->text(), QString(21, 'X') + ".ISO (2MB / 2048)");

    // An empty command leaves the image and its display alone.
    load("");
    EXPECT_EQ(w->strFilename, iso);
    EXPECT_EQ(w->txtStatus->text(), QString(21, 'X') + ".ISO (2MB / 2048)");

    // A missing path, and a folder, load nothing: no error report.
    for (const QString &path : {home.path() + "/gone.cue", img}) {
        load("-i " + cue);
        load("-i " + path);
        EXPECT_EQ(w->sbStatusBar.text(1), QString("NO IMAGE LOADED")) << path.toStdString();
        EXPECT_EQ(w->txtStatus->text(), QString("NO IMAGE LOADED")) << path.toStdString();
        EXPECT_EQ(w->currentMode, QString()) << path.toStdString();
        EXPECT_EQ(w->strFilename, QString()) << path.toStdString();
        EXPECT_EQ(w->currentFolder, QString()) << path.toStdString();
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_TRUE(calls("write").isEmpty());
}

TEST_F(WriteCommand, WriteCommandsFromTheCommandString)
{
    startPanel();
    // With this menu item on, the write first asks with the sizes, which would put a prompt in the
    // way of the automatic writes.
    w->setMenuChecked("mnuConfirmWrite", false);
    const QString iso = sparse("images/a.iso", 1873920);
    // Not yet at the end of start-up: the write waits for the activation.
    w->enableGUI = false;
    load("-w " + iso);
    EXPECT_TRUE(w->blnAutoWritePending);
    EXPECT_TRUE(calls("write").isEmpty());
    w->enableGUI = true;
    // The activation starts the pending write and clears the flag, so a later activation can't
    // write the disc a second time.
    w->Form_Activate();
    EXPECT_FALSE(w->blnAutoWritePending);
    EXPECT_EQ(calls("write").size(), 1);

    // Handed over to an idle window: written at once.
    w->receiveCommand("-w " + iso);
    EXPECT_EQ(calls("write").size(), 2);
    // "-i" to a window started with "-w": loaded, not written.
    w->commandLineArguments = {"-w", iso};
    w->receiveCommand("-i " + iso);
    EXPECT_EQ(calls("write").size(), 2);
    EXPECT_EQ(w->strFilename, iso);

    // During the disc status of a write, a hand-over is ignored.
    const QString other = sparse("images/b.iso", 1873920);
    // The disc query now lasts a second, so the hand-over fired after 300 ms arrives while the
    // write is still busy. The third write is therefore the one clicked here, and both the file
    // name and w->i stay with the first image.
    home.scenario("cdrdao", "disk-info.sleep", "1");
    QTimer::singleShot(300, w.get(), [&] { w->receiveCommand("-w " + other); });
    w->cmdWrite_Click();
    EXPECT_EQ(calls("write").size(), 3);
    EXPECT_EQ(w->strFilename, iso);
    EXPECT_EQ(w->i, "-i " + iso);
}

TEST_F(WriteCommand, TocImageAsTheToolsSeeIt)
{
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    realTocInfo(realCdrdao);
    // 1000 raw sectors of 2352 bytes make 2352000 bytes, the 2 MB in the question below.
    put("images/disc.bin", QByteArray(1000 * 2352, '\0'));
    const QString toc = put("images/disc.toc", "CD_ROM\r\n\r\nTRACK MODE1_RAW\r\nDATAFILE \"disc.bin\"\r\n");
    // Leaves a data TOC of an earlier job in place, so that its removal by the write can be seen
    // at the end.
    put("external/TEMP/mkisofs.toc", "old");
    ASSERT_EQ(w->strDataToc, home.path() + "/external/TEMP/mkisofs.toc");
    load("-i " + toc);
    ASSERT_EQ(w->currentMode, QString("WRITE CD"));
    QFile::remove(home.external() + "/fake.cwd");
    prompts->asked.clear();
    w->cmdWrite_Click();
    // Free space is counted in the image's own sector size: the same blank disc has 807 MB at 2352
    // bytes a sector and 703 MB at 2048, as the ISO test shows.
    EXPECT_EQ(boxes().value(0), QString("2 MB to be written to disc (807 MB free)."));
    // The double space after the driver is part of the pending command. It vanishes in
    // command.bat, where the command is split into words and each is quoted.
    const QString expected = cdrdao() + " write --device SPTILOCK:1,0,0 --driver generic-mmc:0x0  --reload -n "
                                        "--buffers 32 -v 2 \"" + img + "/disc.toc\"";
    EXPECT_EQ(w->strPendingCommand, expected);
    // The last folder recorded is the one that counts, since the drive and disc queries run before
    // the write.
    ASSERT_EQ(calls("write").size(), 1);
    // The write ran in the image's folder.
    EXPECT_EQ(home.readFile("external/fake.cwd").trimmed().split('\n').last(), img.toUtf8());
    EXPECT_EQ(home.readFile("external/TEMP/command.bat"),
              ("#!/bin/sh\n'" + home.external() + "/cdrdao' 'write' '--device' 'SPTILOCK:1,0,0' '--driver' "
               "'generic-mmc:0x0' '--reload' '-n' '--buffers' '32' '-v' '2' '" + img + "/disc.toc'\n").toUtf8());
    EXPECT_EQ(fileMode(home.path() + "/external/TEMP/command.bat"), 0755);
    EXPECT_FALSE(QFileInfo::exists(w->strDataToc));
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());
}

TEST_F(WriteCommand, AuthoredTocNamingQuotesAndBackslashes)
{
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    realTocInfo(realCdrdao);
    w->setMenuChecked("mnuConfirmWrite", false);
    w->enableGUI = true;
    const QString album = img + "/album";
    QDir().mkpath(album);

    // The TOC an audio compile hands over, with CD-Text, for the first
    // `rows` of four sources.
    kv::AudioProject project;
    project.strAlbumTitle = "Say \"hi\" \\ there";
    const QStringList names = {"a.wav", "q\"x.wav", "back\\slash.wav", "gone.wav"};
    for (const QString &name : names) {
        kv::AudioObjects t;
        t.FullPath = put("images/album/" + name, kvtest::silentWav(4));
        // 4000 ms match the four seconds of silence in the file, and four seconds is the shortest
        // track cdrdao takes.
        t.Millisecs = 4000;
        t.OrigLength = t.Length = t.Finish = "00:04:00";
        t.Start = t.Pause = "00:00:00";
        t.PregapType = kv::kGapPregap;
        t.Title = name;
        project.addTrack(t, true);
    }
    // Builds the text with a fresh writer on each call, so nothing carries over between the
    // three-row and the four-row TOC. begin() comes first, and each row, counted from 1, is listed
    // before it is added.
    const auto authored = [&](int rows) {
        kv::AuthoredTocWriter writer(project, true);
        writer.begin();
        for (int n = 1; n <= rows; ++n) {
            QString file;
            writer.listTrack(n);
            writer.addTrack(n, file);
        }
        return writer.tocText;
    };
    const QByteArray text = authored(3);
    ASSERT_TRUE(text.contains("FILE " + kv::quoteTocPath(album + "/q\"x.wav")));
    ASSERT_TRUE(text.contains("/back\\134slash.wav\""));
    const QString toc = put("images/album/authored.toc", text);
    QByteArray out;
    // The real tool has to accept the authored text before the loader sees it, so a failure
    // further down lies in the loading and not in the TOC.
    ASSERT_EQ(kvtest::runProgram(realCdrdao, {"toc-info", toc}, &out, album), 0) << out.toStdString();
    kvtest::addFuzzSeed("imagefiles", toc);

    // Loaded and written as it is: nothing asked, nothing found.
    load("-i " + toc);
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    // Three tracks of 4 seconds at 176400 bytes a second are 2116800 bytes, shown as 2 MB.
    EXPECT_EQ(w->txtStatus->text(), QString("AUTHORED.TOC (2MB / 2352)"));
    // The data file is the last source listed, with \134 already turned back into a backslash.
    EXPECT_EQ(w->strImageDataFile, album + "/back\\slash.wav");
    load("-w " + toc);
    EXPECT_EQ(calls("write").size(), 1);
    EXPECT_TRUE(w->strPendingCommand.endsWith(kv::quote(toc))) << w->strPendingCommand.toStdString();
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(home.readFile("images/album/authored.toc"), text);

    // A source gone since: named in the warning by its own name.
    const QByteArray withGone = authored(4);
    const QString goneToc = put("images/album/gone.toc", withGone);
    QFile::remove(album + "/gone.wav");
    load("-i " + goneToc);
    EXPECT_EQ(boxes(), QStringList{"gone.wav could not be found!"});
    EXPECT_EQ(home.readFile("images/album/gone.toc"), withGone);
    QFile::remove(goneToc);

    // Moved with its sources: the offer names them in the new folder, by the
    // same escapes, and cdrdao reads the mended TOC.
    const QString moved = img + "/moved";
    // The TOC holds absolute paths, so after the rename each of them points into a folder that no
    // longer exists.
    ASSERT_TRUE(QDir().rename(album, moved));
    prompts->asked.clear();
    // The answer must be queued before the load, because the question is asked while the load is
    // running.
    prompts->answers = {kv::vbYes};
    load("-i " + moved + "/authored.toc");
    EXPECT_EQ(boxes(), QStringList{"The following incompatibilities were found in toc file:\r\n\r\n"
                                   "Incorrect dat filename found in toc sheet.\r\n\r\n"
                                   "Would you like kestrovane to correct this toc file?"});
    const QByteArray mended = home.readFile("images/moved/authored.toc");
    // Just the folder part of each path may change; titles, times and escapes stay byte for byte.
    EXPECT_EQ(mended, QByteArray(text).replace(album.toUtf8() + '/', moved.toUtf8() + '/'));
    EXPECT_TRUE(mended.contains("FILE \"" + moved.toUtf8() + "/q\\\"x.wav\" 0"));
    EXPECT_TRUE(mended.contains("FILE \"" + moved.toUtf8() + "/back\\134slash.wav\" 0"));
    EXPECT_EQ(kvtest::runProgram(realCdrdao, {"toc-info", moved + "/authored.toc"}, &out, moved), 0)
        << out.toStdString();
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_EQ(w->strImageDataFile, moved + "/back\\slash.wav");
}

TEST_F(WriteCommand, IsoImageOnCdGoesThroughItsOwnToc)
{
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    const QString iso = sparse("images/My Image.iso", 1873920);
    load("-i " + iso);
    prompts->asked.clear();
    w->cmdWrite_Click();
    const QString tempToc = home.path() + "/external/TEMP/tempiso.toc";
    EXPECT_EQ(home.readFile("external/TEMP/tempiso.toc"),
              "CD_ROM\r\n\r\nTRACK MODE1\r\nDATAFILE \"" + iso.toUtf8() + "\"\r\n");
    QByteArray out;
    EXPECT_EQ(kvtest::runProgram(realCdrdao, {"toc-info", tempToc}, &out), 0);
    // 1873920 / 2048 is 915 blocks, which is 12 seconds and 15 frames.
    EXPECT_TRUE(out.contains("1 tracks, length 00:12:15, 915 blocks")) << out.toStdString();
    EXPECT_EQ(boxes().value(0), QString("2 MB to be written to disc (703 MB free)."));
    EXPECT_TRUE(w->strPendingCommand.endsWith(kv::quote(tempToc)));
    EXPECT_EQ(calls("write").size(), 1);
    // The temporary TOC stands in only for the duration of the write. Afterwards the ISO is the
    // loaded image again and the flag is down, so the next write starts from the ISO.
    EXPECT_EQ(w->strFilename, iso);
    EXPECT_FALSE(w->blnIsoAsToc);
}

TEST_F(WriteCommand, ShortIsoImageIsPaddedToFourSecondsForCdrdao)
{
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    home.scenario("cdrdao", "write.sh", "exec '" + realCdrdao.toUtf8() + "' \"$@\"\n");
    const QString tempToc = home.path() + "/external/TEMP/tempiso.toc";
    // Each row's sectors and padding add up to 300: 100 + 200, 299 + 1 and 300 + 0. That is why
    // the end position checked below is the same for all three.
    const struct {
        qint64 sectors;
        QByteArray padding;
    } images[] = {{100, "ZERO 00:02:50\r\n"}, {299, "ZERO 00:00:01\r\n"}, {300, ""}};
    for (const auto &image : images) {
        const QString iso = put("images/small.iso", QByteArray(image.sectors * 2048, '\0'));
        load("-w " + iso);
        EXPECT_EQ(home.readFile("external/TEMP/tempiso.toc"),
                  "CD_ROM\r\n\r\nTRACK MODE1\r\nDATAFILE \"" + iso.toUtf8() + "\"\r\n" + image.padding)
            << image.sectors;
        QByteArray out;
        EXPECT_EQ(kvtest::runProgram(realCdrdao, {"show-toc", tempToc}, &out), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("START  00:00:00(     0)")) << out.toStdString();
        EXPECT_TRUE(out.contains("END    00:04:00(   300)")) << out.toStdString();
        // cdrdao's own write takes the TOC and stops only at the missing drive.
        const QString log = logText();
        EXPECT_TRUE(log.contains("ERROR: Unable to open SCSI device SPTILOCK:1,0,0")) << log.toStdString();
        EXPECT_FALSE(log.contains("inconsistent")) << log.toStdString();
        EXPECT_FALSE(log.contains("shorter than 4 seconds")) << log.toStdString();
        EXPECT_EQ(w->strFilename, iso);
    }
}

TEST_F(WriteCommand, RealCdrdaoFindsARelativeBinInTheImagesFolder)
{
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    home.scenario("cdrdao", "write.sh", "exec '" + realCdrdao.toUtf8() + "' \"$@\"\n");
    put("images/disc.bin", QByteArray(300 * 2352, '\0'));
    const QString cue = put("images/disc.cue", "FILE \"disc.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n"
                                               "    INDEX 01 00:00:00\r\n");
    load("-i " + cue);
    // Changed after the load, so the relative name disc.bin can be found only if the write is
    // started in the image's folder and not in the program's current one.
    QDir::setCurrent("/");
    w->cmdWrite_Click();
    const QString log = logText();
    EXPECT_TRUE(log.contains("ERROR: Cannot setup device SPTILOCK:1,0,0.")) << log.toStdString();
    EXPECT_FALSE(log.contains("Cannot open data file")) << log.toStdString();
    // The tool's error line reaches the user reworded as a status text.
    EXPECT_EQ(w->txtStatus->text(), QString("Could not setup device SPTILOCK:1,0,0."));
}

TEST_F(WriteCommand, MediaDiscAndWriterRefusals)
{
    startPanel();
    const QString cue = put("images/a.cue", "FILE \"a.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n");
    put("images/a.bin", QByteArray(300 * 2352, '\0'));
    const QString iso = sparse("images/a.iso", 1873920);

    // A DVD and a CUE image: refused before the disc is asked.
    media("DVD-R");
    load("-i " + cue);
    prompts->asked.clear();
    // Drops the calls logged so far, so the empty disk-info list speaks for this click alone.
    home.clearFakeLog();
    w->cmdWrite_Click();
    EXPECT_EQ(boxes(), QStringList{str("msgWrongMediaType")});
    EXPECT_TRUE(calls("disk-info").isEmpty());
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));

    // A DVD and an ISO image: the DVD write, then the image's mode again.
    QString modeInDvdWrite;
    // The DVD mode holds only while the write runs and is put back afterwards, so it has to be
    // read in passing, when the waiting message appears in the status line.
    const auto watch = QObject::connect(w->txtStatus, &QLineEdit::textChanged, w.get(), [&](const QString &t) {
        if (t == str("msgWaitingInit"))
            modeInDvdWrite = w->currentMode;
    });
    load("-i " + iso);
    const bool confirm = w->menuChecked("mnuConfirmWrite");
    w->setMenuChecked("mnuConfirmWrite", false);
    w->cmdWrite_Click();
    w->setMenuChecked("mnuConfirmWrite", confirm);
    QObject::disconnect(watch);
    EXPECT_EQ(modeInDvdWrite, QString("WRITE DVD"));
    // 1873920 bytes are 915 sectors of 2048, the size handed to the DVD tool.
    EXPECT_FALSE(home.fakeLog().filter("-tsize=915s").isEmpty()) << home.fakeLog().join("\n").toStdString();
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));

    // An appendable disc: no image on it; the audio project's TOC is taken.
    media("CD-R");
    home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_drives/disk-info@0,0,0.out"));
    load("-i " + cue);
    prompts->asked.clear();
    home.clearFakeLog();
    w->cmdWrite_Click();
    EXPECT_EQ(boxes(), QStringList{str("msgNotBlank")});
    EXPECT_EQ(w->txtStatus->text(), str("msgWriteCancelled"));
    EXPECT_TRUE(calls("write").isEmpty());

    const QString authored = put("temp/authored.toc", "CD_DA\r\n\r\nTRACK AUDIO\r\nFILE \"t.wav\" 0\r\n");
    home.scenario("cdrdao", "toc-info.out", "authored.toc: 1 tracks, length 00:04:00, 300 blocks, 0 MB\n");
    // File name and mode are set directly, as loading the TOC as an image would put the window in
    // "WRITE CD" mode, which the appendable disc has just refused.
    w->strFilename = authored;
    w->ChangeCurrentMode("AUDIO CD");
    w->setMenuChecked("mnuConfirmWrite", false);
    prompts->asked.clear();
    w->cmdWrite_Click();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("|").toStdString();
    EXPECT_EQ(calls("write").size(), 1);
    // The size comes from the 300 blocks of the canned toc-info answer at 2352 bytes each, 705600
    // in all, not from the "0 MB" in the same line.
    EXPECT_EQ(w->sglImageSize, 300 * 2352);
    EXPECT_EQ(w->currentMode, QString("AUDIO CD"));

    // No writer: the message and the panel; the image stays loaded.
    load("-i " + cue);
    w->cmbWriterDevice->setCurrentIndex(-1);
    prompts->asked.clear();
    w->cmdWrite_Click();
    EXPECT_EQ(boxes(), QStringList{str("msgSelectWriter")});
    EXPECT_TRUE(w->frameReader->isVisibleTo(w.get()));
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_EQ(w->strFilename, cue);

    // No job: the image dialog, and no write after it.
    w->cmbWriterDevice->setCurrentIndex(0);
    w->ChangeCurrentMode("");
    // An empty file name is what the dialog gives when nothing is chosen, so the command ends
    // there.
    prompts->answers << QVariant(QString());
    prompts->asked.clear();
    w->cmdWrite_Click();
    ASSERT_FALSE(prompts->asked.isEmpty());
    EXPECT_EQ(prompts->asked[0].kind, QString("fileDialog"));
}

TEST_F(WriteCommand, CancelDuringAPreparatoryRunEndsTheCommand)
{
    startPanel();
    put("images/disc.bin", QByteArray(300 * 2352, '\0'));
    const QString toc = put("images/disc.toc", "CD_ROM\r\n\r\nTRACK MODE1_RAW\r\nDATAFILE \"disc.bin\"\r\n");
    home.scenario("cdrdao", "toc-info.out", "disc.toc: 1 tracks, length 00:04:00, 300 blocks, 0 MB\n");
    // One row for each query that precedes the write, with the status it must leave; a cancelled
    // disc query has a text of its own.
    const struct {
        const char *sub;
        QString status;
    } rows[] = {
        {"drive-info", str("msgWriteCancelled")},
        {"disk-info", str("msgOperationCancelled")},
        {"toc-info", str("msgWriteCancelled")},
    };
    for (const auto &r : rows) {
        load("-i " + toc); // sized before the sleep is set
        // The sleep of 30 seconds is twice the limit checked below, so the click can return in
        // time only if Cancel really ended the run.
        home.scenario("cdrdao", QString(r.sub) + ".sleep", "30");
        // Must come after the load and before the timer: a toc-info call left in the log by the
        // load would let the timer press Cancel during an earlier query.
        home.clearFakeLog();
        cancelDuring(r.sub);
        QElapsedTimer timer;
        timer.start();
        w->cmdWrite_Click();
        // Lifts the delay before the next round, whose load and earlier queries must run at full
        // speed.
        home.scenario("cdrdao", QString(r.sub) + ".sleep", "0");
        EXPECT_LT(timer.elapsed(), 15000) << r.sub;
        EXPECT_EQ(calls(r.sub).size(), 1) << r.sub << ": no retry after a Cancel";
        EXPECT_TRUE(calls("write").isEmpty()) << r.sub;
        EXPECT_EQ(w->txtStatus->text(), r.status) << r.sub;
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << r.sub;
        EXPECT_TRUE(w->cmdWrite->isEnabled()) << r.sub;
        EXPECT_EQ(w->cmdWrite->text(), w->strWriteCaption) << r.sub;
        // A drive query cut short gives no answer about the drive, and that must not cost the
        // device its standing as a writer.
        EXPECT_EQ(w->AllDevices.at(0).isWriter, QString("True")) << r.sub;
        EXPECT_TRUE(w->blnWriteCancelled) << r.sub;
    }
}
