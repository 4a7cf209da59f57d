/*
 * Checks how cdrdao's text output becomes drive data, in two stages. parseDriveInfoOutput turns
 * the output into a report, and applyDriveInfo then decides whether that report may change a
 * stored record. The driver lookup, the retry counter and the raw-driver note in the scan log are
 * tested on their own. Input is built with outputs(), which puts a CR LF before each line and none
 * after the last, so a value on the final line has no line end to stop at.
 */
#include "common/errors.h"
#include "drives/driveinfo.h"
#include "drives/driverlookup.h"
#include "drivetest.h"

#include <gtest/gtest.h>

using namespace kv;
using drivetest::outputs;

namespace {

// Only the medium varies. The list offers 48x although the maximum is 40x, and the Reads line ends
// in two blanks where Writes has none, so filtering and blank handling are covered too.
QString writerOutput(const QString &medium)
{
    return outputs({
        "0,1,0: PLEXTOR  CD-R   PX-W4012A  Rev: 1.01 ",
        "Using driver: Generic SCSI-3/MMC - Version 2.0 (options 0x0000)",
        "",
        "Inserted Media: " + medium,
        "Maximum Read Speed    : 7056 kB/s (40x)",
        "Maximum Writing Speed : 7056 kB/s (40x)",
        "Available Write Speeds: 48x 40x 32x 24x 16x 8x 4x",
        "Reads   : CD-R CD-RW CD-ROM  ",
        "Writes  : CD-R CD-RW",
        "Features: BURN-Proof Multi-Session",
        "Buffer Size: 2048 kB",
        "Buffer Underrun Protection: yes",
    });
}

} // namespace

TEST(DriveInfo, WriterWithMedium)
{
    DeviceInfo r;
    const DriveInfoReport rep = parseDriveInfoOutput(writerOutput("CD-R"));
    EXPECT_TRUE(rep.answered);
    EXPECT_EQ(applyDriveInfo(r, rep, false), DriveInfoUpdate::Updated);
    EXPECT_EQ(r.MediaInserted, "True");
    EXPECT_EQ(r.LastMediaType, "CD-R");
    EXPECT_EQ(r.Firmware, "1.01");
    // Feature lists come out with exactly one blank at the end, whatever the line had, so that
    // each name, the last included, is followed by a blank.
    EXPECT_EQ(r.ReadFeatures, "CD-R CD-RW CD-ROM ");
    EXPECT_EQ(r.WriteFeatures, "CD-R CD-RW ");
    EXPECT_EQ(r.OtherFeatures, "BURN-Proof Multi-Session ");
    EXPECT_EQ(r.BufferSize, 2048);
    EXPECT_TRUE(r.BufferProtection);
    EXPECT_EQ(r.isWriter, "True");
    // 48x is missing because it exceeds the maximum of 40 given in "(40x)".
    EXPECT_EQ(r.WriteSpeeds, "40x,32x,24x,16x,8x,4x");
}

TEST(DriveInfo, NoMediumAndNoAnswer)
{
    DeviceInfo before;
    before.LastMediaType = "DVD-R";
    before.MediaInserted = "True";
    before.WriteSpeeds = "Max";

    DeviceInfo r = before;
    const DriveInfoReport none = parseDriveInfoOutput(writerOutput("NONE"));
    // With true as the last argument, a report without a medium leaves the record untouched: even
    // the firmware it contains is not copied.
    EXPECT_EQ(applyDriveInfo(r, none, true), DriveInfoUpdate::MediumIgnored);
    EXPECT_EQ(r.MediaInserted, "True");
    EXPECT_TRUE(r.Firmware.isEmpty());

    // With false the same report is applied. LastMediaType survives, since an empty drive says
    // nothing new about the last medium.
    EXPECT_EQ(applyDriveInfo(r, none, false), DriveInfoUpdate::Updated);
    EXPECT_EQ(r.MediaInserted, "False");
    EXPECT_EQ(r.LastMediaType, "DVD-R");
    EXPECT_EQ(r.Firmware, "1.01");
    EXPECT_EQ(r.BufferSize, 2048);
    EXPECT_EQ(r.WriteSpeeds, "40x,32x,24x,16x,8x,4x");

    DeviceInfo e = before;
    // The bare label counts as an answer without a medium; output lacking the label, as below, is
    // no answer and leaves the record alone.
    EXPECT_EQ(applyDriveInfo(e, parseDriveInfoOutput(outputs({"Inserted Media:"})), false), DriveInfoUpdate::Updated);
    EXPECT_EQ(e.MediaInserted, "False");

    DeviceInfo q = before;
    EXPECT_EQ(applyDriveInfo(q, parseDriveInfoOutput(QString()), false), DriveInfoUpdate::NoAnswer);
    EXPECT_EQ(applyDriveInfo(q, parseDriveInfoOutput(outputs({"ERROR: Unit not ready"})), false),
              DriveInfoUpdate::NoAnswer);
    EXPECT_EQ(q.MediaInserted, "True");
}

