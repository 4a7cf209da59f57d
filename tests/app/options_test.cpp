// The drive option panel: per-drive options, status-bar panels, the Write
// caption, sides without a drive, the interface switch and device arguments.
#include "drives_testing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using drivetest::DriveWindow;

namespace {

// Checks the drive option panel against recorded cdrdao answers: a test picks a set of drives,
// starts the window, works the controls and then reads the controls, the drive records and the
// logged cdrdao calls. Each drive record keeps its options as a string of digits, one position per
// control, with the speed text after the tenth digit for a writer. Choosing a writer loads its
// string into the controls, and changing a control writes the string of the chosen drive. Answers
// must be in place before start(), because the scan reads them there.
struct OptionPanel : DriveWindow {
    // The controls that depend on a writer being present. The Write button is left out on purpose:
    // it stays enabled even when there is no writer.
    QList<QWidget *> writerSide() const
    {
        return {w->cmbWriterDevice, w->cmbSpeed, w->cmbBuffers, w->lblSpeed, w->lblBuffers,
                w->ChkWriteDriverRaw, w->chkWriteCDText, w->chkBurnProof, w->chkEject, w->chkForce,
                w->chkOverburn, w->chkMultiSession, w->chkSimulate};
    }
    QList<QWidget *> readerSide() const
    {
        return {w->cmbReaderDevice, w->cmbParanoia, w->cmbSubs, w->chkReadRaw, w->chkReadCDText,
                w->chkSwapAudio, w->chkSimpleTOC};
    }
    // The object name is printed on failure, since the list alone would not tell which control is
    // wrong.
    void expectEnabled(const QList<QWidget *> &side, bool enabled)
    {
        for (const QWidget *c : side)
            EXPECT_EQ(c->isEnabled(), enabled) << c->objectName().toStdString();
    }
    // Finds the entry by its beginning, because the list text starts with the drive id and goes on
    // with the name. The assertion only leaves this helper; the calling test runs on.
    void chooseReader(const QString &id)
    {
        const int k = w->cmbReaderDevice->findText(id, Qt::MatchStartsWith);
        ASSERT_GE(k, 0);
        w->cmbReaderDevice->setCurrentIndex(k);
    }
};

} // namespace

TEST_F(OptionPanel, EachWriterKeepsItsOwnOptions)
{
    useSet("drives");
    start();
    ASSERT_EQ(w->cmbWriterDevice->count(), 2);
    EXPECT_TRUE(w->cmbWriterDevice->currentText().startsWith("0,0,0"));
    // The driver's CD-Text bit became a ticked Write CD-Text at start-up.
    EXPECT_TRUE(w->chkWriteCDText->isChecked());
    EXPECT_TRUE(w->chkBurnProof->isChecked());
    EXPECT_TRUE(w->chkEject->isChecked());
    EXPECT_EQ(w->cmbBuffers->currentText(), QString("256"));
    EXPECT_EQ(w->cmbSpeed->currentText(), QString("40x"));
    // Reads as 3 for the fourth buffers entry (256), then 1 at positions 3, 4 and 5 for CD-Text,
    // BurnProof and Eject, then the speed "40x" from position 10.
    EXPECT_EQ(record(0).WriterOptions, QString("300111000040x"));
    // This writer has not been chosen yet, so its string still ends without a speed; the first
    // choice below adds "Max".
    EXPECT_EQ(record(1).WriterOptions, QString("3000110000"));
    EXPECT_EQ(w->sbStatusBar.text(2), QString("0,0,0: HL-DT-ST, DVDRAM GSA-4163B"));
    EXPECT_EQ(w->sbStatusBar.text(5), QString("40x"));
    const QString writeCaption = w->strWriteCaption;
    EXPECT_EQ(w->cmdWrite->text(), writeCaption);

    // A change rewrites only the chosen drive's string.
    w->chkSimulate->setChecked(true);
    EXPECT_EQ(w->cmdWrite->text(), QString("&Simulate"));
    // Only position 9, the last digit before the speed, changed from 0 to 1.
    EXPECT_EQ(record(0).WriterOptions, QString("300111000140x"));
    EXPECT_EQ(record(1).WriterOptions, QString("3000110000"));

    chooseWriter("0,1,0");
    EXPECT_FALSE(w->chkSimulate->isChecked());
    EXPECT_FALSE(w->chkWriteCDText->isChecked());
    EXPECT_EQ(w->cmdWrite->text(), writeCaption);
    EXPECT_EQ(listTexts(w->cmbSpeed), QStringList({"Max"}));
    EXPECT_EQ(record(1).WriterOptions, QString("3000110000Max"));
    EXPECT_EQ(record(0).WriterOptions, QString("300111000140x"));
    EXPECT_EQ(w->sbStatusBar.text(2), QString("0,1,0: PLEXTOR  CD-R   PX-W4012A"));
    EXPECT_EQ(w->sbStatusBar.text(5), QString("Max"));

    // Going back must bring up the first writer's own settings, including the simulate mark that
    // was off in between.
    chooseWriter("0,0,0");
    EXPECT_TRUE(w->chkSimulate->isChecked());
    EXPECT_TRUE(w->chkWriteCDText->isChecked());
    EXPECT_EQ(w->cmdWrite->text(), QString("&Simulate"));
    EXPECT_EQ(w->cmbSpeed->currentText(), QString("40x"));
}

