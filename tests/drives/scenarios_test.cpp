// The cdrdao scenario sets in tests/fakes read as the drive layer reads them.
#include "drives/DeviceInfo.h"
#include "drives/driveinfo.h"
#include "drives/driverlookup.h"
#include "drives/mediainfo.h"
#include "drives/scanbus.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// KV_FAKES_DIR must be a string literal from the build, as it is joined with the text after it at
// compile time.
QString setDir(const QString &set)
{
    return QStringLiteral(KV_FAKES_DIR "/cdrdao_") + set;
}

// strOutputs after the fake answered `key` of `set`: each line behind CR LF;
// empty when the scripted exit code is not 0.
QString strOutputs(const QString &set, const QString &key)
{
    // A missing .rc file counts as success; only a file that can be read and holds something other
    // than 0 empties the result.
    QFile rc(setDir(set) + "/" + key + ".rc");
    if (rc.open(QIODevice::ReadOnly) && rc.readAll().trimmed() != "0")
        return QString();
    QFile out(setDir(set) + "/" + key + ".out");
    if (!out.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(out.readAll());
    // Without this the final line end would add an empty line to the result. Only one is removed,
    // so empty lines the script wrote on purpose stay.
    if (text.endsWith('\n'))
        text.chop(1);
    QString s;
    // "\r\n" comes first in the pattern so that a CR LF pair is one line end and not two. An .out
    // file that exists but is empty still gives a single CR LF, unlike a missing one.
    for (const QString &line : text.split(QRegularExpression("\r\n|\r|\n")))
        s += "\r\n" + line;
    return s;
}

} // namespace

TEST(CdrdaoScenarios, ScanFailures)
{
    // Each set scripts one way for the scan to go wrong. msgCdrdaoFail is the key for empty
    // output, which is what strOutputs() returns for a non-zero exit code.
    struct Case {
        const char *set, *key;
    } cases[] = {
        {"no_aspi", "msgNoASPILayer"},       {"no_aspi_spti", "msgNoASPILayer"},
        {"no_host_adapters", "msgNoHostAdapters"}, {"too_short", "msgNoDevicesFound"},
        {"scan_fails", "msgCdrdaoFail"},
    };
    for (const Case &k : cases) {
        const ScanbusResult r = parseScanbusOutput(strOutputs(k.set, "scanbus"));
        EXPECT_EQ(r.statusKey, k.key) << k.set;
        EXPECT_FALSE(r.found()) << k.set;
    }
}

