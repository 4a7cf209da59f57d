/*
 * Feeds made-up disk-info output to parseDiskInfoOutput() and checks the fields of the MediaPage
 * it returns. One helper builds a labelled line, two others put whole reports together, and
 * outputs() joins the lines into the text form the parser takes. The parser also gets the drive's
 * write speeds and a placeholder that stands in for values the text does not give. The last test
 * covers the media types for which disk-info runs no command.
 */
#include "drives/mediainfo.h"
#include "drivetest.h"

#include <gtest/gtest.h>

using namespace kv;
using drivetest::outputs;

namespace {

const QString na = "n/a";

// A disk-info line: the name padded to 21 characters, ":", the value.
QString row(const QString &name, const QString &value)
{
    // leftJustified() pads but does not cut: "CD-RW" gets 16 blanks before the colon, while a name
    // of more than 21 characters would push the colon to the right.
    return name.leftJustified(21, QLatin1Char(' ')) + ": " + value;
}

// With withRemaining false the report lacks its last line, so a test can see where the free
// capacity comes from without that label.
QString blankDisc(bool withRemaining = true)
{
    QStringList l = {
        "That data below may not reflect the real status of the inserted medium",
        "if a simulation run was performed before. Reload the medium in this case.",
        "",
        row("CD-RW", "no"),
        row("Total Capacity", "79:59:74 (360000 blocks, 703 MB)"),
        row("CD-R medium", "Ritek Co."),
        "                       Short Strategy Type, e.g. Phthalocyanine",
        row("Recording Speed", "0X - 0X"),
        row("CD-R empty", "yes"),
        row("Toc Type", "CD-DA or CD-ROM"),
        row("Sessions", "0"),
        row("Last Track", "0"),
        row("Appendable", "yes"),
    };
    if (withRemaining)
        l << row("Remaining Capacity", "79:59:74 (360000 blocks, 703 MB)");
    return outputs(l);
}

QString closedDisc()
{
    return outputs({
        row("CD-RW", "Yes"),
        row("Total Capacity", "n/a"),
        row("CD-R medium", "n/a"),
        row("Recording Speed", "n/a"),
        row("CD-R empty", "no"),
        row("Toc Type", "CD-DA or CD-ROM"),
        row("Sessions", "1"),
        row("Last Track", "12"),
        row("Appendable", "no"),
    });
}

} // namespace

TEST(MediaInfo, LabelsHaveTheirFixedWidths)
{
    EXPECT_EQ(row("CD-RW", "").left(22), "CD-RW                :");
    EXPECT_EQ(row("Appendable", "").left(23), "Appendable           : ");
}

TEST(MediaInfo, BlankDisc)
{
    // The speeds come from the caller, not from the "Recording Speed" line, which says "0X - 0X"
    // here. In both capacities " blocks" is shortened to "s", and the unlabelled line below "CD-R
    // medium" becomes the second line of the manufacturer.
    const MediaPage p = parseDiskInfoOutput(blankDisc(), "52x,48x,40x,32x,24x,20x,16x", na);
    EXPECT_FALSE(p.cdrw);
    EXPECT_TRUE(p.empty);
    EXPECT_TRUE(p.appendable);
    EXPECT_EQ(p.capacity, "79:59:74 (360000s, 703 MB)");
    EXPECT_EQ(p.freeCapacity, "79:59:74 (360000s, 703 MB)");
    EXPECT_EQ(p.manufacturer, "Ritek Co.\r\nShort Strategy Type, e.g. Phthalocyanine");
    EXPECT_EQ(p.tocType, "CD-DA or CD-ROM");
    EXPECT_EQ(p.sessions, "0");
    EXPECT_EQ(p.tracks, "0");
    EXPECT_EQ(p.writeSpeed, "52x, 48x, 40x, 32x, 24x, 20x...");
}

TEST(MediaInfo, NothingReported)
{
    // No output at all and output without a known label must give the same page: flags off and the
    // placeholder in the text fields, the write speed included, although speeds were passed in.
    for (const QString &out : {QString(), outputs({"WARNING: Unit not ready, still trying..."})}) {
        const MediaPage p = parseDiskInfoOutput(out, "24x,16x", na);
        EXPECT_FALSE(p.cdrw || p.empty || p.appendable);
        for (const QString &v : {p.capacity, p.freeCapacity, p.manufacturer, p.writeSpeed, p.tocType, p.sessions,
                                 p.tracks})
            EXPECT_EQ(v, na);
    }
}

