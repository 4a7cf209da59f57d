/*
 * Compares the command lines and argument strings built for cdrdao and for DVD writing with exact
 * text, blanks and switch order included. The option-driven tests start from base(), change a few
 * fields and pass the result on, together with the records of Drives where a driver has to be
 * chosen. The builders take the drive's address from the text before the colon in the option
 * value; the record found under it supplies driver and option bits. Several tests keep altering
 * one option object, so the order of their statements matters.
 */
#include "common/errors.h"
#include "drives/cdrdaocommands.h"
#include "drives/deviceargs.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

using kvtest::errorOf;

const QString cdrdao = "/opt/kv/external/cdrdao";

// The key is the count before the insertion plus one, so the first record gets "1". FullName
// starts with the id and a colon because the option values name a drive in that form. options is
// hexadecimal without 0x.
void addDrive(DeviceCollection &c, const QString &id, const QString &driver, const QString &options)
{
    DeviceInfo r;
    r.DeviceID = id;
    r.FullName = id + ": drive " + id;
    r.Driver = driver;
    r.DriverOptions = options;
    c.add(QString::number(c.count() + 1), r);
}

// 0,0,0 generic-mmc, 1,0,0 generic-mmc-raw with bit 2, 0,1,0 plextor with A00.
struct Drives {
    DeviceCollection c;
    Drives()
    {
        // The first record looks like the fallback generic-mmc:0x0; the 2 and A00 of the others
        // make it visible in a result that the record was used.
        addDrive(c, "0,0,0", "generic-mmc", "0");
        addDrive(c, "1,0,0", "generic-mmc-raw", "2");
        addDrive(c, "0,1,0", "plextor", "A00");
    }
};

// Protection and CD-Text reading are on because switching them off adds bits: 0x40 for the writer,
// 0x200000 for the reader. With both on, the mask starts as the record's own. The expectations
// rely on the defaults of the fields left out here: ASPI and driver table on.
DriveOptionValues base()
{
    DriveOptionValues o;
    o.writerDevice = "0,0,0: drive 0,0,0";
    o.readerDevice = "0,0,0: drive 0,0,0";
    o.burnProof = true;
    o.readCDText = true;
    o.speed = "Max";
    o.buffers = "32";
    return o;
}

} // namespace

TEST(CdrdaoCommands, DriveLayerCommandLines)
{
    EXPECT_EQ(deviceAddress(true, "0,1,0"), "SPTI:0,1,0");
    EXPECT_EQ(deviceAddress(false, "0,1,0"), "ASPI:0,1,0");
    EXPECT_EQ(deviceAddress(true, "1,0,0", true), "SPTILOCK:1,0,0");
    EXPECT_EQ(deviceAddress(false, "1,0,0", true), "ASPILOCK:1,0,0");
    // The flag runs the other way from dtLookupCommand below: true gives the plain command, false
    // adds --spti.
    EXPECT_EQ(scanbusCommand(cdrdao, true), "\"/opt/kv/external/cdrdao\" scanbus");
    EXPECT_EQ(scanbusCommand(cdrdao, false), "\"/opt/kv/external/cdrdao\" scanbus --spti");
    EXPECT_EQ(dtLookupCommand(cdrdao, true, "0,1,0"), "\"/opt/kv/external/cdrdao\" dt-lookup --device SPTI:0,1,0");
    EXPECT_EQ(dtLookupCommand(cdrdao, false, "0,1,0"), "\"/opt/kv/external/cdrdao\" dt-lookup --device ASPI:0,1,0");
    // No collection is passed in, so the driver is generic-mmc even for 1,0,0, which Drives
    // records as raw.
    EXPECT_EQ(driveInfoCommand(cdrdao, false, "1,0,0"),
              "\"/opt/kv/external/cdrdao\" drive-info --device ASPI:1,0,0 --driver generic-mmc");
    EXPECT_EQ(driveInfoCommand(cdrdao, true, "1,0,0"),
              "\"/opt/kv/external/cdrdao\" drive-info --device SPTI:1,0,0 --driver generic-mmc");

    Drives d;
    DriveOptionValues o = base();
    o.useSPTI = true;
    o.writerDevice = "1,0,0: drive";
    // With the table off, the record's driver and its bit 2 are ignored, hence 0x0. The blanks
    // around the text from writeDevice stay in the joined command.
    o.useDriverTable = false;
    EXPECT_EQ(diskInfoCommand(cdrdao, writeDevice(d.c, o, true, false, false)),
              "\"/opt/kv/external/cdrdao\" disk-info --device SPTI:1,0,0 --driver generic-mmc:0x0 ");
}