TEST_F(OptionPanel, PanelsFollowRawDriverAndMultiSession)
{
    useSet("drives");
    start();
    EXPECT_FALSE(w->sbStatusBar.isEnabled(3));
    EXPECT_FALSE(w->sbStatusBar.isEnabled(4));
    w->ChkWriteDriverRaw->setChecked(true);
    EXPECT_TRUE(w->sbStatusBar.isEnabled(3));
    EXPECT_FALSE(w->sbStatusBar.isEnabled(4));
    w->chkMultiSession->setChecked(true);
    EXPECT_TRUE(w->sbStatusBar.isEnabled(4));
    // Positions 2 and 8 hold the raw driver and multi-session marks, the same two that enable
    // panels 3 and 4.
    EXPECT_EQ(record(0).WriterOptions.mid(2, 1), QString("1"));
    EXPECT_EQ(record(0).WriterOptions.mid(8, 1), QString("1"));
    // The other writer has neither: choosing it greys both again.
    chooseWriter("0,1,0");
    EXPECT_FALSE(w->sbStatusBar.isEnabled(3));
    EXPECT_FALSE(w->sbStatusBar.isEnabled(4));
}

TEST_F(OptionPanel, RestoreTakesUsableDigitsOnly)
{
    useSet("drives");
    start();
    // The literal is split to set the ten digits apart from the speed: a buffers digit of 1 (64),
    // a 0, eight ticked boxes, then "8x".
    record(0).WriterOptions = "1011111111" "8x";
    // The first writer is already chosen, and its string is read only when the choice changes, so
    // the test goes to the other writer and back.
    chooseWriter("0,1,0");
    chooseWriter("0,0,0");
    EXPECT_EQ(w->cmbBuffers->currentText(), QString("64"));
    for (const QCheckBox *box : {w->ChkWriteDriverRaw, w->chkWriteCDText, w->chkBurnProof, w->chkEject, w->chkForce,
                                 w->chkOverburn, w->chkMultiSession, w->chkSimulate})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(w->cmbSpeed->currentText(), QString("8x"));
    EXPECT_TRUE(w->sbStatusBar.isEnabled(3));
    EXPECT_TRUE(w->sbStatusBar.isEnabled(4));
    EXPECT_EQ(w->sbStatusBar.text(5), QString("8x"));
    EXPECT_EQ(w->cmdWrite->text(), QString("&Simulate"));

    // A "2" is no value of a two-state box, a "9" no buffers position, and a
    // saved speed the list lacks gives its first entry.
    record(1).WriterOptions = "9020110000" "52x";
    chooseWriter("0,1,0");
    // Unusable digits leave a control as it was. Raw driver stays ticked and the buffers stay at
    // 64, both carried over from the writer chosen before, while the valid 0 and 1 digits are
    // applied.
    EXPECT_TRUE(w->ChkWriteDriverRaw->isChecked());
    EXPECT_EQ(w->ChkWriteDriverRaw->checkState(), Qt::Checked);
    EXPECT_FALSE(w->chkWriteCDText->isChecked());
    EXPECT_EQ(w->cmbBuffers->currentText(), QString("64"));
    EXPECT_EQ(w->cmbSpeed->currentText(), QString("Max"));
    // The controls are written back after the choice, so the 9 becomes 1, the 2 becomes 1 and
    // "52x" becomes "Max".
    EXPECT_EQ(record(1).WriterOptions, QString("1010110000Max"));

    // The reader side: a paranoia digit beyond the list leaves it alone.
    chooseReader("0,0,0");
    w->cmbParanoia->setCurrentIndex(2);
    w->chkReadRaw->setChecked(true);
    EXPECT_EQ(record(0).ReaderOptions, QString("201000"));
    // The paranoia list has four entries, so 7 is out of range and the 2 set above stays. The 2 at
    // position 2 likewise leaves the raw mark ticked, and the remaining digits are taken over.
    record(2).ReaderOptions = "712101";
    chooseReader("1,0,0");
    EXPECT_EQ(w->cmbParanoia->currentIndex(), 2);
    EXPECT_EQ(w->cmbSubs->currentIndex(), 1);
    EXPECT_TRUE(w->chkReadRaw->isChecked());
    EXPECT_TRUE(w->chkReadCDText->isChecked());
    EXPECT_FALSE(w->chkSwapAudio->isChecked());
    EXPECT_TRUE(w->chkSimpleTOC->isChecked());
    EXPECT_EQ(record(2).ReaderOptions, QString("712101")); // choosing stores nothing
}

