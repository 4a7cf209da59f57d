// The device information window opened from the main window, with a fake
// cdrdao answering disk-info.
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/frmErrorReport.h"
#include "common/strings.h"
#include "drives/frmDeviceInfo.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The manufacturer takes two lines, the second indented and without a label; the window joins them
// with CR LF. The Remaining Capacity line has to stay last, because the log check below expects
// the separator straight after "529/703 MB)".
const QByteArray kAppendableDisc = "Cdrdao version 1.2.2 - (C) the cdrdao authors\n"
                                   "\n"
                                   "That data below may not reflect the real status of the inserted medium\n"
                                   "if a simulation run was performed before. Reload the medium in this case.\n"
                                   "\n"
                                   "CD-RW                : no\n"
                                   "Total Capacity       : 79:59:74 (359999 blocks, 703/703 MB)\n"
                                   "CD-R medium          : Ritek Co.\n"
                                   "                       Short Strategy Type, e.g. Phthalocyanine\n"
                                   "Recording Speed      : 0X - 0X\n"
                                   "CD-R empty           : no\n"
                                   "Toc Type             : CD-DA or CD-ROM\n"
                                   "Sessions             : 1\n"
                                   "Last Track           : 3\n"
                                   "Appendable           : yes\n"
                                   "Remaining Capacity   : 60:12:00 (270900 blocks, 529/703 MB)\n";

// Builds a main window with two drive records and a fake cdrdao before a test and takes it down
// afterwards. home is declared before w, so the folder object outlives the window even without the
// explicit reset in TearDown. prompts is a borrowed pointer: the service itself is handed to
// setPromptService, so the pointer must not be used once TearDown has replaced that service.
struct DeviceInfoWindowTest : ::testing::Test {
    kvtest::TestHome home;
    ScriptedPromptService *prompts = nullptr;
    std::unique_ptr<frmMain> w;
    std::function<void()> previousTerminate;

    void SetUp() override
    {
        auto service = std::make_unique<ScriptedPromptService>();
        // The raw pointer has to be taken before the move, which leaves service null; the tests
        // read the recorded questions through it.
        prompts = service.get();
        setPromptService(std::move(service));
        // Saved before the window is built and put back after it is destroyed, so whatever is set
        // there in between does not reach the next test.
        previousTerminate = terminateHook();
        // Fixed texts let the tests compare labels, tab captions and the prompt literally, such as
        // "n/a" for a missing value. They go in before the window is constructed.
        dicStrings().insert(QStringLiteral("msgNA"), QStringLiteral("n/a"));
        dicStrings().insert(QStringLiteral("tabDeviceInfoTab"), QStringLiteral("Device"));
        dicStrings().insert(QStringLiteral("tabMediaInfoTab"), QStringLiteral("Media"));
        dicStrings().insert(QStringLiteral("msgSelectWriter"), QStringLiteral("Please select a Write Device."));

        w = std::make_unique<frmMain>();
        w->strCdrdao = home.installFake(QStringLiteral("cdrdao"));
        w->blnUseDriverTable = true;
        w->chkUseSPTI->setChecked(true);
        w->chkBurnProof->setChecked(true);
        w->chkWriteCDText->setChecked(false);
        w->ChkWriteDriverRaw->setChecked(false);
        w->chkMultiSession->setChecked(false);

        DeviceInfo r;
        r.DeviceName = QStringLiteral("PLEXTOR DVDR PX-716A");
        r.FullName = QStringLiteral("0,0,0: PLEXTOR DVDR PX-716A");
        r.DeviceID = QStringLiteral("0,0,0");
        r.Driver = QStringLiteral("generic-mmc");
        r.DriverOptions = QStringLiteral("0");
        r.isWriter = QStringLiteral("True");
        r.LastMediaType = QStringLiteral("CD-R");
        r.Firmware = QStringLiteral("1.07");
        r.BufferSize = 2048;
        r.ReadFeatures = QStringLiteral("CD-R CD-RW DVD-R DVD-ROM ");
        r.WriteFeatures = QStringLiteral("CD-R CD-RW DVD-R ");
        r.OtherFeatures = QStringLiteral("MRW-READ ");
        r.BufferProtection = true;
        // Seven speeds, one more than the window lists: the label is expected to show the first
        // six followed by dots.
        r.WriteSpeeds = QStringLiteral("52x,48x,40x,32x,24x,20x,16x");
        w->AllDevices.add(QStringLiteral("1"), r);
        // Firmware, buffer size, writer flag and write features stay at their defaults, which the
        // window is expected to show as "0kb" and "CD Reader".
        DeviceInfo reader;
        reader.DeviceName = QStringLiteral("ATAPI CD-ROM");
        reader.FullName = QStringLiteral("1,0,0: ATAPI CD-ROM");
        reader.DeviceID = QStringLiteral("1,0,0");
        reader.Driver = QStringLiteral("generic-mmc");
        reader.DriverOptions = QStringLiteral("0");
        reader.ReadFeatures = QStringLiteral("CD-R ");
        w->AllDevices.add(QStringLiteral("2"), reader);
        w->cmbWriterDevice->addItem(QStringLiteral("0,0,0: PLEXTOR DVDR PX-716A"));
        w->cmbWriterDevice->addItem(QStringLiteral("1,0,0: ATAPI CD-ROM"));
        w->cmbWriterDevice->setCurrentIndex(0);
    }
    void TearDown() override
    {
        // The window goes first, while the prompt service and the hooks are still in place.
        w.reset();
        terminateHook() = previousTerminate;
        // A test's hook captures that test's locals by reference, so it must not survive into the
        // next one.
        errorReportHooks().runModal = nullptr;
        setPromptService(nullptr);
    }