// The mask starts from the record's options, or from 0 with the table off. Missing protection adds
// 0x40; CD-Text adds 0x10 if the driver ends up as plain generic-mmc. The raw driver depends on
// writeDriverRaw and allowRaw, not on the record, and checkMulti lets multiSession rule it out.
TEST(DeviceArgs, WriteDevice)
{
    struct Case {
        const char *name;
        std::function<void(DriveOptionValues &)> set;
        bool allowRaw, checkMulti, lock;
        const char *expected;
    } cases[] = {
        {"example: table off, SPTI, no protection, CD-Text",
         [](DriveOptionValues &o) {
             // 0x50 is 0x40 for no protection plus 0x10 for CD-Text; the record's 2 is gone with
             // the table.
             o.useDriverTable = false;
             o.useSPTI = true;
             o.burnProof = false;
             o.writeCDText = true;
             o.writerDevice = "1,0,0: drive";
         },
         true, true, false, " --device SPTI:1,0,0 --driver generic-mmc:0x50 "},
        {"protection on, table off", [](DriveOptionValues &o) { o.useDriverTable = false; }, true, true, false,
         " --device ASPI:0,0,0 --driver generic-mmc:0x0 "},
        {"record's raw driver not used unasked", [](DriveOptionValues &o) { o.writerDevice = "1,0,0: x"; }, true, true,
         false, " --device ASPI:1,0,0 --driver generic-mmc:0x2 "},
        {"raw asked",
         [](DriveOptionValues &o) {
             // The text after the colon differs from the record's FullName, so the 0x2 shows that
             // the address alone finds the record.
             o.writerDevice = "1,0,0: x";
             o.writeDriverRaw = true;
         },
         true, true, false, " --device ASPI:1,0,0 --driver generic-mmc-raw:0x2 "},
        {"raw barred by MultiSession",
         [](DriveOptionValues &o) {
             o.writeDriverRaw = true;
             o.multiSession = true;
         },
         true, true, false, " --device ASPI:0,0,0 --driver generic-mmc:0x0 "},
        {"MultiSession without checkMulti",
         [](DriveOptionValues &o) {
             o.writeDriverRaw = true;
             o.multiSession = true;
         },
         true, false, false, " --device ASPI:0,0,0 --driver generic-mmc-raw:0x0 "},
        {"raw not allowed", [](DriveOptionValues &o) { o.writeDriverRaw = true; }, false, false, false,
         " --device ASPI:0,0,0 --driver generic-mmc:0x0 "},
        {"CD-Text with the raw driver: no 0x10",
         [](DriveOptionValues &o) {
             o.writeDriverRaw = true;
             o.writeCDText = true;
             o.useDriverTable = false;
         },
         true, false, false, " --device ASPI:0,0,0 --driver generic-mmc-raw:0x0 "},
        {"CD-Text with another driver: no 0x10",
         [](DriveOptionValues &o) {
             // The record's A00 plus 0x40 for no protection gives 0xA40.
             o.writerDevice = "0,1,0: x";
             o.writeCDText = true;
             o.burnProof = false;
         },
         true, true, false, " --device ASPI:0,1,0 --driver plextor:0xA40 "},
        {"CD-Text with the table's generic-mmc",
         [](DriveOptionValues &o) {
             o.writeCDText = true;
             o.useSPTI = true;
         },
         true, true, true, " --device SPTILOCK:0,0,0 --driver generic-mmc:0x10 "},
        {"lock, ASPI", [](DriveOptionValues &) {}, true, true, true, " --device ASPILOCK:0,0,0 --driver generic-mmc:0x0 "},
    };
    Drives d;
    for (const Case &k : cases) {
        // Each case starts from fresh options, so one setter cannot influence the next case.
        DriveOptionValues o = base();
        k.set(o);
        EXPECT_EQ(writeDevice(d.c, o, k.allowRaw, k.checkMulti, k.lock), k.expected) << k.name;
    }
}

TEST(DeviceArgs, ReadDevice)
{
    Drives d;
    DriveOptionValues o = base();
    o.readerDevice = "1,0,0: drive";
    // The record says generic-mmc-raw; the reader gets generic-mmc but keeps the record's bit 2.
    EXPECT_EQ(readDevice(d.c, o, false, false), " --device ASPI:1,0,0 --driver generic-mmc:0x2 ");
    EXPECT_EQ(readDevice(d.c, o, true, false), " --source-device ASPI:1,0,0 --source-driver generic-mmc:0x2 ");
    o.useSPTI = true;
    o.readCDText = false;
    EXPECT_EQ(readDevice(d.c, o, false, true), " --device SPTILOCK:1,0,0 --driver generic-mmc:0x200002 ");
    o.useDriverTable = false;
    o.simpleTOC = true;
    o.swapAudio = true;
    o.writeDriverRaw = true; // never for the reader
    // 0x230000 is 0x200000 for CD-Text reading off, 0x20000 for swapAudio and 0x10000 for
    // simpleTOC.
    EXPECT_EQ(readDevice(d.c, o, false, false), " --device SPTI:1,0,0 --driver generic-mmc:0x230000 ");
    o.readerDevice = "0,1,0: x";
    o.useDriverTable = true;
    o.readCDText = true;
    o.swapAudio = false;
    // simpleTOC is still set from above, so 0x10000 joins the record's A00.
    EXPECT_EQ(readDevice(d.c, o, false, false), " --device SPTI:0,1,0 --driver plextor:0x10A00 ");
}

