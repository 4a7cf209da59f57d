// Tool output routing by mode and the write operation, on a real main window
// with fake tools, and with the real cdrdao, wodim and genisoimage where they
// can show the real lines.
#include "common/cdtime.h"
#include "common/frmErrorReport.h"
#include "discwindow.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

#include <csignal>

using kv::str;

namespace {

// Checks how the main window turns the output of a burning tool into log lines, status text,
// progress, sounds and message boxes. Fake tools play back an output and an exit code that run()
// lays down, and writeOperation() then carries the pending command through in the current mode.
// Other tests hand single lines straight to the receiving slot, or link a real tool under the name
// the window starts. What the window did is read back from recorded changes, prompts and reports.
// These records pile up, so a test with several runs clears them in between. In every test start()
// has to come before the window is used.
struct WriteOperation : kvtest::DiscWindowTest {
    // Runs `out` (exit code `rc`) as the pending command in `mode`.
    void run(const QString &mode, const QByteArray &out, int rc = 0)
    {
        // Output and exit code are both written anew for each run, so a second run in the same
        // test cannot inherit them from the first.
        home.scenario("cdrdao", "write.out", out);
        home.scenario("cdrdao", "write.rc", QByteArray::number(rc));
        // The mode has to stand before the operation starts, because it decides where the tool's
        // lines go. The command is passed through strPendingCommand, not as an argument.
        w->ChangeCurrentMode(mode);
        w->strPendingCommand = tool("cdrdao") + " write image.toc";
        w->writeOperation();
    }
    QString successText(qint64 seconds) const
    {
        return kv::replacePlaceholders(str("msgWriteSuccess"), kv::formatDuration(qint32(seconds)));
    }
    // The duration in the text comes from real time, so a short run may read as 0 or as 1 second.
    // Both are accepted; a run that took longer would not match.
    bool isSuccessText(const QString &text) const { return text == successText(0) || text == successText(1); }
};

} // namespace

