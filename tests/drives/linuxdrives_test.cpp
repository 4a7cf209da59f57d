// The drives as cdrdao 1.2.4 reports them under Linux: the dialect, the scan
// lines, the driver line, the drive query and dvdrecord's medium profile,
// and device paths in every address the program composes.
#include "discops/discstatus.h"
#include "discops/onthefly.h"
#include "drives/cdrdaocommands.h"
#include "drives/deviceargs.h"
#include "drives/linuxdrives.h"
#include "drivetest.h"

#include <gtest/gtest.h>

using namespace kv;
using drivetest::outputs;

namespace {

// Many outputs below include this banner, which by itself must not be taken for a drive line or
// decide the dialect.
const QString kHeader = QStringLiteral("Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>");

} // namespace

// One telling line is enough: the refused option, the sysfs error, or a path followed by a colon
// and comma-separated fields. The path is not judged here, so odd paths still mark the dialect
// although the scan parser would give them no record.
TEST(LinuxDrives, DialectComesFromTheWholeScanOutput)
{
    const struct {
        const char *name;
        QString out;
        bool onLinux, refused;
    } rows[] = {
        {"refused --spti", outputs({"ERROR: Illegal option: --spti", kHeader, "", "Usage: cdrdao scan-bus [-v #]", ""}),
         true, true},
        {"no sysfs", outputs({kHeader, "ERROR: Unable to access sysfs filesystem at /sys/bus/scsi/devices"}), true,
         false},
        {"a drive line", outputs({kHeader, "/dev/sr0 : HL-DT-ST, DVDRAM GSA-H42L , LL01"}), true, false},
        {"a drive line of an odd path", outputs({"/dev/sr 0 : A, B, C", "/x;y : A, B, C"}), true, false},
        {"the classic scan", outputs({"Loading ASPI driver... OK!", "0,0,0: HL-DT-ST, DVDRAM GSA-4163B, A102"}), false,
         false},
        {"a colon line without two fields", outputs({kHeader, "/dev/sr0 : HL-DT-ST DVDRAM"}), false, false},
        {"nothing", QString(), false, false},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(isLinuxScanOutput(r.out), r.onLinux) << r.name;
        // Refusal is tested apart from the dialect: a Linux scan that ran but found no drives must
        // not count as a refused option.
        EXPECT_EQ(scanRefusedSPTI(r.out), r.refused) << r.name;
    }
}

// A path must start with /dev/, have a name after it and use plain characters, because it later
// goes unquoted into commands. The quote and the semicolon therefore cost their lines a record.
TEST(LinuxDrives, ScanLinesBecomeRecordsWithSafeDevicePaths)
{
    const ScanbusResult r = parseLinuxScanOutput(outputs({
        kHeader,
        "/dev/sr0 : HL-DT-ST, DVDRAM GSA-H42L , LL01",
        "/dev/sr9;id : EVIL    , DRIVE           , 0001",   // not a path that may stand on a command line
        "/tmp/sr2 : A       , B               , 1",            // not a device
        "/dev/ : A       , B               , 1",
        "/dev/sr1 : LITE-ON , DVDRW SHW-160P6S, PS0B",
        "/dev/sg3\"x : A       , B               , 1",
        "/dev/cdrw-1.a_b : TSSTcorp, CD, W, 1.00", // a comma in the product stays in the name
    }));
    EXPECT_TRUE(r.statusKey.isEmpty());
    // Stops the test on a wrong count, since the loop below indexes want by record position.
    ASSERT_EQ(r.records.size(), 3);
    const struct {
        const char *number, *id, *name;
    } want[] = {
        {"1", "/dev/sr0", "HL-DT-ST, DVDRAM GSA-H42L"},
        {"2", "/dev/sr1", "LITE-ON , DVDRW SHW-160P6S"},
        {"3", "/dev/cdrw-1.a_b", "TSSTcorp, CD, W"},
    };
    for (qsizetype i = 0; i < r.records.size(); ++i) {
        const DeviceInfo &d = r.records.at(i);
        // Numbers count accepted records, not lines: /dev/sr1 is the fifth drive line but gets
        // "2".
        EXPECT_EQ(d.DeviceNumber, want[i].number);
        EXPECT_EQ(d.DeviceID, want[i].id);
        // The name is everything up to the last comma, where the revision starts. Blanks at its
        // end are cut, but padding inside stays, as in "LITE-ON , DVDRW SHW-160P6S".
        EXPECT_EQ(d.DeviceName, want[i].name);
        EXPECT_EQ(d.FullName, QString(want[i].id) + ": " + want[i].name);
        // The drive list's entry leads back to the record's address.
        EXPECT_EQ(d.FullName.section(':', 0, 0), d.DeviceID);
    }

    // No drive line: no record, and the status says so; no output at all is
    // a scan that failed.
    const ScanbusResult none =
        parseLinuxScanOutput(outputs({kHeader, "ERROR: Unable to access sysfs filesystem at /sys/bus/scsi/devices"}));
    EXPECT_TRUE(none.records.isEmpty());
    EXPECT_EQ(none.statusKey, "msgNoDevicesFound");
    EXPECT_EQ(parseLinuxScanOutput(QString()).statusKey, "msgCdrdaoFail");
}

