// Copy on the fly through the menu entry, on a real main window with fake
// cdrdao runs, and the real cdrdao as the copier.
#include "discwindow.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <gtest/gtest.h>

using kv::str;

namespace {

// The tests start a disc copy from the menu and judge it by the message boxes, the status text,
// the command line and the log of fake cdrdao calls. A copy runs in a fixed order: drive checks,
// read-toc on the reader, disk-info on the writer, the question, then the copy itself.
// startPanel() prepares a state in which all of this succeeds, and the tests then break or cancel
// single steps. Files named after a cdrdao subcommand steer the fake: output, exit code, sleep or
// a script.
QByteArray fakeFile(const QString &name)
{
    QFile f(QStringLiteral(KV_FAKES_DIR) + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 64:24:00 is (64 * 60 + 24) * 75 = 289800 sectors. At 2352 bytes each that is 681609600 bytes,
// the 650 MB named in the question.
const QByteArray kProbe = " 1      DATA    4      00:00:00(     0)     64:24:00(289800)\n"
                          "Leadout DATA    4      64:24:00(289800)\n";

// modeInCopy keeps the window's mode as it was while the copy ran. The mode is put back at the
// end, so it could not be read afterwards.
struct CopyOnTheFly : kvtest::DiscWindowTest {
    QString modeInCopy;

    void startPanel()
    {
        start();
        w->blnUseDriverTable = false;
        w->intCdrdaoVerbose = 2;
        addWriterRecord();
        kv::DeviceInfo reader;
        reader.DeviceID = "2,0,0";
        reader.FullName = "2,0,0: READER";
        w->AllDevices.add("2", reader);
        w->resetDeviceOptions("Reader", true);
        {
            // With signals blocked, filling the boxes does not set off their change handlers while
            // the lists are half built. The blockers end with this block, so later changes act
            // normally.
            const QSignalBlocker a(w->cmbWriterDevice), b(w->cmbReaderDevice);
            w->cmbWriterDevice->addItem("1,0,0: WRITER");
            w->cmbWriterDevice->setCurrentIndex(0);
            // The writer is also in the reader list, at index 0, which the tests use for the
            // same-drive case.
            w->cmbReaderDevice->addItems({"1,0,0: WRITER", "2,0,0: READER"});
            w->cmbReaderDevice->setCurrentIndex(1);
        }
        // The tests compare the command line as a whole, so the options that shape it are fixed
        // here.
        tickOnly({w->chkUseSPTI, w->chkBurnProof, w->chkReadCDText, w->ChkWriteDriverRaw, w->chkWriteCDText,
                  w->chkMultiSession, w->chkEject, w->chkOverburn, w->chkSimulate, w->chkForce, w->chkReadRaw,
                  w->chkSimpleTOC, w->chkSwapAudio},
                 {w->chkUseSPTI, w->chkBurnProof, w->chkReadCDText});
        chooseMaxSpeedAnd32Buffers();
        w->AllDevices.at(1).ReaderOptions = "000100";
        QByteArray drive = fakeFile("cdrdao_drives/drive-info@0,0,0.out");
        // replace() changes nothing when the text is not found, so this depends on the exact speed
        // line in the fake file.
        drive.replace("Available Write Speeds: 48x 40x 32x 24x 16x 8x 4x", "Available Write Speeds: MAX");
        home.scenario("cdrdao", "drive-info.out", drive);
        home.scenario("cdrdao", "read-toc.out", kProbe);
        home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_blank_disc/disk-info.out"));
        home.scenario("cdrdao", "copy.out", "On-the-fly CD copying finished successfully.\n");
        // The mode is taken at the moment the status shows the start of writing.
        QObject::connect(w->txtStatus, &QLineEdit::textChanged, w.get(), [this](const QString &t) {
            if (t == str("msgInitWrite"))
                modeInCopy = w->currentMode;
        });
        // As if an image were loaded: its mode must come back.
        w->ChangeCurrentMode("WRITE CD");
    }
    QStringList calls(const QString &sub) const
    {
        // The subcommand must be the whole second word of a log line, so "copy" inside a path or
        // an option does not count.
        return home.fakeLog().filter(QRegularExpression("^\\S+ " + sub + "( |$)"));
    }
    // Boxes and call log are cleared first, so that a test sees only what this run caused. The
    // callers check results right after trigger(), which works because the whole operation,
    // waiting included, happens inside it.
    void copy()
    {
        prompts->asked.clear();
        home.clearFakeLog();
        modeInCopy.clear();
        w->menuItem("mnuCopyCD")->trigger();
    }
    QString cdrdao() const { return kv::quote(home.external() + "/cdrdao"); }
};

} // namespace

TEST_F(CopyOnTheFly, AsksWithBothDrivesAndCopies)
{
    startPanel();
    copy();
    // Two boxes: the question before the copy and the success message after it.
    ASSERT_EQ(boxes().size(), 2) << boxes().join("|").toStdString();
    EXPECT_EQ(boxes()[0], QString("Reader:\t2,0,0: READER\r\nWriter:\t1,0,0: WRITER\r\n\r\n"
                                  "650 MB to be copied on the fly (807 MB free)."));
    EXPECT_EQ(prompts->asked.first().buttons, kv::vbOKCancel + kv::vbInformation);
    // The text is compared exactly, double blanks included. "--buffers 32" and "-v 2" come from
    // startPanel(), and no speed option appears at the maximum speed.
    EXPECT_EQ(w->strPendingCommand,
              cdrdao() + " copy --on-the-fly --fast-toc --source-device SPTI:2,0,0 --source-driver generic-mmc:0x0  "
                         "--paranoia-mode 0  --device SPTILOCK:1,0,0 --driver generic-mmc:0x0  --reload -n --buffers "
                         "32 -v 2 ");
    EXPECT_EQ(modeInCopy, QString("COPY CD"));
    EXPECT_EQ(calls("copy").size(), 1);
    EXPECT_TRUE(w->txtStatus->text().startsWith(kv::replacePlaceholders(str("msgWriteSuccess"), "")))
        << w->txtStatus->text().toStdString();
    EXPECT_EQ(boxes()[1], w->txtStatus->text());
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());

    // Confirm Write unticked: no question, the copy runs.
    w->setMenuChecked("mnuConfirmWrite", false);
    copy();
    // With the setting off, the closing success box is missing too.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(calls("copy").size(), 1);
}

TEST_F(CopyOnTheFly, RealCdrdaoTakesTheLine)
{
    KV_REQUIRE_TOOL(realCdrdao, "cdrdao");
    startPanel();
    // Only the copy subcommand is handed to the real program. The probe and the disc status stay
    // fake, since otherwise the run would never get as far as the copy.
    home.scenario("cdrdao", "copy.sh", "exec '" + realCdrdao.toUtf8() + "' \"$@\"\n");
    copy();
    // Failing at the device shows that the real program accepted the options; a line it could not
    // parse would bring up its usage text.
    EXPECT_EQ(w->txtStatus->text(), QString("Could not setup device SPTILOCK:1,0,0.")) << logText().toStdString();
    EXPECT_EQ(boxes().size(), 1); // the question only
    EXPECT_FALSE(logText().contains("Usage")) << logText().toStdString();
}

TEST_F(CopyOnTheFly, Refusals)
{
    startPanel();
    const QString noCheck = "<none>";
    // Each row breaks one thing in a working setup and names what the user then sees. An empty box
    // text means that no box appears.
    struct Row {
        const char *name;
        std::function<void()> setup;
        QString box;     // the (first) message box
        QString status;  // "<none>": not checked
        bool probe;      // the TOC probe ran
    };
    // The first two rows are refused before cdrdao is started; the others fail only after the TOC
    // probe, which the last column records.
    const Row rows[] = {
        {"no reader", [&] { w->cmbReaderDevice->setCurrentIndex(-1); }, str("msgSelectReader"), noCheck, false},
        {"same drive", [&] { w->cmbReaderDevice->setCurrentIndex(0); }, str("msgSameDevice"), noCheck, false},
        {"no disc in the reader", [&] { home.scenario("cdrdao", "read-toc.out", "ERROR: Unit not ready\n"); },
         QString(), "Copy Operation Cancelled", true},
        {"appendable target",
         [&] { home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_drives/disk-info@0,0,0.out")); },
         str("msgNotBlank"), str("msgWriteCancelled"), true},
        {"failed disc status", [&] { home.scenario("cdrdao", "disk-info.rc", "1"); }, QString(),
         str("msgOperationCancelled"), true},
        {"cancel in the question", [&] { prompts->answers << int(kv::vbCancel); },
         "Reader:\t2,0,0: READER\r\nWriter:\t1,0,0: WRITER\r\n\r\n650 MB to be copied on the fly (807 MB free).",
         str("msgWriteCancelled"), true},
    };
    for (const Row &r : rows) {
        // Each row starts from the working panel.
        w->cmbReaderDevice->setCurrentIndex(1);
        home.scenario("cdrdao", "read-toc.out", kProbe);
        home.scenario("cdrdao", "disk-info.out", fakeFile("cdrdao_blank_disc/disk-info.out"));
        // Takes back the exit code that the failed disc status row sets.
        home.scenario("cdrdao", "disk-info.rc", "0");
        // A known text keeps a status left over from an earlier row from passing the check.
        w->txtStatus->setText("before");
        r.setup();
        copy();
        EXPECT_TRUE(calls("copy").isEmpty()) << r.name;
        // value(0) gives an empty text when there was no box, whereas indexing an empty list would
        // abort.
        EXPECT_EQ(boxes().value(0), r.box) << r.name;
        if (r.status != noCheck) {
            EXPECT_EQ(w->txtStatus->text(), r.status) << r.name;
        }
        EXPECT_EQ(calls("read-toc").size(), r.probe ? 1 : 0) << r.name;
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << r.name;
        EXPECT_TRUE(w->cmdWrite->isEnabled()) << r.name;
        EXPECT_TRUE(w->closeButtonEnabled()) << r.name;
    }

    // No reader: the panel opens only when it is hidden.
    w->cmbReaderDevice->setCurrentIndex(-1);
    w->setMenuChecked("mnuDeviceSettings", true);
    copy();
    EXPECT_TRUE(w->menuChecked("mnuDeviceSettings"));
    w->setMenuChecked("mnuDeviceSettings", false);
    // The menu mark and the panel are separate states, so both have to be reset before each try.
    w->showSettings(false);
    copy();
    EXPECT_TRUE(w->menuChecked("mnuDeviceSettings"));
    // The same drive shows the panel without its check mark.
    w->cmbReaderDevice->setCurrentIndex(0);
    w->setMenuChecked("mnuDeviceSettings", false);
    w->showSettings(false);
    copy();
    // isVisibleTo() asks whether the panel would show with its window, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(w->frameReader->isVisibleTo(w.get()));
    EXPECT_FALSE(w->menuChecked("mnuDeviceSettings"));
}

TEST_F(CopyOnTheFly, CancelDuringTheProbeOrTheDiscStatus)
{
    startPanel();
    // Cancel pressed right after the probe's Leadout row was handled: the
    // probe succeeded, yet the copy ends.
    QMetaObject::Connection afterLeadout =
        QObject::connect(w->objDOS, &kv::DOSOutputs::ReceiveOutputs, w.get(), [this](const QString &line) {
            // The caption check limits the click to the time when the button means Cancel; at
            // other times the same button starts writing.
            if (line.contains("Leadout") && w->cmdWrite->text() == str("msgCancel"))
                w->cmdWrite->click();
        });
    copy();
    // Left connected, it would click again at the Leadout row of the last round below and cancel
    // the probe instead of the disc status.
    QObject::disconnect(afterLeadout);
    // The full size, 289800 * 2352, proves that the probe had finished before the cancel took
    // effect.
    EXPECT_EQ(w->sglTOCSize, 681609600.0);
    EXPECT_EQ(w->txtStatus->text(), QString("Copy Operation Cancelled"));
    EXPECT_TRUE(calls("disk-info").isEmpty());
    EXPECT_TRUE(calls("copy").isEmpty());

    // Cancel in a sleeping probe (no Leadout yet) and in a sleeping disc status.
    for (const char *sub : {"read-toc", "disk-info"}) {
        if (QByteArray(sub) == "read-toc")
            home.scenario("cdrdao", "read-toc.out", " 1      DATA    4      00:00:00(     0)\n");
        // The fake sleeps for 30 seconds and the limit below is 15, so the time check passes only
        // if Cancel really cuts the run short.
        home.scenario("cdrdao", QString(sub) + ".sleep", "30");
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // All three conditions are needed: in the disk-info round the probe runs first, and a
            // click there would test the wrong step.
            if (w->objDOS->isRunning() && w->objDOS->lastCommandLine().contains(sub) &&
                w->cmdWrite->text() == str("msgCancel")) {
                w->cmdWrite->click();
                poll.stop();
            }
        });
        // The timer can fire during copy() because events are still handled while cdrdao runs.
        poll.start(20);
        QElapsedTimer timer;
        timer.start();
        copy();
        home.scenario("cdrdao", QString(sub) + ".sleep", "0");
        // The disk-info round needs a complete probe again, or it would never reach the disc
        // status.
        home.scenario("cdrdao", "read-toc.out", kProbe);
        EXPECT_LT(timer.elapsed(), 15000) << sub;
        EXPECT_TRUE(calls("copy").isEmpty()) << sub;
        EXPECT_TRUE(w->cmdWrite->isEnabled()) << sub;
        EXPECT_EQ(w->cmdWrite->text(), w->strWriteCaption) << sub;
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << sub;
    }
}