TEST(DeviceArgs, MissingDriveIsAnError)
{
    DeviceCollection none;
    DriveOptionValues o = base();
    EXPECT_EQ(errorOf([&] { writeDevice(none, o, true, true, false); }), errSubscript);
    EXPECT_EQ(errorOf([&] { readDevice(none, o, false, false); }), errSubscript);
    EXPECT_EQ(errorOf([&] { writeDVDCommand(none, o, true, true, false); }), errSubscript);
    // Without a colon there is no address to cut off. The expected error is then
    // errInvalidArgument, although the collection is just as empty as before.
    o.writerDevice = "0,0,0";
    o.useDriverTable = false;
    EXPECT_EQ(errorOf([&] { writeDevice(none, o, true, true, false); }), errInvalidArgument);
}

TEST(DeviceArgs, WriteAndReadOptions)
{
    DriveOptionValues o = base();
    o.eject = true;
    EXPECT_EQ(WriteOptions(o), " --eject --reload -n --buffers 32 -v 2 ");
    // An empty speed acts like "Max": --speed is left out.
    o.speed = "";
    EXPECT_EQ(WriteOptions(o), " --eject --reload -n --buffers 32 -v 2 ");
    o.overburn = o.simulate = o.force = o.multiSession = true;
    o.speed = "24x";
    o.buffers = "256";
    o.cdrdaoVerbose = 0;
    EXPECT_EQ(WriteOptions(o), " --eject --reload --overburn --simulate --speed 24 --force --multi -n --buffers 256 -v 0 ");
    o.eject = false;
    o.speed = "4x";
    EXPECT_EQ(WriteOptions(o), " --reload --overburn --simulate --speed 4 --force --multi -n --buffers 256 -v 0 ");

    // o still carries the write switches set above, and none may show up in the read options. For
    // subs, 0 and -1 leave out --read-subchan.
    struct Case {
        bool raw;
        int paranoia, subs;
        const char *expected;
    } reads[] = {
        {false, 0, 0, " --paranoia-mode 0 "},
        {false, 3, -1, " --paranoia-mode 3 "},
        {true, 1, 1, " --read-raw --paranoia-mode 1 --read-subchan rw "},
        {false, 2, 2, " --paranoia-mode 2 --read-subchan rw_raw "},
    };
    for (const Case &k : reads) {
        o.readRaw = k.raw;
        o.paranoia = k.paranoia;
        o.subs = k.subs;
        EXPECT_EQ(ReadOptions(o), k.expected);
    }
}

TEST(DeviceArgs, WriteDVDCommand)
{
    Drives d;
    DriveOptionValues o = base();
    o.useSPTI = true;
    EXPECT_EQ(writeDVDCommand(d.c, o, true, true, false),
              " dev=SPTILOCK:0,0,0 driveropts=burnfree -v fs=75x32f -dao -gracetime=0");
    o.writerDevice = "1,0,0: drive";
    // A true last argument drops the interface prefix, leaving the bare bus address.
    EXPECT_EQ(writeDVDCommand(d.c, o, true, true, true), " dev=1,0,0 driveropts=burnfree -v fs=75x32f -dao -gracetime=0");

    o.useSPTI = false;
    o.writerDevice = "0,0,0: drive";
    o.burnProof = false;
    o.simulate = o.overburn = o.multiSession = o.force = o.eject = o.writeDriverRaw = true;
    o.speed = "24x";
    o.buffers = "256";
    EXPECT_EQ(writeDVDCommand(d.c, o, true, false, false),
              " dev=ASPILOCK:0,0,0 driveropts=noburnfree -v -dummy speed=24 -overburn fs=75x256f -multi -force -eject "
              "-raw -gracetime=0");
    // Raw and multiSession are both set; turning the fourth argument to true makes multiSession
    // win, so -raw becomes -dao.
    EXPECT_EQ(writeDVDCommand(d.c, o, true, true, false),
              " dev=ASPILOCK:0,0,0 driveropts=noburnfree -v -dummy speed=24 -overburn fs=75x256f -multi -force -eject "
              "-dao -gracetime=0");
    o.speed = "";
    o.multiSession = false;
    // Raw is still requested in o, but the false third argument bars it.
    EXPECT_EQ(writeDVDCommand(d.c, o, false, false, false),
              " dev=ASPILOCK:0,0,0 driveropts=noburnfree -v -dummy -overburn fs=75x256f -force -eject -dao -gracetime=0");
}