// Gives each line directly to the receiving slot, without a process, so a row depends on nothing
// but its mode, its line and the state set up in the loop.
TEST_F(WriteOperation, ModeAndLineTable)
{
    start();
    kv::frmLog *log = w->logWindow();
    const QString ext = w->strCygwinExternal;
    // Marker written to the status line before each row. A row that expects it back proves the
    // line left the status alone, which an empty text could not tell from a cleared one.
    const QString none = "<unchanged>";
    // An empty log and a log holding one empty line both read as "". The flag `empty` separates
    // them: in mode "" an empty line is logged, in DATA DVD it is dropped.
    const struct {
        QString mode, line;
        QString shown;  // what the log window then holds; "" with `empty`
        bool empty;     // nothing reached the log window
        QString status; // the status line afterwards
        bool elapsed;   // panel 5 shows the elapsed time
        QStringList sounds;
    } rows[] = {
        {"HIDE ME", "Writing track 01 (mode MODE1/MODE1 )...", "", true, none, false, {}},
        {"DVD_SIZE", "Blocks total: 2298496", "", true, none, false, {}},
        {"DISC INFO", "WARNING: Unit not ready, still trying...", "WARNING: Unit not ready, still trying...", false,
         str("msgDriveNotReady"), false, {"DeviceFail"}},
        {"DISC INFO", "Using driver: generic-mmc (options 0x0000)", "", true, none, false, {}},
        {"SCANBUS", "Initializing...", "Initializing...", false, none, false, {}},
        {"RESET", "Initializing...", "", true, none, false, {}},
        {"READ TOC", "Track   Mode    Flags  Start", "Track   Mode    Flags  Start", false, none, false, {}},
        {"", "", "", false, none, false, {}},
        {"", "x if a simulation run was performed before. Reload the medium in this case.",
         "Media should be reloaded if a simulation was performed before.", false, none, false, {}},
        {"WRITE CD", "Wrote 3 of 650 MB (Buffer 100%).", "", true, "Wrote 3 of 650 MB (Buffer 99%)", true, {}},
        {"WRITE CD", "Writing track 01 (mode MODE1/MODE1 )...", "Writing track 01 (mode MODE1/MODE1 )...", false,
         "Writing Track 01...", true, {}},
        {"AUDIO CD", "Process can be aborted with QUIT signal (usually CTRL-\\).", "", true, none, true, {}},
        {"ERASE CD", "Blanking disk...", "Blanking disk...", false, "Blanking disc...", true, {}},
        {"COPY CD", "WARNING: Unit not ready, still trying...", "WARNING: Unit not ready, still trying...", false,
         "WARNING: Device not ready, still trying...", true, {"DeviceFail"}},
        {"DATA CD", ext.toUpper() + "/mkisofs: Error: a and b have the same Joliet name",
         "Error: a and b have the same Joliet name", false, "Error: a and b have the Duplicate file/folder name found",
         true, {}},
        {"DATA DVD", "", "", true, none, true, {}},
        {"WRITE DVD", "Track 01:    3 of 4482 MB written (fifo 100%) [buf  99%]   4.0x.", "", true,
         "Wrote 3 of 4482 MB (Buffer 99%)", true, {}},
        {"WRITE DVD", ext + "/dvdrecord: scsidev: 'SPTILOCK:1,0,0'", "", true, none, true, {}},
        {"WRITE DVD", "Initializing...", "", true, none, true, {}},
        // Modes compare exactly.
        {"write cd", "Writing track 01 (mode MODE1/MODE1 )...", "Writing track 01 (mode MODE1/MODE1 )...", false,
         none, false, {}},
    };
    for (const auto &r : rows) {
        log->clearText();
        w->ProgressBar1->setValue(0);
        // The parsers remember earlier lines, and progress is thinned out over time. With fresh
        // ones, a row's progress line counts as the first of its run.
        w->writeParser = kv::CdrdaoWriteParser();
        w->dvdParser = kv::DvdWriteParser();
        w->txtStatus->setText(none);
        // Marker for panel 5, like the one for the status line: any other text afterwards means
        // the elapsed time was written.
        w->sbStatusBar.setText(5, "P5");
        // Panel 5 can only change with a valid start time, so each row sets one. The check after
        // the loop takes it away again.
        w->dtmOperationStart = QDateTime::currentDateTime();
        prompts->asked.clear();
        w->ChangeCurrentMode(r.mode);
        w->objDOS_ReceiveOutputs(r.line);
        const std::string what = (r.mode + " | " + r.line).toStdString();
        EXPECT_EQ(log->isEmpty(), r.empty) << what;
        EXPECT_EQ(logText(), r.shown) << what;
        EXPECT_EQ(w->txtStatus->text(), r.status) << what;
        EXPECT_EQ(w->sbStatusBar.text(5) != "P5", r.elapsed) << what;
        EXPECT_EQ(sounds(), r.sounds) << what;
    }
    // Before any operation there is no start time: panel 5 stays.
    w->dtmOperationStart = QDateTime();
    w->ChangeCurrentMode("WRITE CD");
    w->objDOS_ReceiveOutputs("line");
    EXPECT_EQ(w->sbStatusBar.text(5), QString("P5"));
    // The idle event reaches nobody in the write modes.
    w->objDOS_nullOutputs();
}