TEST_F(OptionPanel, SideWithoutDriveStaysDisabled)
{
    useSet("drives");
    // Neither writer reports write features: no writer at all.
    QFile reader(scenarioDir() + "/drive-info@1,0,0.out");
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const QByteArray readerOnly = reader.readAll();
    answer("drive-info@0,0,0.out", readerOnly);
    answer("drive-info@0,1,0.out", readerOnly);
    start();
    EXPECT_EQ(w->cmbWriterDevice->count(), 0);
    EXPECT_EQ(w->cmbReaderDevice->count(), 3);
    expectEnabled(writerSide(), false);
    expectEnabled(readerSide(), true);
    EXPECT_TRUE(w->sbStatusBar.text(2).isEmpty());
    EXPECT_TRUE(w->sbStatusBar.text(5).isEmpty());
    // Locking and unlocking the whole panel must not enable a side that has no drive.
    w->enableControls(false, false);
    w->enableControls(true, false);
    expectEnabled(writerSide(), false);
    expectEnabled(readerSide(), true);
    EXPECT_EQ(w->cmbParanoia->count(), 4);
    EXPECT_EQ(w->cmbSubs->count(), 3);
}

TEST_F(OptionPanel, WithoutCdrdaoBothSidesStayDisabled)
{
    start(true, false);
    EXPECT_TRUE(w->AllDevices.isEmpty());
    expectEnabled(writerSide(), false);
    expectEnabled(readerSide(), false);
    EXPECT_TRUE(cdrdaoRuns().isEmpty());

    // The interface switch without cdrdao says so and leaves both sides off.
    w->txtStatus->clear();
    w->chkUseSPTI->setChecked(false);
    EXPECT_EQ(w->txtStatus->text(), QString("No working cdrdao installation found"));
    expectEnabled(writerSide(), false);
    expectEnabled(readerSide(), false);
    EXPECT_TRUE(w->cmdWrite->isEnabled());
}