    QStringList diskInfoCalls() const { return home.fakeLog().filter(QStringLiteral("disk-info")); }

    // Opens the window through Tools > Device Info; `inspect` runs once the
    // medium page is filled, then the window is closed by its close box.
    // False when the window never got that far.
    bool openDeviceInfo(const std::function<void(frmDeviceInfo &)> &inspect)
    {
        // The menu call does not return until the window is closed, so the checks have to run from
        // a timer inside its event loop. seen carries their outcome back to the caller.
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            frmDeviceInfo *f = w->deviceInfoForm;
            if (!f || !f->isVisible() || seen)
                return;
            // An empty capacity label means the page has not been filled yet; "n/a" counts as
            // filled. The runner must be idle too, since a refresh can start a second query while
            // the label still has text from the first.
            const bool filled = !f->lblCapacityValue->text().isEmpty() && !f->objDOS->isRunning();
            // Keeps polling until 20 seconds have passed since before the click. After that the
            // window is closed without inspect, so the menu call returns and the caller gets false
            // instead of a hang.
            if (!filled && clock.elapsed() < 20000)
                return;
            seen = filled;
            if (filled)
                inspect(*f);
            f->close();
        });
        poll.start();
        w->mnuDeviceInfo_Click();
        poll.stop();
        return seen;
    }

    // Features that are present appear as partially checked, not as Checked; the tests compare
    // checkState() with this.
    static Qt::CheckState state(bool tag) { return tag ? Qt::PartiallyChecked : Qt::Unchecked; }
};