TEST_F(WriteOperation, CdrdaoLinesReplayed)
{
    start();
    // Progress lines end in a bare carriage return, as on a terminal, and the others in a newline.
    // Both have to split into lines of their own.
    run("WRITE CD",
        "Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n"
        "Writing track 01 (mode MODE1/MODE1 )...\n"
        "Wrote 2 of 650 MB (Buffer 100%).\r"
        "Wrote 3 of 650 MB (Buffer 100%).\r"
        "Wrote 4 of 650 MB (Buffer 100%).\r"
        "Writing track 02 (mode AUDIO/AUDIO )...\n"
        "Wrote 650 of 650 MB (Buffer 99%).\n"
        "Writing finished successfully.\n",
        1);
    // Eight lines give five texts: the start text, track 01, 3 MB, 650 MB and the outcome. The
    // lines for 2 MB, 4 MB and track 02 leave no text of their own. The entries of `changes` are
    // read with the same indexes.
    const QStringList texts = statusTexts();
    ASSERT_EQ(texts.size(), 5) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], str("msgInitWrite"));
    EXPECT_EQ(texts[1], QString("Writing Track 01..."));
    EXPECT_EQ(changes[1].value, 0);
    EXPECT_EQ(texts[2], QString("Wrote 3 of 650 MB (Buffer 99%)"));
    // The bar counts megabytes, not percent: "3 of 650" sets the value 3 with the maximum 650.
    EXPECT_EQ(changes[2].value, 3);
    EXPECT_EQ(changes[2].maximum, 650);
    // The last megabyte shows although the clock stood still.
    EXPECT_EQ(texts[3], QString("Wrote 650 of 650 MB (Buffer 99%)"));
    EXPECT_EQ(changes[3].caption, QString("100% - kestrovane"));
    // Exit code 1, but the success line was there.
    EXPECT_TRUE(isSuccessText(texts[4])) << texts[4].toStdString();
    EXPECT_TRUE(w->blnOperationSuccess);
    // The one box repeats the final status text. This relies on write confirmation being on after
    // start(); with it off, the outcome table expects a sound instead.
    EXPECT_EQ(boxes(), QStringList{texts[4]});
    EXPECT_TRUE(sounds().isEmpty());
    // The log window gets no progress lines, and the lines it keeps are joined by CR LF, with none
    // after the last.
    EXPECT_EQ(logText(), QString("Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\r\n"
                                 "Writing track 01 (mode MODE1/MODE1 )...\r\n"
                                 "Writing track 02 (mode AUDIO/AUDIO )...\r\n"
                                 "Writing finished successfully."));
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    // The log file keeps every line as it came.
    w->commandLog->flush();
    const QByteArray file = home.readFile("external/TEMP/output.txt");
    EXPECT_TRUE(file.contains("Wrote 2 of 650 MB (Buffer 100%).\r\nWrote 3 of 650 MB")) << file.toStdString();

    // A run that printed nothing and exited 0 logged errors.
    changes.clear();
    prompts->asked.clear();
    run("WRITE CD", "", 0);
    EXPECT_EQ(w->txtStatus->text(), str("msgErrorsLogged"));
    EXPECT_EQ(boxes(), QStringList{str("msgErrorsLogged")});
}

