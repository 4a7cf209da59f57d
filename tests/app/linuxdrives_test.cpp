// The main window on cdrdao's Linux build: the scan that drops "--spti", the
// lookup and query of each drive by its device path, dvdrecord's profile as
// the medium, and the device paths in what the disc operations run; last the
// command lines checked against the real cdrdao and wodim, which have no
// drive to open here.
#include "discops/discstatus.h"
#include "discops/onthefly.h"
#include "drives/cdrdaocommands.h"
#include "drives_testing.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QRegularExpression>

using drivetest::DriveWindow;

namespace {

// The full name as the drive lists show it, put together from the scan line. "/dev/sr0 : HL-DT-ST,
// DVDRAM GSA-H42L , LL01" loses the space before the colon, and its last field goes to Firmware.
const QString kSr0 = QStringLiteral("/dev/sr0: HL-DT-ST, DVDRAM GSA-H42L");
const QString kSr1 = QStringLiteral("/dev/sr1: TSSTcorp, DVD-ROM SH-D162D");

struct LinuxDrives : DriveWindow {
    // Reads an answer file from the sets that lie beside the fake tool script, so a test can
    // borrow one from another set. A file that can't be opened gives an empty array, not a
    // failure.
    QByteArray fakeSetFile(const QString &path) const
    {
        QFile f(QFileInfo(kvtest::fakeToolScript()).absolutePath() + "/" + path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The Linux set, and dvdrecord answering -atip for /dev/sr0 with a profile.
    void startLinux(const QByteArray &profile = QByteArray())
    {
        useSet("linux_two_drives");
        // Without a profile dvdrecord isn't installed at all, and the drives then report no
        // medium. The canned reply lists the DVD+R and CD-R profiles in both cases and varies only
        // the "Current:" line, so a test can tell that the medium is taken from that line.
        if (!profile.isEmpty()) {
            home.installFake("dvdrecord");
            home.scenario("dvdrecord", "atip@_dev_sr0.out",
                          "scsidev: '/dev/sr0'\ndevname: '/dev/sr0'\nscsibus: -2 target: -2 lun: -2\n"
                          "Device type    : Removable CD-ROM\nCurrent: " + profile +
                              "\nProfile: 0x001B (DVD+R)\nProfile: 0x0009 (CD-R) \n");
        }
        start(true);
    }
    QStringList dvdrecordRuns() const
    {
        QStringList out;
        // The prefix "dvdrecord " is 10 characters long, so mid(10) leaves just the arguments,
        // such as "-v -atip dev=/dev/sr0".
        for (const QString &line : home.fakeLog())
            if (line.startsWith(QStringLiteral("dvdrecord ")))
                out << line.mid(10);
        return out;
    }
    // Loads an empty ISO image of 915 sectors as the command line would.
    void loadIsoImage()
    {
        const QString iso = home.path() + "/image.iso";
        QFile f(iso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1873920 bytes are 915 sectors of 2048 bytes, the number that returns as "-tsize=915s" in
        // the DVD write command. A failed ASSERT leaves only this helper, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        f.resize(1873920);
        f.close();
        w->i = "-i " + iso;
        w->parseCommand();
    }
    void chooseReader(const QString &text)
    {
        // findText gives -1 for a text that isn't in the list, and setting that index would clear
        // the selection, so it is checked first.
        const int k = w->cmbReaderDevice->findText(text);
        ASSERT_GE(k, 0);
        w->cmbReaderDevice->setCurrentIndex(k);
    }
};

// The two drive-info runs made for each drive: the lookup names no driver, the query afterwards
// names generic-mmc. %1 takes the device path.
const QString kLookup = QStringLiteral("drive-info --device %1");
const QString kQuery = QStringLiteral("drive-info --device %1 --driver generic-mmc");

} // namespace

TEST_F(LinuxDrives, ScanDropsSptiThenLooksUpAndQueriesEachDrive)
{
    startLinux();
    // The order counts: the scan with --spti is refused, the plain scan replaces it, and then each
    // drive is looked up and queried before the next one is touched.
    EXPECT_EQ(cdrdaoRuns(), QStringList({"scanbus --spti", "scanbus", kLookup.arg("/dev/sr0"), kQuery.arg("/dev/sr0"),
                                         kLookup.arg("/dev/sr1"), kQuery.arg("/dev/sr1")}));
    EXPECT_TRUE(w->blnLinuxDrives);
    EXPECT_FALSE(w->chkUseSPTI->isChecked());
    const QString log = w->logWindow()->text();
    // The refused first scan must leave no trace in the log window, neither its error nor the
    // usage text, while the second scan's drive lines do appear.
    EXPECT_FALSE(log.contains("Illegal option")) << log.toStdString();
    EXPECT_FALSE(log.contains("Usage:")) << log.toStdString();
    EXPECT_TRUE(log.contains("/dev/sr0 : HL-DT-ST, DVDRAM GSA-H42L , LL01")) << log.toStdString();

    ASSERT_EQ(w->AllDevices.count(), 2);
    const kv::DeviceInfo &writer = record(0);
    EXPECT_EQ(writer.DeviceID, "/dev/sr0");
    EXPECT_EQ(writer.FullName, kSr0);
    EXPECT_EQ(writer.Driver, "generic-mmc");
    EXPECT_EQ(writer.DriverOptions, "0"); // 0x10 folded into Write CD-Text
    EXPECT_EQ(writer.isWriter, "True");
    EXPECT_EQ(writer.Firmware, "LL01");
    EXPECT_TRUE(writer.BufferProtection);
    EXPECT_EQ(writer.WriteSpeeds, "48x,40x,32x,24x,20x,16x,12x,10x,8x,6x,4x,2x,1x");
    EXPECT_EQ(writer.MediaInserted, "False"); // no dvdrecord: no medium known
    const kv::DeviceInfo &reader = record(1);
    EXPECT_EQ(reader.isWriter, "False");
    EXPECT_EQ(reader.Firmware, "SB02");

    // Both drives can read, but only the one whose record says isWriter "True" is offered for
    // writing.
    EXPECT_EQ(listTexts(w->cmbWriterDevice), QStringList({kSr0}));
    EXPECT_EQ(listTexts(w->cmbReaderDevice), QStringList({kSr0, kSr1}));
    EXPECT_TRUE(w->chkWriteCDText->isChecked());
    EXPECT_EQ(w->cmbSpeed->currentText(), "48x");
    // One entry for each of the 13 speeds in WriteSpeeds, from 48x down to 1x, with the first of
    // them selected.
    EXPECT_EQ(w->cmbSpeed->count(), 13);

    // There is no SPTI interface to switch to: a tick is refused, nothing
    // is scanned again.
    home.clearFakeLog();
    prompts->asked.clear();
    w->chkUseSPTI->setChecked(true);
    EXPECT_FALSE(w->chkUseSPTI->isChecked());
    // Exactly one box: taking the tick back must not set off the refusal a second time.
    EXPECT_EQ(boxes(), QStringList({kv::str("msgNoSPTI")}));
    EXPECT_TRUE(home.fakeLog().isEmpty());
    EXPECT_EQ(w->AllDevices.count(), 2);
}

TEST_F(LinuxDrives, OperationsAddressTheDrivesByTheirPaths)
{
    startLinux();
    chooseWriter(kSr0);
    chooseReader(kSr1);
    // The fragment has a space at both ends so that it can be set between other parts of a command
    // line. The 0x10 that the scan took out of DriverOptions is back here, supplied by the Write
    // CD-Text box.
    const QString writer = " --device /dev/sr0 --driver generic-mmc:0x10 ";
    // The fragments of disk-info, write, copy, msinfo, unlock and blank.
    for (const auto &[raw, multi, lock] : {std::tuple{true, false, false}, std::tuple{true, true, true},
                                           std::tuple{true, true, false}, std::tuple{true, false, true}})
        EXPECT_EQ(w->writeDevice(raw, multi, lock), writer);
    // The first argument picks the option names: false gives --device for reading a disc, true
    // gives the --source- forms that copy needs beside the writer's own --device.
    EXPECT_EQ(w->readDevice(false, false), " --device /dev/sr1 --driver generic-mmc:0x200000 ");
    EXPECT_EQ(w->readDevice(true, false), " --source-device /dev/sr1 --source-driver generic-mmc:0x200000 ");
    EXPECT_EQ(w->writeDVDCommand(true, true, false),
              " dev=/dev/sr0 driveropts=burnfree -v speed=48 fs=75x256f -eject -dao -gracetime=0");

    // Reset Writer runs cdrdao unlock on the path.
    home.clearFakeLog();
    w->menuItem("mnuResetWriter")->trigger();
    // The logged command ends without a space, so the fragment's trailing one is cut off before
    // comparing.
    EXPECT_EQ(cdrdaoRuns(), QStringList({"unlock" + writer.chopped(1)}));

    // The saved drives are chosen again by their whole path.
    w->strWriterDeviceKey = "1";
    w->strReaderDeviceKey = "2";
    // The reader is moved to the first entry, /dev/sr0, so that reselectSavedDrives has to change
    // something. The keys count from 1: "1" stands for the first drive and "2" for the second.
    w->cmbReaderDevice->setCurrentIndex(0);
    w->reselectSavedDrives();
    EXPECT_EQ(w->cmbReaderDevice->currentText(), kSr1);
    EXPECT_EQ(w->cmbWriterDevice->currentText(), kSr0);
}

TEST_F(LinuxDrives, DvdrecordProfileIsTheMediumAndChoosesTheWrite)
{
    const struct {
        QByteArray profile;
        const char *type;
        bool dvd;
    } rows[] = {
        {"0x001B (DVD+R)", "DVD+R", true},
        {"0x0009 (CD-R)", "CD-R", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.type);
        // The fixture is taken down and set up by hand so that each row gets a new window. The
        // first TearDown matches the SetUp the framework ran, and the framework's own TearDown
        // closes the last row. The log is cleared in between, or the first row's runs would be
        // counted again.
        TearDown();
        home.clearFakeLog();
        SetUp();
        startLinux(r.profile);
        EXPECT_EQ(dvdrecordRuns(), QStringList({"-v -atip dev=/dev/sr0", "-v -atip dev=/dev/sr1"}));
        EXPECT_EQ(record(0).MediaInserted, "True");
        EXPECT_EQ(record(0).LastMediaType, r.type);
        // Both drives are asked, but only /dev/sr0 has an answer prepared, so the second one stays
        // without a medium type.
        EXPECT_TRUE(record(1).LastMediaType.isEmpty());

        answer("disk-info@_dev_sr0.out", fakeSetFile("cdrdao_blank_disc/disk-info.out"));
        answer("write.out", "Writing finished successfully.\n");
        ASSERT_NO_FATAL_FAILURE(loadIsoImage());
        // Drops the start-up scan and queries from the log, so that what is counted below belongs
        // to the write alone.
        home.clearFakeLog();
        w->setMenuChecked("mnuConfirmWrite", false);
        w->cmdWrite_Click();
        const QStringList cdWrites = cdrdaoRuns().filter(QRegularExpression("^write "));
        // The image's sector count picks out the real DVD write. The run with -dummy, which starts
        // with different arguments, is checked on its own below.
        const QStringList dvdWrites = dvdrecordRuns().filter("-tsize=915s");
        if (r.dvd) {
            EXPECT_TRUE(cdWrites.isEmpty()) << cdWrites.join('\n').toStdString();
            EXPECT_FALSE(dvdrecordRuns().filter(QRegularExpression("^dev=/dev/sr0 -v -dao -dummy ")).isEmpty())
                << dvdrecordRuns().join('\n').toStdString();
            ASSERT_EQ(dvdWrites.size(), 1) << dvdrecordRuns().join('\n').toStdString();
            EXPECT_TRUE(dvdWrites[0].startsWith("dev=/dev/sr0 driveropts=burnfree -v speed=48 fs=75x256f -eject -dao "))
                << dvdWrites[0].toStdString();
        } else {
            EXPECT_TRUE(dvdWrites.isEmpty()) << dvdWrites.join('\n').toStdString();
            ASSERT_EQ(cdWrites.size(), 1);
            EXPECT_TRUE(cdWrites[0].startsWith("write --device /dev/sr0 --driver generic-mmc:0x10 "))
                << cdWrites[0].toStdString();
        }
    }
}

TEST_F(LinuxDrives, CancelDuringTheProfileQueryWritesNothingAndKeepsTheMedium)
{
    startLinux("0x0009 (CD-R)");
    ASSERT_EQ(record(0).LastMediaType, "CD-R");
    // Set after start-up, so the first profile query answers at once and records the CD-R, and
    // only the query made by the write is held up.
    home.scenario("dvdrecord", "atip@_dev_sr0.sleep", "20");
    ASSERT_NO_FATAL_FAILURE(loadIsoImage());
    home.clearFakeLog();
    // cmdWrite_Click doesn't return until the write has ended, so the cancel has to come from a
    // timer that fires while it waits.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
        // All three conditions are needed: a tool is running, dvdrecord is in the log, and the
        // button now reads Cancel. A click any earlier could hit the cdrdao query that comes
        // first. The timer is stopped before the click so that there is only one.
        if (w->objDOS->isRunning() && !dvdrecordRuns().isEmpty() && w->cmdWrite->text() == kv::str("msgCancel")) {
            poll.stop();
            w->cmdWrite->click();
        }
    });
    poll.start(20);
    QElapsedTimer t;
    t.start();
    w->cmdWrite_Click();
    // The limit of 15000 ms is below the sleep of 20 given to the fake, so passing it means that
    // the running query was ended and not waited for.
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(dvdrecordRuns(), QStringList({"-v -atip dev=/dev/sr0"}));
    // Only the drive query ran on cdrdao: no disk-info and no write followed the cancel.
    EXPECT_EQ(cdrdaoRuns(), QStringList({kQuery.arg("/dev/sr0")}));
    EXPECT_EQ(w->txtStatus->text(), kv::str("msgWriteCancelled"));
    EXPECT_EQ(record(0).MediaInserted, "True");
    // The interrupted query gave no answer, and the medium found at start-up must not be
    // overwritten by that.
    EXPECT_EQ(record(0).LastMediaType, "CD-R");
}

// --- the real tools, which find no drive here ------------------------------------------------

TEST_F(LinuxDrives, RealCdrdaoWithoutDrivesFindsNoneAndKeepsNoRefusal)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    // The real tool is linked into the folder where the program looks for its tools, in the place
    // where other tests put the fake.
    ASSERT_TRUE(QFile::link(cdrdao, home.external() + "/cdrdao"));
    home.installFake("mkisofs");
    w = std::make_unique<kv::frmMain>();
    // The box is ticked before Form_Load, so finding it clear afterwards shows that loading
    // cleared it.
    w->chkUseSPTI->setChecked(true);
    w->Form_Load();
    // The flag is set although no drive was found, so it can't depend on seeing a device path in
    // the scan.
    EXPECT_TRUE(w->blnLinuxDrives);
    EXPECT_EQ(w->txtStatus->text(), "Could not find any devices.");
    EXPECT_FALSE(w->chkUseSPTI->isChecked());
    EXPECT_FALSE(w->logWindow()->text().contains("Illegal option")) << w->logWindow()->text().toStdString();
    EXPECT_TRUE(w->AllDevices.isEmpty());
    w->saveSettings();
    EXPECT_TRUE(home.readFile("kestrovane.ini").contains("SPTI Interface=0\r\n"));
}