TEST(MediaInfo, ClosedDisc)
{
    const MediaPage p = parseDiskInfoOutput(closedDisc(), "24x,16x", na);
    EXPECT_FALSE(p.cdrw); // "Yes" is not "yes"
    EXPECT_FALSE(p.empty);
    EXPECT_FALSE(p.appendable);
    EXPECT_EQ(p.writeSpeed, na);
    EXPECT_EQ(p.capacity, "n/a");
    EXPECT_EQ(p.freeCapacity, na); // no remaining capacity on a used disc
    EXPECT_EQ(p.sessions, "1");
    EXPECT_EQ(p.tracks, "12"); // last line: runs to the end
}

// A blank disc has all its space free, so without the "Remaining Capacity" line its total capacity
// is used. A disc that is appendable but not empty must not take that fallback, since its total
// says nothing about what is left.
TEST(MediaInfo, FreeCapacityWithoutItsLabel)
{
    EXPECT_EQ(parseDiskInfoOutput(blankDisc(false), "", na).freeCapacity, "79:59:74 (360000s, 703 MB)");
    const QString appendedTo = outputs({row("Total Capacity", "79:59:74 (360000 blocks, 703 MB)"),
                                        row("CD-R empty", "no"), row("Appendable", "yes")});
    EXPECT_EQ(parseDiskInfoOutput(appendedTo, "", na).freeCapacity, na);
}

// The limit counts the caption after ", " is put between the speeds: 30 characters stay, 31 are
// cut. The cut keeps whole speeds, so the 31-character row loses only "4x" and gets "..." in its
// place.
TEST(MediaInfo, WriteSpeedCaption)
{
    struct Case {
        const char *speeds, *caption;
    } cases[] = {
        {"52x,48x,40x,32x,8x,6x,4x", "52x, 48x, 40x, 32x, 8x, 6x, 4x"}, // 30 characters
        {"52x,48x,40x,32x,24x,6x,4x", "52x, 48x, 40x, 32x, 24x, 6x..."}, // 31 characters
        {"Max", "Max"},
        {"", ""},
    };
    for (const Case &k : cases)
        EXPECT_EQ(parseDiskInfoOutput(blankDisc(), k.speeds, na).writeSpeed, k.caption) << k.speeds;
}

TEST(MediaInfo, Manufacturer)
{
    // The first row pins how runs of blanks shrink: two or five blanks leave one, three or four
    // leave none, hence "A BCD E". The others check that " :" inside a value does not end it, and
    // that the value is found on the last line too.
    struct Case {
        QStringList lines;
        const char *manufacturer;
    } cases[] = {
        {{row("CD-R medium", "A  B   C    D     E"), row("CD-R empty", "no")}, "A BCD E"},
        {{row("CD-R medium", "Foo : Bar"), row("CD-R empty", "no")}, "Foo : Bar"},
        {{row("CD-R medium", "Foo : Bar")}, "Foo : Bar"},
        {{row("CD-R empty", "no"), row("CD-R medium", "Ritek Co."), "     second line"}, "Ritek Co.\r\n second line"},
        {{row("CD-R empty", "no")}, "n/a"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(parseDiskInfoOutput(outputs(k.lines), "", na).manufacturer, k.manufacturer)
            << k.lines.join("|").toStdString();
}

// The comparison is exact: "dvd-r" in small letters does not count, and neither does DVD-RAM.
TEST(MediaInfo, DvdTypesRunNoCommand)
{
    for (const char *t : {"DVD-ROM", "DVD-R", "DVD-RW", "DVD+R", "DVD+RW"})
        EXPECT_TRUE(diskInfoRunsNoCommand(t)) << t;
    for (const char *t : {"DVD-RAM", "CD-R", "CD-RW", "dvd-r", ""})
        EXPECT_FALSE(diskInfoRunsNoCommand(t)) << t;
}