// Fixes which signal wins. Cancelling beats everything, a failure line beats a later success line
// even with exit code 0, and a success line beats exit code 1. With neither line, the run counts
// as errors logged. Box or sound then follows from the outcome, the confirm setting and the mode:
// ERASE CD gives neither, while blanking in WRITE DVD does bring a box.
TEST_F(WriteOperation, OutcomeTable)
{
    start();
    w->cmbSpeed->addItem("Max");
    w->cmbSpeed->setCurrentIndex(0);
    // Read back rather than taken as "Max", since the first entry is the new one only if the list
    // was empty. Panel 5 is compared with this text after the runs.
    const QString speed = w->cmbSpeed->currentText();
    const QByteArray blank = "Blanking disk...\nBlanking time:  63 seconds\n";
    const struct {
        const char *name;
        QString mode;
        QByteArray out;
        int rc;
        bool cancelled, confirm;
        QString status; // "success" for the success text
        bool box, sound;
    } rows[] = {
        {"cancelled", "WRITE CD", "Writing finished successfully.\n", 0, true, true, str("msgWriteCancelled"), false,
         false},
        {"cancelled, no confirm", "WRITE CD", "Writing finished successfully.\n", 0, true, false,
         str("msgWriteCancelled"), false, true},
        {"failure", "WRITE CD", "ERROR: Inserted disk is not empty.\nWriting finished successfully.\n", 0, false,
         true, "ERROR: Inserted medium is not blank.", false, false},
        {"failure, no confirm", "WRITE CD", "ERROR: Inserted disk is not empty.\n", 1, false, false,
         "ERROR: Inserted medium is not blank.", false, true},
        {"success", "AUDIO CD", "Writing finished successfully.\n", 1, false, true, "success", true, false},
        {"success, no confirm", "DATA CD", "Writing finished successfully.\n", 0, false, false, "success", false,
         true},
        {"neither", "COPY CD", "Copying finished.\n", 0, false, true, str("msgErrorsLogged"), true, false},
        {"neither, no confirm", "WRITE CD", "", 0, false, false, str("msgErrorsLogged"), false, true},
        {"erase", "ERASE CD", blank, 0, false, true, "success", false, false},
        {"erase, no confirm", "ERASE CD", blank, 0, false, false, "success", false, false},
        {"erase failed", "ERASE CD", "Blanking failed\n", 1, false, true, str("msgErrorsLogged"), false, false},
        // wodim prints its closing times after a failure as well.
        {"DVD write failed", "WRITE DVD", "A write error occured.\nWriting  time:  952.123s\nFixating...\n"
         "Fixating time:    0.016s\n", 255, false, true, str("logWriteFailed"), false, false},
        {"data DVD not fixated, no confirm", "DATA DVD", "Writing  time:  952.123s\nFixating...\nCannot fixate disk.\n"
         "Fixating time:    0.016s\n", 255, false, false, str("logWriteFailed"), false, true},
        {"DVD erase", "WRITE DVD", "Blanking time:   63.000s\n", 0, false, true, "success", true, false},
        {"DVD erase refused", "WRITE DVD", "Error: this media does not support blanking, ignoring.\n"
         "Blanking time:    0.004s\n", 0, false, true, str("logWriteFailed"), false, false},
        {"DVD erase failed", "WRITE DVD", "Cannot blank disk, aborting.\nSome drives do not support all blank types.\n",
         255, false, true, str("logWriteFailed"), false, false},
    };
    for (const auto &r : rows) {
        w->setMenuChecked("mnuConfirmWrite", r.confirm);
        // Set before the run, so the cancelled rows rely on writeOperation() not clearing the flag
        // when it starts. Setting it in each row also keeps a cancelled row from reaching the next
        // one.
        w->blnWriteCancelled = r.cancelled;
        w->sbStatusBar.setText(5, "P5");
        prompts->asked.clear();
        changes.clear();
        run(r.mode, r.out, r.rc);
        const QString status = w->txtStatus->text();
        if (r.status == "success") {
            EXPECT_TRUE(isSuccessText(status)) << r.name << ": " << status.toStdString();
        } else {
            EXPECT_EQ(status, r.status) << r.name;
        }
        EXPECT_EQ(boxes().size(), r.box ? 1 : 0) << r.name;
        if (r.box) {
            EXPECT_EQ(boxes()[0], status) << r.name;
        }
        EXPECT_EQ(sounds(), r.sound ? QStringList{"SystemAsterisk"} : QStringList{}) << r.name;
        if (r.cancelled) {
            // A cancelled run leaves its elapsed time in panel 5, while the other outcomes put the
            // selected speed there. Only the beginning is compared, because the last digits depend
            // on how long the run took.
            EXPECT_TRUE(w->sbStatusBar.text(5).startsWith("00:0")) << r.name;
        } else {
            EXPECT_EQ(w->sbStatusBar.text(5), speed) << r.name;
        }
        // Afterwards the window is itself again.
        EXPECT_EQ(w->windowTitle(), QString("kestrovane")) << r.name;
        EXPECT_FALSE(w->showsBusyIcon()) << r.name;
        // QIcon has no equality operator. Copies of one icon share their cache key, so equal keys
        // mean the normal icon itself is back.
        EXPECT_EQ(w->windowIcon().cacheKey(), w->normalIcon().cacheKey()) << r.name;
        EXPECT_EQ(w->cSysTray1()->TrayIcon().cacheKey(), w->normalIcon().cacheKey()) << r.name;
        EXPECT_EQ(w->cSysTray1()->TrayTip(), QString("kestrovane")) << r.name;
        // The write button may stay disabled for another reason than the run: no writer device is
        // selected.
        EXPECT_TRUE(w->cmdWrite->isEnabled() || w->cmbWriterDevice->currentText().isEmpty()) << r.name;
        EXPECT_TRUE(w->closeButtonEnabled()) << r.name;
        EXPECT_FALSE(w->operationRunning()) << r.name;
        // During the run: busy icon from the start text on.
        ASSERT_FALSE(changes.isEmpty()) << r.name;
        EXPECT_EQ(changes[0].text, str("msgInitWrite")) << r.name;
    }
}

