/*
 * Checks the drive records and the functions that work on them. DeviceCollection is tested for
 * order, keyed and indexed access and stable addresses, then getDeviceIndex() for finding a record
 * by the address at the front of a drive text. The option tests build on each other: short digit
 * strings are first completed with defaults, and StripDriverOptions() then moves certain bits of
 * the hexadecimal driver options into those strings.
 */
#include "common/errors.h"
#include "drives/DeviceInfo.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

using kvtest::errorOf;

// The key is the count plus one, so the first record gets "1" and the second "2"; it equals
// DeviceNumber, as it does for scanned drives.
void addDrive(DeviceCollection &c, const QString &id)
{
    DeviceInfo r;
    r.DeviceID = id;
    r.DeviceNumber = QString::number(c.count() + 1);
    c.add(r.DeviceNumber, r);
}

} // namespace

TEST(DeviceCollection, KeepsScanOrderAndChecksEveryAccess)
{
    // Indexes start at 0 and keys at "1", so find("2") and at(1) give the same record. Outside the
    // range item() returns null and at() raises errSubscript; a key already taken raises 457 and
    // leaves the count as it was.
    DeviceCollection c;
    EXPECT_EQ(c.item(0), nullptr);
    EXPECT_EQ(errorOf([&] { c.at(0); }), errSubscript);
    addDrive(c, "0,0,0");
    addDrive(c, "0,1,0");
    EXPECT_EQ(c.keys(), QStringList({"1", "2"}));
    EXPECT_EQ(c.at(1).DeviceID, "0,1,0");
    EXPECT_EQ(c.find("2"), &c.at(1));
    EXPECT_EQ(c.find("3"), nullptr);
    EXPECT_EQ(c.item(-1), nullptr);
    EXPECT_EQ(c.item(2), nullptr);
    EXPECT_EQ(errorOf([&] { c.at(2); }), errSubscript);
    EXPECT_EQ(errorOf([&] { c.add("1", DeviceInfo()); }), 457);
    EXPECT_EQ(c.count(), 2);
    DeviceInfo *first = &c.at(0);
    addDrive(c, "1,0,0");
    EXPECT_EQ(first, &c.at(0)); // records keep their address
    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_FALSE(c.contains("1"));
}

TEST(DeviceInfoRecord, StartsEmpty)
{
    // isWriter is text, not a bool, so an empty value can be told from "True" and "False".
    DeviceInfo r;
    EXPECT_TRUE(r.isWriter.isEmpty());
    EXPECT_EQ(r.BufferSize, 0);
    EXPECT_FALSE(r.BufferProtection);
    EXPECT_EQ(boolText(true), "True");
    EXPECT_EQ(boolText(false), "False");
}

TEST(GetDeviceIndex, FindsLastMatchOrZero)
{
    // The result 0 has two meanings, the first record or no match, so with an empty collection it
    // is not a usable index.
    DeviceCollection empty;
    EXPECT_EQ(getDeviceIndex(empty, "0,1,0: PLEXTOR PX-W4012A"), 0);

    DeviceCollection c;
    addDrive(c, "0,0,0");
    addDrive(c, "0,1,0");
    addDrive(c, "1,0,0");
    addDrive(c, "0,1,0");
    struct Case {
        const char *lun;
        int expected;
    } cases[] = {
        {"0,0,0: HL-DT-ST DVDRAM GSA-4163B", 0},
        {"0,1,0: PLEXTOR PX-W4012A", 3}, // the later of two equal IDs
        {"1,0,0", 2},                   // no colon: compared whole
        {"", 0},
        {"2,0,0: unknown", 0},
        {"0,1,0 : blank before colon", 0},
    };
    for (const Case &k : cases)
        EXPECT_EQ(getDeviceIndex(c, k.lun), k.expected) << k.lun;
}

TEST(OptionStrings, ShortStringsArePaddedWithDefaults)
{
    // Missing digits are taken from the same positions of the default: "5" becomes "5" plus
    // "000110000" for a writer. Text at or over the full length, such as one ending in "Max",
    // stays whole.
    struct Case {
        const char *in, *writer, *reader;
    } cases[] = {
        {"", "3000110000", "000000"},
        {"5", "5000110000", "500000"},
        {"30001", "3000110000", "300010"},
        {"1111111111", "1111111111", "1111111111"},
        {"3000110000Max", "3000110000Max", "3000110000Max"},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(completeWriterOptions(k.in), k.writer) << k.in;
        EXPECT_EQ(completeReaderOptions(k.in), k.reader) << k.in;
    }
}

TEST(StripDriverOptions, FoldsPanelBitsIntoDigitStrings)
{
    // For "50" the bit 0x10 sets the fourth writer digit to 1 and 0x40 sets the fifth to 0, so
    // "2100110000Max" becomes "2101010000Max". Handled bits leave the driver options and the
    // others stay in capital hex: "ff" ends as "AF". In the "230000" row the reader's fourth digit
    // turns 0 and the last two turn 1.
    struct Case {
        const char *driverOptions, *writerIn, *readerIn;
        const char *driverOut, *writerOut, *readerOut;
    } cases[] = {
        {"210050", "", "", "0", "3001010000", "000001"},
        {"30", "3000110000", "012100", "20", "3001110000", "012100"},
        {"00000010", "", "", "0", "3001110000", "000000"},
        {"", "", "", "0", "3000110000", "000000"},
        {"A10", "", "", "A00", "3001110000", "000000"},
        {"50", "2100110000Max", "", "0", "2101010000Max", "000000"},
        {"20000", "", "111111", "0", "3000110000", "111111"},
        {"230000", "", "111100", "0", "3000110000", "111011"},
        {"40", "30001", "01", "0", "3000010000", "010000"},
        {"ff", "", "", "AF", "3001010000", "000000"},
    };
    for (const Case &k : cases) {
        DeviceCollection c;
        DeviceInfo r;
        r.DriverOptions = k.driverOptions;
        r.WriterOptions = k.writerIn;
        r.ReaderOptions = k.readerIn;
        c.add("1", r);
        StripDriverOptions(c);
        EXPECT_EQ(c.at(0).DriverOptions, k.driverOut) << k.driverOptions;
        EXPECT_EQ(c.at(0).WriterOptions, k.writerOut) << k.driverOptions;
        EXPECT_EQ(c.at(0).ReaderOptions, k.readerOut) << k.driverOptions;
    }
}

TEST(StripDriverOptions, ActsOnEveryRecordAndRejectsNonHex)
{
    DeviceCollection c;
    DeviceInfo a;
    a.DriverOptions = "10";
    DeviceInfo b;
    b.DriverOptions = "40";
    c.add("1", a);
    c.add("2", b);
    StripDriverOptions(c);
    EXPECT_EQ(c.at(0).WriterOptions, "3001110000");
    EXPECT_EQ(c.at(1).WriterOptions, "3000010000");

    DeviceCollection bad;
    DeviceInfo x;
    // Plain "10" is accepted, but with the "0x" prefix the text is no valid number here and raises
    // errTypeMismatch.
    x.DriverOptions = "0x10";
    bad.add("1", x);
    EXPECT_EQ(errorOf([&] { StripDriverOptions(bad); }), errTypeMismatch);
}
