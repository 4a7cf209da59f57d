// Driver lookup, drive queries and the media refresh from the main window.
#include "drives_testing.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTimer>

using drivetest::DriveWindow;

namespace {

struct DriveQueries : DriveWindow {
    // Reads the stock answer of a drive from the folder next to the fake tool's script. An
    // unreadable file gives an empty array, the same as an empty answer, so a wrong name is not
    // reported here.
    QByteArray setFile(const QString &file) const
    {
        QFile f(QFileInfo(kvtest::fakeToolScript()).absolutePath() + "/cdrdao_drives/" + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    qsizetype count(const QStringList &runs, const QString &run) const { return runs.count(run); }
};

// The placeholder takes the drive address: 0,1,0 gives "drive-info --device SPTI:0,1,0 --driver
// generic-mmc". The driver stays generic-mmc even for the drive whose record says generic-mmc-raw.
const QString kInfo = QStringLiteral("drive-info --device SPTI:%1 --driver generic-mmc");
const QString kLookup = QStringLiteral("dt-lookup --device SPTI:%1");

} // namespace

TEST_F(DriveQueries, EveryRecordHoldsWhatItsDriveReported)
{
    // The set has to be chosen before start(), which already scans the bus and queries the drives.
    useSet("drives");
    start();
    ASSERT_EQ(w->AllDevices.count(), 3);
    // One scan, then lookup and query drive by drive; the order is part of the check.
    EXPECT_EQ(cdrdaoRuns(), QStringList({"scanbus --spti", kLookup.arg("0,0,0"), kInfo.arg("0,0,0"),
                                         kLookup.arg("0,1,0"), kInfo.arg("0,1,0"), kLookup.arg("1,0,0"),
                                         kInfo.arg("1,0,0")}));

    const kv::DeviceInfo &a = record(0);
    EXPECT_EQ(a.Driver, QString("generic-mmc"));
    EXPECT_EQ(a.DriverOptions, QString("0")); // 0x10 folded into Write CD-Text
    EXPECT_EQ(a.WriterOptions.left(10), QString("3001110000"));
    EXPECT_EQ(a.isWriter, QString("True"));
    EXPECT_EQ(a.MediaInserted, QString("True"));
    EXPECT_EQ(a.LastMediaType, QString("CD-R"));
    EXPECT_EQ(a.Firmware, QString("A102"));
    EXPECT_EQ(a.ReadFeatures, QString("CD-R CD-RW CD-ROM DVD-R DVD-RW DVD+R DVD+RW DVD-RAM DVD-ROM "));
    EXPECT_EQ(a.WriteFeatures, QString("CD-R CD-RW DVD-R DVD-RW DVD+R DVD+RW DVD-RAM "));
    EXPECT_EQ(a.OtherFeatures, QString("BURN-Proof Multi-Session CD-Text "));
    EXPECT_EQ(a.BufferSize, 2048);
    EXPECT_TRUE(a.BufferProtection);
    // The drive's own list begins with 48x, as the speed refresh test below shows, but the record
    // begins with 40x.
    EXPECT_EQ(a.WriteSpeeds, QString("40x,32x,24x,16x,8x,4x"));

    const kv::DeviceInfo &b = record(1);
    EXPECT_EQ(b.Driver, QString("generic-mmc-raw"));
    EXPECT_EQ(b.isWriter, QString("True"));
    EXPECT_EQ(b.MediaInserted, QString("False"));
    EXPECT_TRUE(b.LastMediaType.isEmpty());
    EXPECT_EQ(b.Firmware, QString("1.01"));
    EXPECT_EQ(b.BufferSize, 4096);
    EXPECT_EQ(b.WriteSpeeds, QString("Max"));

    const kv::DeviceInfo &c = record(2);
    EXPECT_EQ(c.Driver, QString("generic-mmc"));
    EXPECT_EQ(c.DriverOptions, QString("0"));
    EXPECT_EQ(c.isWriter, QString("False"));
    EXPECT_EQ(c.LastMediaType, QString("DVD-ROM"));
    EXPECT_EQ(c.BufferSize, 512);
    EXPECT_FALSE(c.BufferProtection);
    // A drive that is no writer has an empty speed list, while the raw writer above has the text
    // "Max".
    EXPECT_TRUE(c.WriteSpeeds.isEmpty());

    // The raw drive's scan line carries the note; the others do not.
    const QStringList shown = w->logWindow()->text().split("\r\n");
    EXPECT_TRUE(shown.contains("0,1,0: PLEXTOR  CD-R   PX-W4012A, 1.01 (Raw Driver Recommended)"));
    EXPECT_TRUE(shown.contains("0,0,0: HL-DT-ST, DVDRAM GSA-4163B, A102"));
    EXPECT_EQ(w->logWindow()->text().count("(Raw Driver Recommended)"), 1);
    EXPECT_EQ(w->currentMode, QString());
}

TEST_F(DriveQueries, DriverAlreadySetIsNotLookedUpButQueried)
{
    useSet("drives");
    start();
    record(0).Driver.clear();
    record(1).Driver = "generic-mmc"; // as the settings file restores it
    record(2).Driver.clear();
    home.clearFakeLog();
    w->getDrivers();
    EXPECT_EQ(cdrdaoRuns(), QStringList({kLookup.arg("0,0,0"), kInfo.arg("0,0,0"), kInfo.arg("0,1,0"),
                                         kLookup.arg("1,0,0"), kInfo.arg("1,0,0")}));
    // start() had found generic-mmc-raw for this drive, so the old value surviving shows that no
    // lookup result replaced it.
    EXPECT_EQ(record(1).Driver, QString("generic-mmc"));
}

TEST_F(DriveQueries, SilentDriveIsAskedFourTimesThenNoWriter)
{
    useSet("drives");
    answer("drive-info@0,1,0.out", "ERROR: Unit not ready\n");
    // Exit code for this one drive; the other two keep the set's answers, so the checks can show
    // that a failing drive does not disturb its neighbours.
    answer("drive-info@0,1,0.rc", "1");
    start();
    const QStringList runs = cdrdaoRuns();
    EXPECT_EQ(count(runs, kInfo.arg("0,1,0")), 4);
    EXPECT_EQ(count(runs, kInfo.arg("0,0,0")), 1);
    EXPECT_EQ(count(runs, kInfo.arg("1,0,0")), 1);
    EXPECT_EQ(record(1).isWriter, QString("False"));
    EXPECT_EQ(record(0).isWriter, QString("True"));
    EXPECT_EQ(record(0).WriteSpeeds, QString("40x,32x,24x,16x,8x,4x"));
    EXPECT_EQ(record(2).LastMediaType, QString("DVD-ROM"));
    // Drive 0,1,0 dropped out by failing and 1,0,0 is a reader, which leaves one entry.
    EXPECT_EQ(listTexts(w->cmbWriterDevice), QStringList({record(0).FullName}));

    // Three waits of 250 ms lie between the four tries.
    home.clearFakeLog();
    QElapsedTimer clock;
    clock.start();
    w->updateDriveInfo(1, false, true);
    // Three waits make 750 ms; the lower bound leaves 50 ms for timers that fire early.
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_EQ(cdrdaoRuns(), QStringList(4, kInfo.arg("0,1,0")));

    // Answering again, the drive is a writer again: the driver lookup asks
    // every drive, whatever the settings remember of it.
    removeAnswer("drive-info@0,1,0.rc");
    answer("drive-info@0,1,0.out", setFile("drive-info@0,1,0.out"));
    home.clearFakeLog();
    w->getDrivers();
    EXPECT_EQ(count(cdrdaoRuns(), kInfo.arg("0,1,0")), 1);
    EXPECT_EQ(record(1).isWriter, QString("True"));
}

TEST_F(DriveQueries, RetryKeepsTheCallersFlags)
{
    useSet("drives");
    start();
    // The first try fails, the second finds no medium: ignoreEmpty holds.
    answer("drive-info@0,1,0.count", "0");
    // With the counter at 0, this answer serves the first call; the second gets the set's normal
    // one, which reports no medium.
    answer("drive-info@0,1,0.out.1", "ERROR: Unit not ready\n");
    // The drive's normal answer would give 1.01 here and False for the medium below, so an
    // overwrite would show in the checks.
    record(1).Firmware = "marker";
    record(1).MediaInserted = "True";
    home.clearFakeLog();
    w->updateDriveInfo(1, true, true);
    // Two runs: an answer without a medium ends the retries, since it is not a failure.
    EXPECT_EQ(cdrdaoRuns(), QStringList(2, kInfo.arg("0,1,0")));
    EXPECT_EQ(record(1).Firmware, QString("marker"));
    EXPECT_EQ(record(1).MediaInserted, QString("True"));
}

TEST_F(DriveQueries, MissingLabelsReadAsEmpty)
{
    useSet("drives");
    start();
    answer("drive-info@0,1,0.out", "\nInserted Media: CD-RW\nWrites  : CD-R CD-RW\n");
    home.clearFakeLog();
    w->updateDriveInfo(1, false, false);
    // A single run, so missing labels do not count as a failed query.
    EXPECT_EQ(cdrdaoRuns(), QStringList({kInfo.arg("0,1,0")}));
    const kv::DeviceInfo &r = record(1);
    EXPECT_EQ(r.MediaInserted, QString("True"));
    EXPECT_EQ(r.LastMediaType, QString("CD-RW"));
    EXPECT_TRUE(r.Firmware.isEmpty());
    // Feature lists end in a blank, so an empty one is a single blank, not an empty string.
    EXPECT_EQ(r.ReadFeatures, QString(" "));
    EXPECT_EQ(r.WriteFeatures, QString("CD-R CD-RW "));
    EXPECT_EQ(r.BufferSize, 0);
    EXPECT_FALSE(r.BufferProtection);
    EXPECT_EQ(r.isWriter, QString("True"));
    EXPECT_TRUE(r.WriteSpeeds.isEmpty());
}

TEST_F(DriveQueries, ChangeWhileBusyIsRefreshedWhenIdle)
{
    useSet("drives");
    start();
    home.clearFakeLog();
    w->enableControls(false, false);
    w->updateMediaInfo(false, true, false);
    // While the controls are disabled the change is just noted in this flag; no drive is asked
    // until they are enabled again.
    EXPECT_TRUE(w->blnMediaInserted);
    EXPECT_TRUE(cdrdaoRuns().isEmpty());
    // Enabled again, the refresh runs: every writer is asked.
    w->enableControls(true, false);
    EXPECT_EQ(cdrdaoRuns(), QStringList({kInfo.arg("0,0,0"), kInfo.arg("0,1,0")}));
    EXPECT_TRUE(w->menuItem("mnuFile")->isEnabled());

    // A medium that left asks no drive.
    home.clearFakeLog();
    w->updateMediaInfo(true, true, false);
    EXPECT_TRUE(cdrdaoRuns().isEmpty());
}

TEST_F(DriveQueries, RefreshKeepsTheSpeedUnlessTheSpeedsChanged)
{
    useSet("drives");
    start();
    chooseWriter("0,0,0");
    w->cmbSpeed->setCurrentIndex(w->cmbSpeed->findText("16x"));
    ASSERT_EQ(w->cmbSpeed->currentText(), QString("16x"));
    w->updateMediaInfo(false, true, true);
    EXPECT_EQ(w->cmbSpeed->currentText(), QString("16x"));

    QByteArray out = setFile("drive-info@0,0,0.out");
    out.replace("Available Write Speeds: 48x 40x 32x 24x 16x 8x 4x", "Available Write Speeds: 24x 16x 8x");
    answer("drive-info@0,0,0.out", out);
    w->updateMediaInfo(false, true, true);
    EXPECT_EQ(record(0).WriteSpeeds, QString("24x,16x,8x"));
    // 16x is still in the new list, yet the choice moves to the first speed: a changed list resets
    // it, an unchanged one keeps it.
    EXPECT_EQ(w->cmbSpeed->currentText(), QString("24x"));
    EXPECT_EQ(w->sbStatusBar.text(5), QString("24x"));
}

TEST_F(DriveQueries, ChangeDuringAQueryIsRefreshedAfterIt)
{
    useSet("drives");
    start();
    // The 0.3-second pause keeps the first query running when the timer fires after 100 ms.
    answer("drive-info@0,0,0.sleep", "0.3");
    home.clearFakeLog();
    bool fired = false;
    QTimer::singleShot(100, w.get(), [&] {
        fired = true;
        w->updateMediaInfo(false, true, false);
    });
    // Returns after both rounds. The timer can fire in between because the call handles events
    // while it waits for the tool.
    w->updateMediaInfo(false, true, true);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(w->blnMediaRefreshPending);
    // The pending mark and the query counter are both back at rest, so a later change is not
    // mistaken for one that arrives during a query.
    EXPECT_EQ(w->intDriveQueriesRunning, 0);
    // One round, then the deferred one: never two runs at once.
    EXPECT_EQ(cdrdaoRuns(), QStringList({kInfo.arg("0,0,0"), kInfo.arg("0,1,0"), kInfo.arg("0,0,0"),
                                         kInfo.arg("0,1,0")}));
}