TEST(DriveInfo, WriterFlagAndMissingLabels)
{
    DeviceInfo r;
    r.WriteSpeeds = "8x";
    applyDriveInfo(r, parseDriveInfoOutput(outputs({"Inserted Media: DVD-RAM", "Writes  : DVD-RAM DVD-RAM ",
                                                    "Available Write Speeds: MAX"})),
                   false);
    // The writer flag asks for CD-R in the Writes line, so a drive that writes only DVD-RAM is not
    // a writer here.
    EXPECT_EQ(r.isWriter, "False");
    EXPECT_EQ(r.WriteSpeeds, "8x"); // kept for a non-writer
    EXPECT_EQ(r.WriteFeatures, "DVD-RAM DVD-RAM ");
    // A missing label gives a single blank, not an empty string.
    EXPECT_EQ(r.ReadFeatures, " ");
    EXPECT_EQ(r.BufferSize, 0);
    EXPECT_FALSE(r.BufferProtection);

    const DriveInfoReport rep = parseDriveInfoOutput(outputs({"Inserted Media: CD-RW", "Writes  : DVD-RAM CD-R"}));
    EXPECT_TRUE(rep.isWriter);
    EXPECT_TRUE(rep.Firmware.isEmpty());
}

TEST(DriveInfo, BufferSizeValue)
{
    EXPECT_EQ(parseDriveInfoOutput(outputs({"Inserted Media: CD-R", "Buffer Size: 32767 kB"})).BufferSize, 32767);
    EXPECT_EQ(parseDriveInfoOutput(outputs({"Inserted Media: CD-R", "Buffer Size:  512"})).BufferSize, 512);
    const auto errorOf = [](const QString &value) {
        try {
            parseDriveInfoOutput(outputs({"Inserted Media: CD-R", "Buffer Size: " + value}));
        } catch (const ProgramError &e) {
            return e.number();
        }
        // 0 means that no ProgramError was thrown; it is not the parsed size.
        return 0;
    };
    // The size has to fit a signed 16-bit number: 32767 passes above, 32768 overflows.
    EXPECT_EQ(errorOf("32768 kB"), errOverflow);
    EXPECT_EQ(errorOf("lots kB"), errTypeMismatch);
    // No number before the unit is accepted, whereas a word in its place is a type mismatch.
    EXPECT_EQ(errorOf(" kB"), 0);
}

// The maximum is the number in "(24x)", not the kB/s figure. A list is filtered against it;
// without a usable list the fixed ladder is cut at the maximum. A maximum that is printed but is 0
// or unreadable counts as 52, while a missing maximum line counts as 0 and so removes every list
// entry.
TEST(DriveInfo, WriteSpeeds)
{
    struct Case {
        const char *name;
        QStringList lines;
        const char *speeds;
    } cases[] = {
        {"list under the maximum", {"Maximum Writing Speed : 4234 kB/s (24x)", "Available Write Speeds: 24x 16x 8x 4x"},
         "24x,16x,8x,4x"},
        {"entries above the maximum dropped",
         {"Maximum Writing Speed : 4234 kB/s (24x)", "Available Write Speeds: 32x 24x 16x"}, "24x,16x"},
        {"range entry gives the ladder", {"Maximum Writing Speed : 4234 kB/s (24x)", "Available Write Speeds: 4-24x"},
         "24x,20x,16x,12x,10x,8x,6x,4x,2x,1x"},
        {"MAX wins", {"Maximum Writing Speed : 4234 kB/s (24x)", "Available Write Speeds: MAX"}, "Max"},
        {"no maximum: every entry exceeds 0", {"Available Write Speeds: 24x 16x"}, ""},
        {"maximum 0 is 52", {"Maximum Writing Speed : 0 kB/s (0x)"},
         "52x,48x,40x,32x,24x,20x,16x,12x,10x,8x,6x,4x,2x,1x"},
        {"no x) is 52", {"Maximum Writing Speed : 7056 kB/s"}, "52x,48x,40x,32x,24x,20x,16x,12x,10x,8x,6x,4x,2x,1x"},
        {"off-ladder maximum", {"Maximum Writing Speed : 6350 kB/s ( 36x)"},
         "36x,32x,24x,20x,16x,12x,10x,8x,6x,4x,2x,1x"},
        {"maximum 12", {"Maximum Writing Speed : 2117 kB/s (12x)"}, "12x,10x,8x,6x,4x,2x,1x"},
        {"list on the last line", {"Maximum Writing Speed : 4234 kB/s (24x)", "Available Write Speeds: 24 16  8"},
         "24x,16x,8x"},
        {"empty list falls back to the ladder", {"Maximum Writing Speed : 1411 kB/s (8x)", "Available Write Speeds: "},
         "8x,6x,4x,2x,1x"},
        {"no speed labels", {}, ""},
    };
    for (const Case &k : cases) {
        // The common lines describe an answering CD-R writer, so the cases differ in their speed
        // lines alone.
        const QString out = outputs(QStringList{"Inserted Media: CD-R", "Writes  : CD-R"} + k.lines);
        EXPECT_EQ(parseDriveInfoOutput(out).WriteSpeeds, k.speeds) << k.name;
    }
    EXPECT_EQ(speedLadder(40), "40x,32x,24x,20x,16x,12x,10x,8x,6x,4x,2x,1x");
    EXPECT_EQ(speedLadder(1), "1x");
    // A ladder for 0 is empty; the change from 0 to 52 belongs to the parser.
    EXPECT_EQ(speedLadder(0), "");
}