TEST_F(WriteOperation, ProgressInCaptionTrayAndIcon)
{
    start();
    clockStep = 1000; // every progress line is due
    const QByteArray out = "Wrote 7 of 100 MB (Buffer 100%).\rWrote 45 of 100 MB (Buffer 100%).\r";
    run("WRITE CD", out);
    ASSERT_GE(changes.size(), 3);
    // The percentage has at least two digits, so 7 of 100 MB reads "07%". Index 0 is the start
    // text, which puts the first progress line at index 1.
    EXPECT_EQ(changes[1].caption, QString("07% - kestrovane"));
    EXPECT_EQ(changes[1].trayTip, QString("07% - kestrovane"));
    EXPECT_EQ(changes[2].caption, QString("45% - kestrovane"));
    EXPECT_EQ(changes[2].trayTip, QString("45% - kestrovane"));
    // The busy icon came at the start; each progress text switches it.
    EXPECT_FALSE(changes[1].busyIcon);
    EXPECT_TRUE(changes[2].busyIcon);

    changes.clear();
    // With flashing off, progress texts no longer switch the icon, so the busy icon from the start
    // stays through both.
    w->blnFlashIcon = false;
    run("WRITE CD", out);
    EXPECT_TRUE(changes[1].busyIcon);
    EXPECT_TRUE(changes[2].busyIcon);

    // An erase keeps the caption.
    changes.clear();
    run("ERASE CD", out);
    ASSERT_GE(changes.size(), 3);
    EXPECT_EQ(changes[2].caption, QString("kestrovane"));
    EXPECT_EQ(changes[2].value, 45);
}

TEST_F(WriteOperation, RealCdrdaoWithoutADrive)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    start();
    // QFile::link() does not replace an existing file, so the fake has to go before the real tool
    // can take its name.
    QFile::remove(home.external() + "/cdrdao");
    ASSERT_TRUE(QFile::link(cdrdao, home.external() + "/cdrdao"));
    // 400 sectors of 2048 bytes make 819200 bytes, or about 5.3 seconds at 75 sectors a second.
    // That is above the four seconds a CD track must last, so the run can get as far as the
    // device.
    home.writeFile("image.iso", QByteArray(2048 * 400, '\0'));
    home.writeFile("image.toc", "CD_ROM\n\nTRACK MODE1\nDATAFILE \"" + (home.path() + "/image.iso").toUtf8() + "\"\n");
    w->ChangeCurrentMode("WRITE CD");
    w->strPendingCommand = tool("cdrdao") + " write --device SPTILOCK:1,0,0 --driver generic-mmc:0x0 " +
                           kv::quote(home.path() + "/image.toc");
    w->writeOperation();
    // The status shows the reworded error and still holds it when the run has ended, instead of
    // the general text about logged errors. The log window keeps the tool's own wording.
    EXPECT_EQ(w->txtStatus->text(), QString("Could not setup device SPTILOCK:1,0,0."));
    EXPECT_TRUE(w->blnStatusSet);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(logText().contains("ERROR: Cannot setup device SPTILOCK:1,0,0.")) << logText().toStdString();
}

