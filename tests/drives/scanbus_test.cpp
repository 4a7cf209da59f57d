/*
 * Checks how parseScanbusOutput() turns the text of a bus scan into drive records or a status key.
 * The scan() helper puts drive lines behind a fixed banner, so a test varies only the lines it is
 * about. The tests go from one good line to blocks with prefixes and stray lines, then to failures
 * and to the minimum length of the output. addScanRecords() finally moves the records into a
 * DeviceCollection.
 */
#include "drives/scanbus.h"
#include "drivetest.h"

#include <gtest/gtest.h>

using namespace kv;
using drivetest::outputs;

namespace {

// A scan banner long enough for the length rule, without commas.
const QStringList header = {
    "Cdrdao version 1.2.2 - (C) the cdrdao authors",
    "  SCSI interface library - (C) its authors",
    "  Paranoia DAE library - (C) its authors",
    "",
    "Check http://cdrdao.sourceforge.net/drives.html#dt for current driver tables.",
    "",
    "Loading ASPI driver... OK!",
};

QString scan(const QStringList &driveLines)
{
    return outputs(header + driveLines);
}

} // namespace

TEST(Scanbus, OneDriveLine)
{
    // The last comma ends the name, so "1.01" is dropped, while the blanks inside the name stay.
    // Driver and isWriter remain empty because the scan does not tell them.
    const ScanbusResult r = parseScanbusOutput(scan({"0,1,0: PLEXTOR CD-R   PX-W4012A, 1.01"}));
    EXPECT_TRUE(r.statusKey.isEmpty());
    ASSERT_EQ(r.records.size(), 1);
    EXPECT_TRUE(r.found());
    EXPECT_TRUE(r.blockFound);
    const DeviceInfo &d = r.records[0];
    EXPECT_EQ(d.DeviceNumber, "1");
    EXPECT_EQ(d.DeviceID, "0,1,0");
    EXPECT_EQ(d.DeviceName, "PLEXTOR CD-R   PX-W4012A");
    EXPECT_EQ(d.FullName, "0,1,0: PLEXTOR CD-R   PX-W4012A");
    EXPECT_TRUE(d.Driver.isEmpty());
    EXPECT_TRUE(d.isWriter.isEmpty());
}

TEST(Scanbus, DriveBlock)
{
    // Only the last comma cuts, which keeps "HL-DT-ST, DVDRAM GSA-4163B" whole. The empty line
    // neither ends the block nor uses up a number, and "ATA|" is removed before the address is
    // read.
    const ScanbusResult r = parseScanbusOutput(scan({
        "0,0,0: HL-DT-ST, DVDRAM GSA-4163B, A102", // comma inside vendor and model
        "",
        "ATA|0,1,0: PLEXTOR CD-R   PX-W4012A, 1.01",
        "1,0,0: TSSTcorp CDDVDW SH-S203B, SB01",
        "Scan finished",                      // no comma: not a drive
    }));
    ASSERT_EQ(r.records.size(), 3);
    QStringList keys, ids, names, fulls;
    for (const DeviceInfo &d : r.records) {
        keys << d.DeviceNumber;
        ids << d.DeviceID;
        names << d.DeviceName;
        fulls << d.FullName;
    }
    EXPECT_EQ(keys, QStringList({"1", "2", "3"}));
    EXPECT_EQ(ids, QStringList({"0,0,0", "0,1,0", "1,0,0"}));
    EXPECT_EQ(names, QStringList({"HL-DT-ST, DVDRAM GSA-4163B", "PLEXTOR CD-R   PX-W4012A", "TSSTcorp CDDVDW SH-S203B"}));
    EXPECT_EQ(fulls, QStringList({"0,0,0: HL-DT-ST, DVDRAM GSA-4163B", "0,1,0: PLEXTOR CD-R   PX-W4012A",
                                  "1,0,0: TSSTcorp CDDVDW SH-S203B"}));

    // The collection's keys are the device numbers from the scan, so find("2") gives the drive at
    // 0,1,0.
    DeviceCollection all;
    addScanRecords(all, r);
    EXPECT_EQ(all.keys(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(all.find("2")->DeviceID, "0,1,0");
}

// The first drive line also marks where the block starts, so a prefix there must not hide it.
TEST(Scanbus, PrefixedFirstLine)
{
    const ScanbusResult r = parseScanbusOutput(scan({"SCSI|0,1,0: PLEXTOR PX-W4012A, 1.01"}));
    ASSERT_EQ(r.records.size(), 1);
    EXPECT_EQ(r.records[0].DeviceID, "0,1,0");
    EXPECT_EQ(r.records[0].FullName, "0,1,0: PLEXTOR PX-W4012A");
    EXPECT_EQ(r.records[0].DeviceName, "PLEXTOR PX-W4012A");
}

TEST(Scanbus, FailuresAndSilentEnds)
{
    const QString drive = "0,1,0: PLEXTOR PX-W4012A, 1.01";
    // An empty key with no records is a silent end: nothing was found, but no message is named
    // either. Several rows contain a good drive line and still give no record, because an earlier
    // rule wins. In the "two-digit target" row, for example, the line with 0,10,0 comes first and
    // the good line after it is not used.
    struct Case {
        const char *name;
        QString out;
        const char *key;
    } cases[] = {
        {"empty", QString(), "msgCdrdaoFail"},
        {"no ASPI", outputs({"Can not load ASPI driver"}), "msgNoASPILayer"},
        {"no ASPI or SPTI", outputs({"Can not load ASPI or SPTI driver!"}), "msgNoASPILayer"},
        {"host adapters before OK!", scan({"Could not find any host adapters", drive}), "msgNoHostAdapters"},
        {"short", outputs({"OK!", drive}), "msgNoDevicesFound"},
        {"no OK!", outputs(QStringList(header).replaceInStrings("OK!", "done") + QStringList{drive}), ""},
        {"comma in a header line", outputs(QStringList{"Scanning, please wait"} + header + QStringList{drive}), ""},
        {"two-digit target", scan({"0,10,0: WIDE TARGET, 1.0", drive}), ""},
        {"no drive lines", scan({"No drives"}), ""},
    };
    for (const Case &k : cases) {
        const ScanbusResult r = parseScanbusOutput(k.out);
        EXPECT_EQ(r.statusKey, k.key) << k.name;
        EXPECT_TRUE(r.records.isEmpty()) << k.name;
        EXPECT_FALSE(r.found()) << k.name;
    }
}

TEST(Scanbus, LengthRule)
{
    // The padding line holds no comma; the drive line is the last line.
    const QString drive = "0,1,0: PLEXTOR PX-W4012A, 1.01";
    // With an empty middle line this is the shortest text, so filling that line with the
    // difference gives exactly the wanted total. Output of 209 characters is refused and 210 is
    // accepted; the ASSERT makes sure the sizes are really those.
    const QString shortest = outputs({"OK!", "", drive});
    for (int total : {209, 210}) {
        const QString out = outputs({"OK!", QString(total - shortest.size(), QLatin1Char('x')), drive});
        ASSERT_EQ(out.size(), total);
        const ScanbusResult r = parseScanbusOutput(out);
        EXPECT_EQ(r.statusKey, total == 209 ? "msgNoDevicesFound" : "") << total;
        EXPECT_EQ(r.records.size(), total == 209 ? 0 : 1) << total;
    }
}