// This cdrdao prints a driver's description, which has to be turned back into the id that --driver
// takes. The text before " - Version" decides, so "(raw writing)" or "(scanning)" selects another
// driver, while "(data)" or "(alpha)" after the version does not matter. An unknown description
// also loses its options: 0x0010 becomes "0".
TEST(LinuxDrives, DriverLineGivesTheDriverIdAndOptions)
{
    const struct {
        const char *line, *driver, *options;
    } rows[] = {
        {"Using driver: Generic SCSI-3/MMC - Version 2.0 (options 0x0010)", "generic-mmc", "10"},
        {"Using driver: Generic SCSI-3/MMC (raw writing) - Version 2.0 (options 0x0000)", "generic-mmc-raw", "0"},
        {"Using driver: Generic SCSI-3/MMC - Version 2.0 (options 0x200000)", "generic-mmc", "200000"},
        {"Using driver: Plextor CD-ROM Reader (scanning) - Version 1.0 (options 0x0003)", "plextor-scan", "3"},
        {"Using driver: Sony CDU920 - Version 0.1 (data) (alpha) (options 0x00a0)", "sony-cdu920", "A0"},
        {"Using driver: Yamaha CDR10x - Version 0.5 (data) (options 0x0000)", "yamaha-cdr10x", "0"},
        {"Using driver: Teac CD-R50/55 - Version 0.1 (data) (options 0x0001)", "teac-cdr55", "1"},
        {"Using driver: Ricoh MP6200 - Version 0.1(alpha) (options 0x0000)", "ricoh-mp6200", "0"},
        // Not a driver this cdrdao has, or no options: as when none was named.
        {"Using driver: Future Drive - Version 9.0 (options 0x0010)", "generic-mmc", "0"},
        {"Using driver: Generic SCSI-3/MMC - Version 2.0", "generic-mmc", "0"},
        {"ERROR: Cannot setup device /dev/sr0.", "generic-mmc", "0"},
    };
    for (const auto &r : rows) {
        const DriverLookup d = parseLinuxDriverLine(outputs({kHeader, "/dev/sr0: X Y\tRev: 1", r.line, ""}));
        EXPECT_EQ(d.Driver, r.driver) << r.line;
        EXPECT_EQ(d.DriverOptions, r.options) << r.line;
    }
}

