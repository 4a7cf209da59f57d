// The bus scan from the main window: records, the command log window, the
// interface argument and the failure texts.
#include "drives_testing.h"

#include <QLineEdit>

using drivetest::DriveWindow;

namespace {

// Runs the bus scan against prepared outputs and checks what it leaves in the main window. A test
// names its set with useSet before start, because the window already scans while it starts; the
// results then show in AllDevices, the two drive lists, strOutputs and txtStatus. Later scans on
// the same window go through scanbus(true), after the answers have been changed and the status
// text cleared.
struct ScanWindow : DriveWindow {};

// The line is the name plus 11 characters: 7 for "0,0,0: " before it and 4 for ", A1" after it.
QString lineOf(int nameLength)
{
    return QStringLiteral("0,0,0: ") + QString(nameLength, QLatin1Char('X')) + QStringLiteral(", A1");
}

} // namespace

TEST_F(ScanWindow, ThreeDrivesBecomeRecordsAndSortedLists)
{
    useSet("three_mixed");
    start();
    ASSERT_EQ(w->AllDevices.count(), 3);
    struct Expected { const char *key, *id, *name, *full; };
    // In bus order, not list order. The third name holds a comma itself, so the name may not be
    // cut at the first comma after the address.
    const Expected expected[] = {
        {"1", "1,0,0", "TOSHIBA  DVD-ROM SD-M1712", "1,0,0: TOSHIBA  DVD-ROM SD-M1712"},
        {"2", "0,1,0", "PLEXTOR  CD-R   PX-W4012A", "0,1,0: PLEXTOR  CD-R   PX-W4012A"},
        {"3", "0,0,0", "HL-DT-ST, DVDRAM GSA-4163B", "0,0,0: HL-DT-ST, DVDRAM GSA-4163B"},
    };
    for (int n = 0; n < 3; ++n) {
        const kv::DeviceInfo &r = record(n);
        EXPECT_EQ(w->AllDevices.keys().at(n), expected[n].key);
        EXPECT_EQ(r.DeviceNumber, expected[n].key);
        EXPECT_EQ(r.DeviceID, expected[n].id);
        EXPECT_EQ(r.DeviceName, expected[n].name);
        EXPECT_EQ(r.FullName, expected[n].full);
    }
    // Both lists sorted by their text; the DVD-ROM drive writes nothing.
    EXPECT_EQ(listTexts(w->cmbReaderDevice),
              QStringList({expected[2].full, expected[1].full, expected[0].full}));
    EXPECT_EQ(listTexts(w->cmbWriterDevice), QStringList({expected[2].full, expected[1].full}));

    // Every scan line is in the command log window, "Initializing" too.
    const QStringList shown = w->logWindow()->text().split("\r\n");
    QFile scan(scenarioDir() + "/scanbus.out");
    ASSERT_TRUE(scan.open(QIODevice::ReadOnly));
    for (const QString &line : QString::fromUtf8(scan.readAll()).split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(shown.contains(line)) << line.toStdString();
    EXPECT_TRUE(w->logWindow()->text().contains("Initializing SCSI interface... OK!"));
}

TEST_F(ScanWindow, InterfaceArgumentFollowsSptiBox)
{
    for (const bool spti : {true, false}) {
        SCOPED_TRACE(spti);
        // The runs of the round before would otherwise still be in the log, and runs.first() would
        // not belong to this start.
        home.clearFakeLog();
        useSet("drives");
        start(spti);
        const QStringList runs = cdrdaoRuns();
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_EQ(runs.first(), spti ? QString("scanbus --spti") : QString("scanbus"));
        EXPECT_TRUE(runs.at(1).contains(spti ? "SPTI:0,0,0" : "ASPI:0,0,0"));
        w.reset();
    }
}

TEST_F(ScanWindow, FailureOutputsShowTheirText)
{
    useSet("scan_fails");
    start();
    EXPECT_TRUE(w->AllDevices.isEmpty());
    EXPECT_EQ(w->cmbReaderDevice->count(), 0);

    struct Case { const char *set, *key; };
    const Case cases[] = {
        {"scan_fails", "msgCdrdaoFail"},        {"no_aspi", "msgNoASPILayer"},
        {"no_aspi_spti", "msgNoASPILayer"},     {"no_host_adapters", "msgNoHostAdapters"},
        {"too_short", "msgNoDevicesFound"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        clearAnswers();
        useSet(c.set);
        w->txtStatus->clear();
        // A mode set beforehand lets the last check of the round show that a failed scan leaves
        // the mode as it was.
        w->ChangeCurrentMode("READ CD");
        EXPECT_FALSE(w->scanbus(true));
        EXPECT_EQ(w->txtStatus->text(), kv::str(c.key));
        // Without this check, a key that has no text could match an equally empty status line.
        EXPECT_FALSE(w->txtStatus->text().isEmpty());
        EXPECT_TRUE(w->AllDevices.isEmpty());
        EXPECT_EQ(w->currentMode, QString("READ CD"));
    }
}

TEST_F(ScanWindow, TwoHundredTenCharactersAreParsed)
{
    useSet("scan_fails");
    start();
    // The output reaches the scan as CR LF, "OK!", CR LF and the drive line.
    clearAnswers();
    // A name of 191 gives a line of 202; with 2 + 3 + 2 characters before it the output is 209
    // long, one short of being parsed.
    answer("scanbus.out", ("OK!\n" + lineOf(191)).toUtf8());
    w->txtStatus->clear();
    EXPECT_FALSE(w->scanbus(true));
    EXPECT_EQ(w->strOutputs.size(), 209);
    EXPECT_EQ(w->txtStatus->text(), kv::str("msgNoDevicesFound"));
    EXPECT_TRUE(w->AllDevices.isEmpty());

    // One more character makes 210, and the drive is taken.
    answer("scanbus.out", ("OK!\n" + lineOf(192)).toUtf8());
    w->txtStatus->clear();
    EXPECT_TRUE(w->scanbus(true));
    EXPECT_TRUE(w->txtStatus->text().isEmpty());
    ASSERT_EQ(w->AllDevices.count(), 1);
    EXPECT_EQ(record(0).DeviceName, QString(192, 'X'));
    // Parsed output is cleared, while the output that was too short stayed in strOutputs.
    EXPECT_TRUE(w->strOutputs.isEmpty());
}