TEST(DriveInfo, RetryRule)
{
    // The counter is passed by reference: three calls allow a retry, the fourth refuses and resets
    // it to 0, ready for the next round.
    qint16 retries = 0;
    QList<bool> due;
    for (int i = 0; i < 4; ++i)
        due << driveInfoRetryDue(retries);
    EXPECT_EQ(due, QList<bool>({true, true, true, false}));
    EXPECT_EQ(retries, 0);
}

// The driver is the text before ":0x" on the table line; the options lose leading zeros and become
// upper case, so 0x0000a1 gives "A1". A table line without ":0x" falls back to generic-mmc with
// "0" and does not borrow the mask from the line after it.
TEST(DriverLookup, DriverTableLine)
{
    struct Case {
        QStringList lines;
        const char *driver, *options;
    } cases[] = {
        {{"Driver found in driver table: generic-mmc:0x00000010"}, "generic-mmc", "10"},
        {{"Driver found in driver table: generic-mmc-raw:0x00000A10 "}, "generic-mmc-raw", "A10"},
        {{"Driver found in driver table: plextor:0x0000a1", "x:0x20"}, "plextor", "A1"},
        {{"Driver found in driver table: generic-mmc:0x00000000"}, "generic-mmc", "0"},
        {{"Driver found in driver table: generic-mmc:0x"}, "generic-mmc", "0"},
        {{"Driver found in driver table: plextor", "generic-mmc-raw:0x10"}, "generic-mmc", "0"},
        {{"No driver found in driver table"}, "generic-mmc", "0"},
        {{}, "generic-mmc", "0"},
    };
    for (const Case &k : cases) {
        const DriverLookup d = parseDtLookupOutput(outputs(k.lines));
        EXPECT_EQ(d.Driver, k.driver) << k.lines.join("|").toStdString();
        EXPECT_EQ(d.DriverOptions, k.options) << k.lines.join("|").toStdString();
    }
    EXPECT_TRUE(isRawDriver("generic-mmc-raw"));
    EXPECT_FALSE(isRawDriver("generic-mmc"));
}

TEST(DriverLookup, RawDriverNote)
{
    const QString log = "Loading ASPI driver... OK!\r\n0,1,0: PLEXTOR PX-W4012A, 1.01\r\n1,0,0: TSST SH-S203B, SB01";
    // The note goes to the end of the line naming the drive, behind the revision and before the CR
    // LF.
    EXPECT_EQ(addRawDriverNote(log, "PLEXTOR PX-W4012A"),
              "Loading ASPI driver... OK!\r\n0,1,0: PLEXTOR PX-W4012A, 1.01 (Raw Driver Recommended)\r\n1,0,0: TSST "
              "SH-S203B, SB01");
    // The last line has no CR LF, so here the note lands at the end of the log.
    EXPECT_EQ(addRawDriverNote(log, "TSST SH-S203B"),
              "Loading ASPI driver... OK!\r\n0,1,0: PLEXTOR PX-W4012A, 1.01\r\n1,0,0: TSST SH-S203B, SB01 (Raw Driver "
              "Recommended)");
    EXPECT_EQ(addRawDriverNote(log, "NOT THERE"), log);
    EXPECT_EQ(addRawDriverNote(QString(), "PLEXTOR"), QString());
}