TEST(CdrdaoScenarios, ThreeDrives)
{
    // Runs the whole chain on one set: scan, driver lookup and drive info for each drive, option
    // folding, then disk info.
    DeviceCollection all;
    const ScanbusResult scan = parseScanbusOutput(strOutputs("drives", "scanbus"));
    EXPECT_TRUE(scan.statusKey.isEmpty());
    addScanRecords(all, scan);
    ASSERT_EQ(all.count(), 3);
    for (qsizetype i = 0; i < all.count(); ++i) {
        // A reference, so that the results are written into the collection. The address from the
        // scan picks the scripted answers, as in "dt-lookup@0,0,0". The driver is filled in before
        // applyDriveInfo() gets the record.
        DeviceInfo &r = all.at(i);
        const DriverLookup d = parseDtLookupOutput(strOutputs("drives", "dt-lookup@" + r.DeviceID));
        r.Driver = d.Driver;
        r.DriverOptions = d.DriverOptions;
        applyDriveInfo(r, parseDriveInfoOutput(strOutputs("drives", "drive-info@" + r.DeviceID)), false);
    }
    // Comes after the loop because it needs the driver options of all drives. It explains the
    // writer string below: the fourth digit is 1 where the default "3000110000" has 0, and the
    // driver options are down to "0".
    StripDriverOptions(all);

    const DeviceInfo &w = all.at(0);
    EXPECT_EQ(w.FullName, "0,0,0: HL-DT-ST, DVDRAM GSA-4163B");
    EXPECT_EQ(w.Driver, "generic-mmc");
    EXPECT_EQ(w.DriverOptions, "0");
    EXPECT_EQ(w.WriterOptions, "3001110000");
    EXPECT_EQ(w.isWriter, "True");
    EXPECT_EQ(w.LastMediaType, "CD-R");
    EXPECT_EQ(w.Firmware, "A102");
    EXPECT_EQ(w.BufferSize, 2048);
    EXPECT_EQ(w.WriteSpeeds, "40x,32x,24x,16x,8x,4x");

    // The drive with a raw driver has no medium inserted, yet it counts as a writer and its speed
    // is "Max".
    const DeviceInfo &raw = all.at(1);
    EXPECT_TRUE(isRawDriver(raw.Driver));
    EXPECT_EQ(raw.MediaInserted, "False");
    EXPECT_EQ(raw.WriteSpeeds, "Max");
    EXPECT_EQ(raw.isWriter, "True");

    const DeviceInfo &reader = all.at(2);
    EXPECT_EQ(reader.Driver, "generic-mmc");
    EXPECT_EQ(reader.isWriter, "False");
    EXPECT_EQ(reader.LastMediaType, "DVD-ROM");
    EXPECT_TRUE(diskInfoRunsNoCommand(reader.LastMediaType));

    // The speeds found by drive info are handed on to the media page. With ", " between them they
    // take 26 characters, below the limit of 30, so the caption is not cut.
    const MediaPage blank = parseDiskInfoOutput(strOutputs("drives", "disk-info@0,0,0"), w.WriteSpeeds, "n/a");
    EXPECT_TRUE(blank.empty && blank.appendable);
    EXPECT_EQ(blank.freeCapacity, "79:59:74 (360000s, 703 MB)");
    EXPECT_EQ(blank.writeSpeed, "40x, 32x, 24x, 16x, 8x, 4x");
    const MediaPage closed = parseDiskInfoOutput(strOutputs("drives", "disk-info@0,1,0"), raw.WriteSpeeds, "n/a");
    EXPECT_FALSE(closed.empty || closed.appendable);
    EXPECT_EQ(closed.freeCapacity, "n/a");
    EXPECT_EQ(closed.tracks, "14");
}

TEST(CdrdaoScenarios, PrefixAndSilentDrive)
{
    // FullName starts at the address, without the prefix, and keeps the double blank in the name.
    const ScanbusResult scan = parseScanbusOutput(strOutputs("pipe_prefix", "scanbus"));
    ASSERT_EQ(scan.records.size(), 2);
    EXPECT_EQ(scan.records[1].DeviceID, "1,2,0");
    EXPECT_EQ(scan.records[1].FullName, "1,2,0: PLEXTOR  CD-R   PX-W4012A");

    EXPECT_EQ(parseScanbusOutput(strOutputs("drive_silent", "scanbus")).records.size(), 1);
    EXPECT_EQ(parseDtLookupOutput(strOutputs("drive_silent", "dt-lookup")).Driver, "generic-mmc");
    // A drive can have a known driver and still not answer; answered tells this apart from a drive
    // that replied.
    EXPECT_FALSE(parseDriveInfoOutput(strOutputs("drive_silent", "drive-info")).answered);
}

TEST(CdrdaoScenarios, FakeAnswersByDriveAddress)
{
    QTemporaryDir tmp;
    // Runs the script itself instead of reading its files. Both devices must get the answer for
    // 1,0,0, so the interface name before the colon must not matter to the lookup.
    for (const char *device : {"SPTI:1,0,0", "ASPI:1,0,0"}) {
        QProcess p;
        // Starts from the full environment so that the script keeps PATH and the like; the logs go
        // to the temporary folder, which is removed after the test.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FAKE_SCENARIO", setDir("drives"));
        env.insert("FAKE_LOG", tmp.filePath("fake.log"));
        env.insert("FAKE_CWD_LOG", tmp.filePath("fake.cwd"));
        p.setProcessEnvironment(env);
        p.start("/bin/sh", {QStringLiteral(KV_FAKES_DIR "/fake_tool.sh"), "drive-info", "--device", device, "--driver",
                            "generic-mmc"});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_TRUE(p.readAllStandardOutput().contains("Inserted Media: DVD-ROM")) << device;
    }
}