TEST_F(LinuxDrives, RealToolsTakeTheCommandLinesUpToOpeningTheDrive)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    KV_REQUIRE_TOOL(wodim, "wodim");
    // The window runs on the fake tools, which supply two drives to choose from. The command
    // fragments it composes are then handed to the real programs.
    startLinux();
    chooseWriter(kSr0);
    chooseReader(kSr1);
    const QString iso = home.path() + "/x.iso";
    home.writeFile("x.iso", QByteArray(2048 * 300, '\0'));
    const QString toc = home.path() + "/x.toc";
    home.writeFile("x.toc", "CD_ROM\n\nTRACK MODE1\nDATAFILE \"" + iso.toUtf8() + "\"\n");

    // The argument lists of the commands the operations compose.
    const auto words = [](const QString &s) { return s.split(' ', Qt::SkipEmptyParts); };
    const QStringList writer = words(w->writeDevice(true, true, true));
    const QStringList reader = words(w->readDevice(false, false));
    const struct {
        const char *name;
        QStringList args;
        // How the device path in the error message must begin. The copy row uses the shorter
        // "/dev/sr", which fits the reader as well as the writer, since either may be opened
        // first.
        const char *opens;
    } cdrdaoRows[] = {
        {"disk-info", QStringList{"disk-info"} + words(w->writeDevice(true, false, false)), "/dev/sr0"},
        {"write", QStringList{"write"} + writer + words(w->WriteOptions()) + QStringList{toc}, "/dev/sr0"},
        {"blank", QStringList{"blank"} + writer + QStringList{"--reload", "--blank-mode", "minimal"}, "/dev/sr0"},
        {"unlock", QStringList{"unlock"} + words(w->writeDevice(true, true, false)), "/dev/sr0"},
        {"msinfo", QStringList{"msinfo"} + words(w->writeDevice(true, false, false)), "/dev/sr0"},
        {"read-toc", QStringList{"read-toc", "--fast-toc"} + reader + QStringList{home.path() + "/r.toc"}, "/dev/sr1"},
        {"read-cd", QStringList{"read-cd"} + reader + words(w->ReadOptions()) +
                        QStringList{"--datafile", home.path() + "/r.bin", home.path() + "/r2.toc"},
         "/dev/sr1"},
        {"copy", QStringList{"copy"} + words(w->readDevice(true, false)) + words(w->ReadOptions()) + writer +
                     words(w->WriteOptions()),
         "/dev/sr"},
    };
    for (const auto &r : cdrdaoRows) {
        QByteArray out;
        kvtest::runProgram(cdrdao, r.args, &out);
        // Failing to open the device is the wanted result here: the tool has accepted its options
        // and got as far as the drive named in them.
        EXPECT_TRUE(out.contains(QByteArray("Unable to open SCSI device ") + r.opens)) << r.name << ": " << out.toStdString();
        EXPECT_FALSE(out.contains("Illegal option")) << r.name << ": " << out.toStdString();
    }

    // dvdrecord names the device it opens in verbose mode; the erase has no
    // -v and only fails to open it.
    const struct {
        QStringList args;
        // A piece of output that appears only once the options have been read. Commands that begin
        // with the program's name lose it through mid(1), since runProgram gets the program
        // separately.
        const char *says;
    } dvdRows[] = {
        {words(w->writeDVDCommand(true, true, false)) + QStringList{iso}, "devname: '/dev/sr0'"},
        {words(kv::dvdEraseCommand("dvdrecord", "minimal", false, w->cmbWriterDevice->currentText())).mid(1),
         "Cannot open SCSI driver!"},
        {words(kv::profileQueryCommand("dvdrecord", "/dev/sr0")).mid(1), "devname: '/dev/sr0'"},
        {words(kv::dvdProbeCommand("dvdrecord", false, false, "/dev/sr0")).mid(1), "devname: '/dev/sr0'"},
    };
    for (const auto &r : dvdRows) {
        QByteArray out;
        kvtest::runProgram(wodim, r.args, &out);
        EXPECT_TRUE(out.contains(r.says)) << r.args.join(' ').toStdString() << ": " << out.toStdString();
    }

    // mkisofs imports the last session from the device file.
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    QDir().mkpath(home.path() + "/tree");
    QByteArray out;
    kvtest::runProgram(genisoimage,
                       QStringList{"-print-size"} + words(kv::multisessionArguments("0,11702", true, false, kSr0)) +
                           QStringList{home.path() + "/tree"},
                       &out);
    // The full name kSr0 went in, yet the tool speaks of '/dev/sr0' alone, so the text from the
    // colon on was cut off before the path was used.
    EXPECT_TRUE(out.contains("Unable to open previous session image '/dev/sr0'")) << out.toStdString();
}