TEST_F(WriteOperation, RealWodimLinesLoseTheirPrefix)
{
    KV_REQUIRE_TOOL(wodim, "wodim");
    start();
    const QString dvdrecord = home.external() + "/dvdrecord";
    // Nothing is removed first, because start() without a list puts no dvdrecord there; an
    // existing one would make the link fail.
    ASSERT_TRUE(QFile::link(wodim, dvdrecord));
    w->ChangeCurrentMode("WRITE DVD");
    // wodim begins its messages with the name it was started by, here the full path of the link.
    // The log window drops that prefix, while the log file keeps it.
    w->strPendingCommand = kv::quote(dvdrecord) + " dev=SPTILOCK:1,0,0";
    w->writeOperation();
    const QStringList lines = logText().split("\r\n");
    EXPECT_TRUE(lines.contains("No tracks specified. Need at least one.")) << logText().toStdString();
    w->commandLog->flush();
    EXPECT_TRUE(home.readFile("external/TEMP/output.txt")
                    .contains((dvdrecord + ": No tracks specified. Need at least one.\r\n").toUtf8()));
    // The message is neither a known failure nor a success line, so the run ends with the general
    // text.
    EXPECT_EQ(w->txtStatus->text(), str("msgErrorsLogged"));
}

TEST_F(WriteOperation, RealGenisoimageJolietClashIsAFailure)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    start();
    const QString mkisofs = home.external() + "/mkisofs";
    QFile::remove(mkisofs);
    ASSERT_TRUE(QFile::link(genisoimage, mkisofs));
    // Both file names have 71 characters and differ only in the last. Joliet names are cut to 64
    // characters here, which makes the two the same.
    const QString name(70, 'a');
    home.writeFile("project/" + name + "1", "1");
    home.writeFile("project/" + name + "2", "2");
    w->ChangeCurrentMode("DATA CD");
    w->strPendingCommand = kv::quote(mkisofs) + " -J -o /dev/null " + kv::quote(home.path() + "/project");
    w->writeOperation();
    EXPECT_TRUE(w->blnStatusSet);
    // The status also carries the names of the clashing files, so only the fixed part of the text
    // is looked for.
    EXPECT_TRUE(w->txtStatus->text().contains(str("msgDupeFileName"))) << w->txtStatus->text().toStdString();
    EXPECT_TRUE(boxes().isEmpty());
}

