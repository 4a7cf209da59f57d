// The device page's texts and boxes from a drive record, and the lines on
// which the window stops its tool.
#include "drives/frmDeviceInfo.h"

#include <gtest/gtest.h>

using namespace kv;

// A reader counts as DVD\CD when its read list holds both CD-R and DVD-ROM; one of them is not
// enough. Any CD-R or DVD-R among the write features makes it a writer, and the read list no
// longer matters.
TEST(DeviceInfoPage, TypeTextFollowsFeatureLists)
{
    const struct {
        const char *read, *write, *type;
    } cases[] = {
        {"", "", "CD Reader"},
        {"CD-R CD-RW ", "", "CD Reader"},
        {"DVD-ROM ", "", "CD Reader"},
        {"CD-R DVD-ROM ", "", "DVD\\CD Reader"},
        {"CD-R DVD-ROM ", "DVD-R ", "CD Writer"}, // DVD writing alone still reads as a CD writer
        {"", "CD-R ", "CD Writer"},
        {"", "CD-R DVD-R ", "DVD\\CD Writer"},
        {"cd-r dvd-rom ", "cd-r ", "CD Reader"}, // case-sensitive
    };
    for (const auto &c : cases)
        EXPECT_EQ(deviceTypeText(QString::fromLatin1(c.read), QString::fromLatin1(c.write)),
                  QString::fromLatin1(c.type))
            << c.read << " / " << c.write;
}

TEST(DeviceInfoPage, FeatureBoxesMatchWholeNames)
{
    DeviceInfo r;
    r.DeviceName = QStringLiteral("PLEXTOR DVDR PX-716A");
    r.BufferSize = 2048;
    r.Firmware = QStringLiteral("1.07");
    r.Driver = QStringLiteral("generic-mmc");
    // "CD-RW " without "CD-R ": only the CD-RW box; the last name matches too.
    r.ReadFeatures = QStringLiteral("CD-RW DVD-R DVD+RW DVD-ROM ");
    // DVD-RW stands here without DVD-R, and the type text below is still expected to say DVD\CD
    // Writer.
    r.WriteFeatures = QStringLiteral("CD-R DVD-RW DVD+R ");
    r.OtherFeatures = QStringLiteral("MRW-WRITE ");
    r.BufferProtection = true;

    const DevicePage p = deviceInfoPage(r);
    EXPECT_EQ(p.caption, r.DeviceName);
    EXPECT_EQ(p.buffer, QStringLiteral("2048kb"));
    EXPECT_EQ(p.firmware, QStringLiteral("1.07"));
    EXPECT_EQ(p.driver, QStringLiteral("generic-mmc"));
    EXPECT_EQ(p.type, QStringLiteral("DVD\\CD Writer"));
    // Four names in the read list tick four boxes. Box 8 stays off because MRW-WRITE belongs to
    // the write side.
    const std::array<bool, 9> read = {false, true, false, true, false, false, true, true, false};
    // Three boxes come from the write list; the last two come from BufferProtection and MRW-WRITE.
    const std::array<bool, 9> write = {true, false, false, false, true, true, false, true, true};
    EXPECT_EQ(p.readFeature, read);
    EXPECT_EQ(p.writeFeature, write);

    // Dropping the protection and swapping MRW-WRITE for MRW-READ clears both of those write boxes
    // and sets the last read box, with the two feature lists unchanged.
    r.BufferProtection = false;
    r.OtherFeatures = QStringLiteral("MRW-READ ");
    const DevicePage q = deviceInfoPage(r);
    EXPECT_FALSE(q.writeFeature[7]);
    EXPECT_FALSE(q.writeFeature[8]);
    EXPECT_TRUE(q.readFeature[8]);
}

TEST(DeviceInfoPage, EmptyRecord)
{
    const DevicePage p = deviceInfoPage(DeviceInfo());
    EXPECT_EQ(p.caption, QString());
    // A default record has size 0, which is shown as a number and not left blank.
    EXPECT_EQ(p.buffer, QStringLiteral("0kb"));
    EXPECT_EQ(p.firmware, QString());
    EXPECT_EQ(p.type, QStringLiteral("CD Reader"));
    for (bool b : p.readFeature)
        EXPECT_FALSE(b);
    for (bool b : p.writeFeature)
        EXPECT_FALSE(b);
}

// The two stop texts match differently. The not-ready warning must be the entire line, so one
// blank before or after it prevents the stop; "Starting to write" may stand anywhere in the line.
// Both are case-sensitive.
TEST(DeviceInfoOutput, StopsOnNotReadyLineAndWriteStart)
{
    const struct {
        const char *line;
        bool stops;
    } cases[] = {
        {"WARNING: Unit not ready, still trying...", true},
        {"WARNING: Unit not ready, still trying... ", false},
        {"warning: unit not ready, still trying...", false},
        {" WARNING: Unit not ready, still trying...", false},
        {"Starting to write at speed 8...", true},
        {"Process: Starting to write", true},
        {"starting to write", false},
        {"CD-RW                : no", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(deviceInfoStopsTool(QString::fromLatin1(c.line)), c.stops) << c.line;
}