TEST_F(DeviceInfoWindowTest, ShowsWriterAndAppendableMedium)
{
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.out"), kAppendableDisc);
    ASSERT_EQ(w->commandLog, nullptr);

    const bool opened = openDeviceInfo([&](frmDeviceInfo &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("PLEXTOR DVDR PX-716A"));
        EXPECT_EQ(f.lblBufferValue->text(), QStringLiteral("2048kb"));
        EXPECT_EQ(f.lblFirmwareValue->text(), QStringLiteral("1.07"));
        EXPECT_EQ(f.lblDriverValue->text(), QStringLiteral("generic-mmc"));
        EXPECT_EQ(f.lblTypeValue->text(), QStringLiteral("DVD\\CD Writer"));
        EXPECT_EQ(f.TabStrip1->tabText(0), QStringLiteral("Device"));
        EXPECT_EQ(f.TabStrip1->tabText(1), QStringLiteral("Media"));
        EXPECT_TRUE(f.picTabStrip[0]->isVisible());
        EXPECT_FALSE(f.picTabStrip[1]->isVisible());
        EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // The record lists four read and three write features, yet five and four boxes are set, so
        // listed features and boxes do not pair off one to one. Boxes 0, 1, 3 and 7 are set in
        // both rows, box 8 just in the read row.
        const std::array<bool, 9> read = {true, true, false, true, false, false, false, true, true};
        const std::array<bool, 9> write = {true, true, false, true, false, false, false, true, false};
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(f.chkReadFeature[i]->checkState(), state(read[i])) << "read " << i;
            EXPECT_EQ(f.chkWriteFeature[i]->checkState(), state(write[i])) << "write " << i;
            EXPECT_EQ(f.chkReadFeature[i]->objectName(), QStringLiteral("chkReadFeature_%1").arg(i));
        }
        // Clicks change nothing, twice over.
        for (QCheckBox *box : {f.chkReadFeature[0], f.chkReadFeature[2], f.chkWriteFeature[7], f.chkMedia[2]}) {
            const Qt::CheckState before = box->checkState();
            box->click();
            EXPECT_EQ(box->checkState(), before) << box->objectName().toStdString();
            box->click();
            EXPECT_EQ(box->checkState(), before) << box->objectName().toStdString();
        }

        // The medium page.
        EXPECT_EQ(f.lblCapacityValue->text(), QStringLiteral("79:59:74 (359999s, 703/703 MB)"));
        EXPECT_EQ(f.lblFreeCapacityValue->text(), QStringLiteral("60:12:00 (270900s, 529/703 MB)"));
        EXPECT_EQ(f.lblManufacturerValue->text(),
                  QStringLiteral("Ritek Co.\r\nShort Strategy Type, e.g. Phthalocyanine"));
        EXPECT_EQ(f.lblTOCTypeValue->text(), QStringLiteral("CD-DA or CD-ROM"));
        EXPECT_EQ(f.lblSessionsValue->text(), QStringLiteral("1"));
        EXPECT_EQ(f.lblTracksValue->text(), QStringLiteral("3"));
        EXPECT_EQ(f.chkMedia[0]->checkState(), Qt::Unchecked);
        EXPECT_EQ(f.chkMedia[1]->checkState(), Qt::Unchecked);
        // Of the three yes/no lines in the sample only Appendable says yes, and this is the only
        // medium box set.
        EXPECT_EQ(f.chkMedia[2]->checkState(), Qt::PartiallyChecked);
        // Taken from the drive record, not from the medium: the tool's output gives 0X - 0X.
        EXPECT_EQ(f.lblWriteSpeedValue->text(), QStringLiteral("52x, 48x, 40x, 32x, 24x, 20x..."));

        // Tabs: the medium page comes to the front; the selected tab again changes nothing.
        f.TabStrip1->setCurrentIndex(1);
        EXPECT_EQ(f.intCurrentTab, 1);
        EXPECT_FALSE(f.picTabStrip[0]->isVisible());
        EXPECT_TRUE(f.picTabStrip[1]->isVisible());
        // Called directly, since setting the same index again would not make the tab bar emit a
        // change.
        f.TabStrip1_Click();
        EXPECT_TRUE(f.picTabStrip[1]->isVisible());
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(w->deviceInfoForm, nullptr); // unloaded on closing
    EXPECT_EQ(diskInfoCalls(),
              QStringList{QStringLiteral("cdrdao disk-info --device SPTI:0,0,0 --driver generic-mmc:0x0")});

    // The log file was created by the window: no header, the tool's lines, the separator.
    ASSERT_NE(w->commandLog, nullptr);
    // The log is still open and buffered; without the flush, reading the file by name could miss
    // its last lines.
    w->commandLog->flush();
    const QByteArray log = home.readFile(QStringLiteral("external/TEMP/output.txt"));
    // The tool ends its lines with LF and the log with CR LF, so the blank second line shows up as
    // two CR LF pairs in a row.
    EXPECT_TRUE(log.startsWith("Cdrdao version 1.2.2 - (C) the cdrdao authors\r\n\r\n")) << log.left(80).constData();
    EXPECT_TRUE(log.contains("Appendable           : yes\r\n"));
    EXPECT_TRUE(log.endsWith("529/703 MB)\r\n" + QByteArray(62, '-') + "\r\n")) << log.right(80).constData();

    // The next opening starts on the device page with a new query.
    const bool again = openDeviceInfo([&](frmDeviceInfo &f) {
        // The first window was closed with tab 1 selected, so 0 here shows that the choice is not
        // carried over.
        EXPECT_EQ(f.intCurrentTab, 0);
        EXPECT_EQ(f.TabStrip1->currentIndex(), 0);
        EXPECT_TRUE(f.picTabStrip[0]->isVisible());
        EXPECT_FALSE(f.picTabStrip[1]->isVisible());
    });
    ASSERT_TRUE(again);
    EXPECT_EQ(diskInfoCalls().size(), 2);
}