// The Linux query reports no medium, feature lists or buffer size, so those fields get the values
// of missing labels. Whether the drive writes is derived from its maximum writing speed.
TEST(LinuxDrives, DriveQueryReadsSpeedsAndBurnProof)
{
    const auto query = [](const char *writeKBs, const char *burnProof) {
        return outputs({kHeader, "/dev/sr0: HL-DT-ST DVDRAM GSA-H42L\tRev: LL01",
                        "Using driver: Generic SCSI-3/MMC - Version 2.0 (options 0x0000)", "",
                        "Maximum reading speed: 8467 kB/s", "Current reading speed: 8467 kB/s",
                        QString("Maximum writing speed: %1 kB/s").arg(writeKBs),
                        QString("Current writing speed: %1 kB/s").arg(writeKBs),
                        QString("BurnProof supported: %1").arg(burnProof), "JustLink supported: no",
                        "JustSpeed supported: no"});
    };
    const DriveInfoReport w = parseLinuxDriveInfo(query("8467", "yes"));
    EXPECT_TRUE(w.answered);
    // The report counts as answered even so. It therefore has to be applied with false as the last
    // argument, since true would ignore a report without a medium.
    EXPECT_FALSE(w.mediumInserted());
    EXPECT_EQ(w.Firmware, "LL01");
    EXPECT_TRUE(w.BufferProtection);
    EXPECT_TRUE(w.isWriter);
    // The output lists no formats; CD-R is filled in because the writing speed is above 0.
    EXPECT_EQ(w.WriteFeatures, "CD-R ");
    EXPECT_EQ(w.ReadFeatures, " ");
    EXPECT_EQ(w.OtherFeatures, " ");
    EXPECT_EQ(w.BufferSize, 0);
    // 8467 / 176 is about 48.1, so the ladder starts at 48x.
    EXPECT_EQ(w.WriteSpeeds, "48x,40x,32x,24x,20x,16x,12x,10x,8x,6x,4x,2x,1x");

    // 1x is 176 kB/s: 16x drives say 2822, 52x ones 9173.
    EXPECT_EQ(parseLinuxDriveInfo(query("2822", "no")).WriteSpeeds, "16x,12x,10x,8x,6x,4x,2x,1x");
    // 9173 / 176 is about 52.1. Eight characters cover the first two entries with their commas.
    EXPECT_EQ(parseLinuxDriveInfo(query("9173", "no")).WriteSpeeds.left(8), "52x,48x,");

    // A writing speed of 0 marks a pure reader, whose write list is the single blank of an absent
    // one.
    const DriveInfoReport reader = parseLinuxDriveInfo(query("0", "no"));
    EXPECT_TRUE(reader.answered);
    EXPECT_FALSE(reader.isWriter);
    EXPECT_FALSE(reader.BufferProtection);
    EXPECT_EQ(reader.WriteFeatures, " ");
    DeviceInfo rec;
    rec.WriteSpeeds = "8x";
    applyDriveInfo(rec, reader, false);
    EXPECT_EQ(rec.isWriter, "False");
    // The stored speeds are kept, because a non-writer's report does not replace them.
    EXPECT_EQ(rec.WriteSpeeds, "8x");

    // A drive that cannot be opened has not answered.
    EXPECT_FALSE(parseLinuxDriveInfo(outputs({kHeader, "ERROR: Unable to open SCSI device /dev/sr0: No such file or "
                                                       "directory.",
                                              "ERROR: Cannot setup device /dev/sr0."}))
                     .answered);
}

// Only the "Current:" line with a profile counts. DVD names are cut to the basic type, so layer
// and recording mode vanish: "DVD-R/DL layer jump recording" gives "DVD-R". The BD-R text stays
// whole.
TEST(LinuxDrives, MediumFromTheCurrentProfile)
{
    const struct {
        const char *line, *type;
    } rows[] = {
        {"Current: 0x0008 (CD-ROM)", "CD-ROM"},
        {"Current: 0x0009 (CD-R)", "CD-R"},
        {"Current: 0x000A (CD-RW)", "CD-RW"},
        {"Current: 0x0010 (DVD-ROM)", "DVD-ROM"},
        {"Current: 0x0011 (DVD-R sequential recording)", "DVD-R"},
        {"Current: 0x0015 (DVD-R/DL sequential recording)", "DVD-R"},
        {"Current: 0x0016 (DVD-R/DL layer jump recording)", "DVD-R"},
        {"Current: 0x0013 (DVD-RW restricted overwrite)", "DVD-RW"},
        {"Current: 0x0014 (DVD-RW sequential recording)", "DVD-RW"},
        {"Current: 0x001A (DVD+RW)", "DVD+RW"},
        {"Current: 0x001B (DVD+R)", "DVD+R"},
        {"Current: 0x002B (DVD+R/DL)", "DVD+R"},
        {"Current: 0x0012 (DVD-RAM)", "DVD-RAM"},
        {"Current: 0x0041 (BD-R sequential recording)", "BD-R sequential recording"},
        {"Current: 0x0000 (Reserved/Unknown)", ""}, // no medium
        {"Profile: 0x001B (DVD+R)", ""},           // a profile the drive could use, not the current one
        {"Current Secsize: 2048", ""},
    };
    for (const auto &r : rows) {
        // A CD-R profile line follows in every output, so the rows expecting an empty text also
        // prove that it is not used as a substitute.
        const QString out = outputs({"scsidev: '/dev/sr0'", "devname: '/dev/sr0'", "Device type    : Removable CD-ROM",
                                     r.line, "Profile: 0x0009 (CD-R)"});
        EXPECT_EQ(mediaTypeFromProfile(out), r.type) << r.line;
    }
    EXPECT_EQ(mediaTypeFromProfile(QString()), "");
}