TEST_F(OptionPanel, InterfaceSwitchRescansAndFoldsNewDriverBits)
{
    useSet("drives");
    start();
    chooseWriter("0,1,0");
    // Drops the calls made at start-up, so the list below holds the rescan alone.
    home.clearFakeLog();
    w->chkUseSPTI->setChecked(false);
    const QStringList runs = cdrdaoRuns();
    // One bus scan plus a driver lookup and a drive query for each of three drives: 1 + 3 * 2 = 7.
    // The third drive's lookup is therefore at index 5.
    ASSERT_EQ(runs.size(), 7);
    EXPECT_EQ(runs[0], QString("scanbus"));
    EXPECT_EQ(runs[1], QString("dt-lookup --device ASPI:0,0,0"));
    EXPECT_EQ(runs[2], QString("drive-info --device ASPI:0,0,0 --driver generic-mmc"));
    EXPECT_EQ(runs[5], QString("dt-lookup --device ASPI:1,0,0"));
    EXPECT_EQ(w->cmbWriterDevice->count(), 2);
    EXPECT_EQ(w->cmbReaderDevice->count(), 3);
    // The noted writer position is chosen again.
    EXPECT_TRUE(w->cmbWriterDevice->currentText().startsWith("0,1,0"));
    // 0,0,0 was looked up anew: its CD-Text bit is folded into its options.
    EXPECT_EQ(record(0).DriverOptions, QString("0"));
    EXPECT_EQ(record(0).WriterOptions.mid(3, 1), QString("1"));
    chooseWriter("0,0,0");
    EXPECT_TRUE(w->chkWriteCDText->isChecked());
    expectEnabled(writerSide(), true);
    expectEnabled(readerSide(), true);
    EXPECT_TRUE(w->logWindow()->text().contains("PX-W4012A, 1.01 (Raw Driver Recommended)"));

    home.clearFakeLog();
    w->chkUseSPTI->setChecked(true);
    // Guards the first() below, which needs a list that is not empty.
    ASSERT_FALSE(cdrdaoRuns().isEmpty());
    EXPECT_EQ(cdrdaoRuns().first(), QString("scanbus --spti"));
}

TEST_F(OptionPanel, SptiOutsideTheNtFamilyIsRefused)
{
    useSet("drives");
    // Starts with the box unticked, so that ticking it is a real change and runs the handler.
    start(false);
    w->blnWinNT = false;
    home.clearFakeLog();
    w->chkUseSPTI->setChecked(true);
    // The refusal takes the mark back, so the box keeps showing the interface in use, and the last
    // check shows that no scan was started.
    EXPECT_FALSE(w->chkUseSPTI->isChecked());
    ASSERT_FALSE(prompts->asked.isEmpty());
    EXPECT_EQ(prompts->asked.last().text, QString("SPTI is only available on Windows NT/2k/XP"));
    EXPECT_TRUE(cdrdaoRuns().isEmpty());
}

// Reads the argument strings once with the start settings and once after changing several
// controls, so each difference comes from a control or from a call parameter.
TEST_F(OptionPanel, DeviceArgumentsReadTheControls)
{
    useSet("drives");
    start();
    chooseWriter("0,0,0");
    chooseReader("0,0,0");
    // The third parameter selects the SPTILOCK prefix; with false the same drive is addressed as
    // SPTI further down.
    EXPECT_EQ(w->writeDevice(true, true, true), QString(" --device SPTILOCK:0,0,0 --driver generic-mmc:0x10 "));
    EXPECT_EQ(w->readDevice(false, false), QString(" --device SPTI:0,0,0 --driver generic-mmc:0x200000 "));
    // The speed is the list text "40x" without its "x", and the buffers value is the chosen list
    // text, not its position.
    EXPECT_EQ(w->WriteOptions(), QString(" --eject --reload --speed 40 -n --buffers 256 -v 2 "));
    EXPECT_EQ(w->ReadOptions(), QString(" --paranoia-mode 0 "));
    w->chkBurnProof->setChecked(false);
    w->chkWriteCDText->setChecked(false);
    w->chkReadCDText->setChecked(true);
    w->cmbSubs->setCurrentIndex(2);
    EXPECT_EQ(w->writeDevice(true, true, false), QString(" --device SPTI:0,0,0 --driver generic-mmc:0x40 "));
    // With the first parameter true the same drive is named by the --source-device and
    // --source-driver arguments. Ticking Read CD-Text also changed the driver value from 0x200000
    // to 0x0.
    EXPECT_EQ(w->readDevice(true, false), QString(" --source-device SPTI:0,0,0 --source-driver generic-mmc:0x0 "));
    // The third entry of the subchannel list adds an argument, while the first entry, in force
    // above, adds none.
    EXPECT_EQ(w->ReadOptions(), QString(" --paranoia-mode 0 --read-subchan rw_raw "));
    EXPECT_TRUE(w->writeDVDCommand(true, true, false).contains("0,0,0"));
}