TEST_F(DeviceInfoWindowTest, DeviceTypeAndOptionBitsOfAnotherDrive)
{
    // The reader chosen as writer, Buffer Protection off: the driver gets 0x40.
    w->cmbWriterDevice->setCurrentIndex(1);
    w->chkBurnProof->setChecked(false);
    // None of the usual labels is in this output, yet openDeviceInfo must still succeed, which
    // requires a non-empty capacity label.
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.out"), "nothing to see\n");
    const bool opened = openDeviceInfo([&](frmDeviceInfo &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("ATAPI CD-ROM"));
        EXPECT_EQ(f.lblTypeValue->text(), QStringLiteral("CD Reader"));
        EXPECT_EQ(f.lblBufferValue->text(), QStringLiteral("0kb"));
        EXPECT_EQ(f.chkWriteFeature[7]->checkState(), Qt::Unchecked);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(diskInfoCalls(),
              QStringList{QStringLiteral("cdrdao disk-info --device SPTI:1,0,0 --driver generic-mmc:0x40")});
}

TEST_F(DeviceInfoWindowTest, UnitNotReadyIsKilledAndShowsNA)
{
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.out"),
                  "Cdrdao version 1.2.2 - (C) the cdrdao authors\nWARNING: Unit not ready, still trying...\n");
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.sleep"), "30");
    // This line comes after the pause. Had the tool run on, the medium would be reported as CD-RW,
    // while the test expects the medium boxes to stay clear.
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.after"), "CD-RW                : yes\n");
    QElapsedTimer clock;
    clock.start();
    const bool opened = openDeviceInfo([&](frmDeviceInfo &f) {
        for (QLabel *l : {f.lblCapacityValue, f.lblFreeCapacityValue, f.lblManufacturerValue, f.lblWriteSpeedValue,
                          f.lblTOCTypeValue, f.lblSessionsValue, f.lblTracksValue})
            EXPECT_EQ(l->text(), QStringLiteral("n/a")) << l->objectName().toStdString();
        for (QCheckBox *box : f.chkMedia)
            EXPECT_EQ(box->checkState(), Qt::Unchecked);
    });
    ASSERT_TRUE(opened);
    // The tool was stopped, not waited for.
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(diskInfoCalls().size(), 1);
}

TEST_F(DeviceInfoWindowTest, DvdMediumRunsNothingAndShowsNA)
{
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.out"), kAppendableDisc);
    frmDeviceInfo f(w.get());
    f.fillDevicePage();
    f.MediaInfo(false);
    // Without a CD's values on the page first, the "n/a" checks below would not show that old text
    // is replaced.
    ASSERT_EQ(f.lblCapacityValue->text(), QStringLiteral("79:59:74 (359999s, 703/703 MB)"));

    // The runner still holds that disc's output; a DVD shows none of it.
    for (const char *type : {"DVD-ROM", "DVD-R", "DVD-RW", "DVD+R", "DVD+RW"}) {
        // Record 0 is the drive chosen in the writer list, so changing it in place is how the next
        // MediaInfo call sees another medium.
        w->AllDevices.at(0).LastMediaType = QLatin1String(type);
        f.MediaInfo(true);
        for (QLabel *l : {f.lblCapacityValue, f.lblFreeCapacityValue, f.lblManufacturerValue, f.lblWriteSpeedValue,
                          f.lblTOCTypeValue, f.lblSessionsValue, f.lblTracksValue})
            EXPECT_EQ(l->text(), QStringLiteral("n/a")) << type << " " << l->objectName().toStdString();
        for (QCheckBox *box : f.chkMedia)
            EXPECT_EQ(box->checkState(), Qt::Unchecked) << type;
    }
    EXPECT_EQ(diskInfoCalls().size(), 1);

    // DVD-RAM is not among them: the query runs.
    w->AllDevices.at(0).LastMediaType = QStringLiteral("DVD-RAM");
    // "DVD-RAM" begins with "DVD-R", so the type has to be compared as a whole; a prefix test
    // would wrongly skip this query.
    f.MediaInfo(false);
    EXPECT_EQ(diskInfoCalls().size(), 2);
}