// Checks that a device path gets neither an ASPI or SPTI prefix nor its LOCK form, whatever the
// interface and lock flags say. The loops run through both values of each flag and expect
// identical text.
TEST(LinuxDrives, DevicePathsGoIntoEveryAddressAsTheyAre)
{
    DeviceCollection c;
    // The two records carry different options, so a mix-up of writer and reader would show in the
    // mask.
    for (const auto &[id, options] : {std::pair{"/dev/sr0", "10"}, std::pair{"/dev/sr1", "0"}}) {
        DeviceInfo r;
        r.DeviceID = id;
        r.FullName = QString(id) + ": VENDOR, PRODUCT";
        r.Driver = "generic-mmc";
        r.DriverOptions = options;
        c.add(QString::number(c.count() + 1), r);
    }
    // readCDText is not set, and the reader masks below show its default to be off: 0x200000 is
    // added to sr1's 0. The writer keeps its 0x10 unchanged because burnProof is on.
    DriveOptionValues o;
    o.writerDevice = "/dev/sr0: VENDOR, PRODUCT";
    o.readerDevice = "/dev/sr1: VENDOR, PRODUCT";
    o.burnProof = o.eject = true;
    o.speed = "48x";
    o.buffers = "256";
    for (const bool spti : {true, false}) {
        o.useSPTI = spti;
        for (const bool lock : {true, false}) {
            EXPECT_EQ(writeDevice(c, o, true, true, lock), " --device /dev/sr0 --driver generic-mmc:0x10 ");
            EXPECT_EQ(readDevice(c, o, false, lock), " --device /dev/sr1 --driver generic-mmc:0x200000 ");
            EXPECT_EQ(readDevice(c, o, true, lock), " --source-device /dev/sr1 --source-driver generic-mmc:0x200000 ");
        }
        // For a bus address this flag decides whether the prefix is written; a path has none to
        // drop.
        for (const bool noInterface : {true, false})
            EXPECT_EQ(writeDVDCommand(c, o, true, true, noInterface),
                      " dev=/dev/sr0 driveropts=burnfree -v speed=48 fs=75x256f -eject -dao -gracetime=0");
        EXPECT_EQ(dvdEraseCommand("/x/dvdrecord", "minimal", spti, o.writerDevice),
                  "\"/x/dvdrecord\" blank=minimal dev=/dev/sr0 gracetime=0");
        // The probe names the program file itself as the track to write, together with -dummy, so
        // no separate image is needed.
        EXPECT_EQ(dvdProbeCommand("/x/dvdrecord", false, spti, "/dev/sr0"),
                  "\"/x/dvdrecord\" dev=/dev/sr0 -v -dao -dummy \"/x/dvdrecord\"");
        EXPECT_EQ(multisessionArguments("0,11702", true, spti, o.writerDevice), " -C 0,11702 -M /dev/sr0");
        EXPECT_EQ(driveInfoCommand("/x/cdrdao", spti, "/dev/sr1"),
                  "\"/x/cdrdao\" drive-info --device /dev/sr1 --driver generic-mmc");
    }
    // Unlike driveInfoCommand, this passes no --driver. cdrdao then chooses one itself and prints
    // it, and that is the line parseLinuxDriverLine reads.
    EXPECT_EQ(driverLookupCommandLinux("/x/cdrdao", "/dev/sr0"), "\"/x/cdrdao\" drive-info --device /dev/sr0");
    EXPECT_EQ(profileQueryCommand("/x/dvdrecord", "/dev/sr0"), "\"/x/dvdrecord\" -v -atip dev=/dev/sr0");
    // A bus address keeps its interface prefix.
    EXPECT_EQ(dvdEraseCommand("/x/dvdrecord", "all", true, "1,0,0: W"), "\"/x/dvdrecord\" blank=all dev=SPTILOCK:1,0,0 gracetime=0");
}