// In DVD_SIZE mode the line announcing the write must stop the tool together with the processes it
// started. The script leaves a sleeping child behind to show whether the kill reaches beyond the
// shell.
TEST_F(WriteOperation, SizeProbeStopsTheWholeGroupAtTheWriteStart)
{
    start({"cdrdao", "mkisofs", "dvdrecord"});
    const QString pidFile = home.external() + "/dvdrecord.scenario/child.pid";
    // The child's number is saved before the line that triggers the kill; in the other order the
    // file might never be written. The last echo is reached only if the script is not stopped.
    home.scenario("dvdrecord", "probe.sh",
                  "sleep 30 &\n"
                  "echo $! > \"$FAKE_SCENARIO/child.pid\"\n"
                  "echo 'Starting to write CD/DVD at speed 4.0 in real SAO mode for single session.'\n"
                  "sleep 30\n"
                  "echo 'Blocks total: 2298496'\n");
    w->logWindow()->clearText();
    w->ChangeCurrentMode("DVD_SIZE");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(w->commandExecute(tool("dvdrecord") + " probe"));
    // The script sleeps for 30 seconds by itself, so returning within 15 means it was stopped and
    // did not simply end.
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_TRUE(w->logWindow()->isEmpty());
    EXPECT_FALSE(w->objDOS->totalOutput().contains("Blocks total"));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString child = QString::fromLatin1(f.readAll()).trimmed();
    ASSERT_FALSE(child.isEmpty());
    // Gone, or a zombie waiting for a reaper.
    const auto gone = [&] {
        QFile stat("/proc/" + child + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray s = stat.readAll();
        // The process name stands in parentheses and may itself contain spaces or a ")", so the
        // search runs from the end. In "123 (sleep) Z 1" the bracket is at index 10 and the state
        // letter at 12. An empty read gives -1 and counts as not gone yet, so the next poll
        // decides.
        const qsizetype close = s.lastIndexOf(')');
        return close >= 0 && s.mid(close + 2, 1) == "Z";
    };
    // Signals take effect on their own time, so the state is polled for up to five seconds rather
    // than read once.
    EXPECT_TRUE(kvtest::waitUntil(gone, 5000));
}

TEST_F(WriteOperation, ToolsRunInTheExternalFolderOrTheOneGiven)
{
    start();
    home.writeFile("images/x", "");
    // The fake tools add one line with their working folder per run. Lines from before this point
    // would shift the indexes below.
    QFile::remove(home.external() + "/fake.cwd");
    w->commandExecute(tool("cdrdao") + " one");
    w->commandExecute(tool("cdrdao") + " two", home.path() + "/images");
    w->ChangeCurrentMode("WRITE CD");
    w->strPendingCommand = tool("cdrdao") + " write";
    w->writeOperation(home.path() + "/images");
    const QList<QByteArray> cwd = home.readFile("external/fake.cwd").trimmed().split('\n');
    ASSERT_EQ(cwd.size(), 3);
    // Canonical paths are compared because the test's home may be reached through a symbolic link,
    // while a process reports the resolved folder.
    EXPECT_EQ(QDir(QString::fromUtf8(cwd[0])).canonicalPath(), QDir(home.external()).canonicalPath());
    EXPECT_EQ(QDir(QString::fromUtf8(cwd[1])).canonicalPath(), QDir(home.path() + "/images").canonicalPath());
    EXPECT_EQ(QDir(QString::fromUtf8(cwd[2])).canonicalPath(), QDir(home.path() + "/images").canonicalPath());
}

TEST_F(WriteOperation, LogFileThatCannotBeMadeIsReportedOnceAndLinesRouteOn)
{
    start();
    if (w->commandLog) {
        w->commandLog->close();
        delete w->commandLog;
        // The pointer must be null as well as the file closed, so that the next line makes the
        // window open the log file again.
        w->commandLog = nullptr;
    }
    QFile::remove(home.path() + "/external/TEMP/output.txt");
    // A folder under the file's name makes opening it for writing fail even for root, which
    // missing permissions would not.
    ASSERT_TRUE(QDir(home.path()).mkpath("external/TEMP/output.txt"));
    w->logWindow()->clearText();
    w->ChangeCurrentMode("");
    w->objDOS_ReceiveOutputs("first");
    w->objDOS_ReceiveOutputs("second");
    // Two lines but one report: the second line must not report the failure again, yet it still
    // has to reach the log window.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("frmMain:objDOS_ReceiveOutputs:1")) << reports[0].toStdString();
    EXPECT_EQ(w->commandLog, nullptr);
    EXPECT_EQ(logText(), QString("first\r\nsecond"));
}

TEST_F(WriteOperation, GuardRefusesCloseAndHandOverWhileHeld)
{
    start();
    w->strFilename = "kept";
    {
        kv::frmMain::OperationGuard guard(*w);
        EXPECT_TRUE(w->operationRunning());
        QCloseEvent close;
        QApplication::sendEvent(w.get(), &close);
        // A QCloseEvent starts out accepted, so this shows that the window refused it. sendEvent()
        // returns only after delivery, so the answer is already there.
        EXPECT_FALSE(close.isAccepted());
        // The file really exists, so the unchanged name below comes from the guard and not from a
        // missing file.
        home.writeFile("other.cue", "");
        w->receiveCommand(home.path() + "/other.cue");
        EXPECT_EQ(w->strFilename, QString("kept"));
        // The controls' busy state is no part of it.
        EXPECT_TRUE(w->closeButtonEnabled());
    }
    // Leaving the block destroys the guard, and that alone ends the running state.
    EXPECT_FALSE(w->operationRunning());
}

TEST_F(WriteOperation, CancelRoleSetsTheFlagsAndKills)
{
    start();
    // Turns the write button into the cancel button; the text check makes sure the click below
    // takes that role and does not start a write.
    w->enableControls(false, true);
    ASSERT_EQ(w->cmdWrite->text(), str("msgCancel"));
    w->blnWriteCancelled = false;
    w->blnCancelRequested = false;
    // No command has been started in this test, so the click also has to cope with having no
    // process to kill.
    w->cmdWrite_Click();
    EXPECT_TRUE(w->blnWriteCancelled);
    EXPECT_TRUE(w->blnCancelRequested);
    w->enableControls(true, false);
}