TEST_F(DeviceInfoWindowTest, NoWriterChosenOnlyAsks)
{
    w->cmbWriterDevice->clear();
    w->mnuDeviceInfo_Click();
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].text, QStringLiteral("Please select a Write Device."));
    EXPECT_EQ(prompts->asked[0].buttons, vbInformation + vbOKOnly);
    EXPECT_TRUE(diskInfoCalls().isEmpty());
    EXPECT_EQ(w->commandLog, nullptr);
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/external/TEMP/output.txt")));
}

TEST_F(DeviceInfoWindowTest, LogFileThatCannotBeCreatedIsReportedOnce)
{
    // A folder where the file should go.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("external/TEMP/output.txt")));
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.out"), kAppendableDisc);
    QStringList reports;
    errorReportHooks().runModal = [&](frmErrorReport &dialog) {
        reports << dialog.txtErrorDetails->toPlainText();
        dialog.cmdIgnore->click();
    };
    frmDeviceInfo f(w.get());
    f.fillDevicePage();
    f.MediaInfo(false);
    // The output has sixteen lines, but the failed log must be reported once, not again for later
    // lines.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("frmDeviceInfo:objDOS_ReceiveOutputs:1"))) << reports[0].toStdString();
    EXPECT_EQ(w->commandLog, nullptr);
    // The page is filled all the same.
    EXPECT_EQ(f.lblTracksValue->text(), QStringLiteral("3"));
}

TEST_F(DeviceInfoWindowTest, OpenLogFileGetsTheLinesAfterItsHeader)
{
    // The main window is the parent and so deletes the file object; commandLog just points to it.
    auto *file = new QFile(home.path() + QStringLiteral("/external/TEMP/output.txt"), w.get());
    ASSERT_TRUE(file->open(QIODevice::WriteOnly | QIODevice::Truncate));
    file->write("HEADER\r\n");
    w->commandLog = file;
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.out"), "line one\nline two\n");
    frmDeviceInfo f(w.get());
    f.fillDevicePage();
    f.MediaInfo(false);
    EXPECT_EQ(w->commandLog, file);
    file->flush();
    // No line of dashes follows here, unlike the log of the window opened from the menu in the
    // first test.
    EXPECT_EQ(home.readFile(QStringLiteral("external/TEMP/output.txt")), QByteArray("HEADER\r\nline one\r\nline two\r\n"));

    // Another instance was running at start: its log is left alone.
    w->blnPrevInstance = true;
    // The log is still open here, so blnPrevInstance alone keeps the new lines out; the content
    // must stay exactly as before.
    f.MediaInfo(false);
    file->flush();
    EXPECT_EQ(home.readFile(QStringLiteral("external/TEMP/output.txt")), QByteArray("HEADER\r\nline one\r\nline two\r\n"));
}

TEST_F(DeviceInfoWindowTest, RefreshDuringQueryRunsAfterIt)
{
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.out"), kAppendableDisc);
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("disk-info.sleep"), "0.5");
    QTimer refresh;
    refresh.setSingleShot(true);
    refresh.setInterval(100);
    int refreshedWhileRunning = 0;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        // Counts just the refreshes that hit a running query. Without it, a refresh that came too
        // late would also give two runs and the test would prove nothing.
        if (w->deviceInfoForm && w->deviceInfoForm->objDOS->isRunning())
            ++refreshedWhileRunning;
        w->refreshDeviceInfoWindow(false);
    });
    refresh.start();
    const bool opened = openDeviceInfo([&](frmDeviceInfo &f) { EXPECT_EQ(f.lblTracksValue->text(), "3"); });
    ASSERT_TRUE(opened);
    ASSERT_EQ(refreshedWhileRunning, 1);
    // One run for the opening and one for the refresh that was held back until it ended.
    EXPECT_EQ(diskInfoCalls().size(), 2);

    // Closed: a refresh does nothing.
    w->refreshDeviceInfoWindow(true);
    EXPECT_EQ(diskInfoCalls().size(), 2);
}

TEST_F(DeviceInfoWindowTest, ActivationFollowsAlwaysOnTop)
{
    frmDeviceInfo f(w.get());
    f.fillDevicePage();
    f.show();
    w->setMenuChecked(QStringLiteral("mnuOnTop"), true);
    f.Form_Activate();
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a visible widget when its window flags change, so the form has to be shown again
    // after the switch.
    EXPECT_TRUE(f.isVisible());
    w->setMenuChecked(QStringLiteral("mnuOnTop"), false);
    f.Form_Activate();
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.isVisible());
    f.close();
}

} // namespace
