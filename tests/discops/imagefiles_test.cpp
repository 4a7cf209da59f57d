// Reading description files: line ends, track modes, toc-info's summary.
#include "common/errors.h"
#include "discops/imagefiles.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DescriptionLines, EveryLineEndEndsOneLine)
{
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb\r\n\n", {"a", "", "b", ""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::descriptionLines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(TrackModes, SlashRuleAndItsErrors)
{
    EXPECT_EQ(kv::trackModeSectorSize("cdi/2336"), 2336);
    EXPECT_EQ(kv::trackModeSectorSize("CDI/2352"), 2352);
    EXPECT_EQ(kv::trackModeSectorSize("Mode2_Form_Mix"), 2336);
    EXPECT_EQ(kv::trackModeSectorSize("CDG"), std::nullopt);
    EXPECT_EQ(kv::trackModeSectorSize("X/+12"), 12);
    const struct {
        const char *word;
        int error;
    } bad[] = {{"X/", kv::errTypeMismatch},       {"X/2352abc", kv::errTypeMismatch},
               {"X/12/3", kv::errTypeMismatch},    {"X/-", kv::errTypeMismatch},
               {"X/32768", kv::errOverflow},       {"X/99999999999999999999999", kv::errOverflow}};
    for (const auto &c : bad)
        EXPECT_EQ(kvtest::errorOf([&] { kv::trackModeSectorSize(c.word); }), c.error) << c.word;
}

TEST(TrackModes, ABadLineIsReportedAndTheScanGoesOn)
{
    QList<int> errorLines;
    QList<int> numbers;
    const auto onError = [&](const kv::ProgramError &e, int line) {
        errorLines << line;
        numbers << e.number();
    };
    // A CUE TRACK line without a blank after the number, then a bad size.
    EXPECT_EQ(kv::scanTrackSectorSize("TRACK 01 AUDIO\r\nTRACK 02\r\nTRACK 03 X/big\r\n", true, onError), 2352);
    EXPECT_EQ(errorLines, (QList<int>{2, 3}));
    EXPECT_EQ(numbers, (QList<int>{kv::errInvalidArgument, kv::errTypeMismatch}));
    // Blanks are trimmed, tabs are not; doubled blanks do not hide the mode.
    EXPECT_EQ(kv::scanTrackSectorSize("   TRACK   01   MODE2/2336   \n", true), 2336);
    EXPECT_EQ(kv::scanTrackSectorSize("\tTRACK AUDIO\n", false), 0);
    EXPECT_EQ(kv::scanTrackSectorSize("TRACK\tAUDIO\n", false), 0);
}

TEST(TocInfoSummary, BlockCountOfTheSummaryLine)
{
    const struct {
        const char *output;
        const char *blocks;
    } cases[] = {
        {"Cdrdao version 1.2.4\r\n/img/disc.toc: 1 tracks, length 00:04:00, 300 blocks, 0 MB\r\n", "300"},
        {"x.toc: 2 tracks, length 04:05:00, 18375 blocks, followed by more", "18375"},
        {"x.toc: 2 tracks, length 04:05:00, 0018375 blocks, 41 MB", "18375"},
        {"", "0"},
        {"ERROR: foo, 12 blocks, bar", "0"}, // no summary line
        {"x: 1 tracks, length 00:04:00, 3x0 blocks, 0 MB", "0"},
        {"x: 1 tracks, length 00:04:00, 300 blocks", "0"},
        {"x: 1 tracks, length 00:04:00,  blocks, 0 MB", "0"},
        {"x: 1 tracks, length 00:04:00, blocks, 0 MB", "0"},
        {"x: 1 tracks, length 00:04:00 300 blocks, 0 MB", "0"},
        {"x: 1 tracks, length 00:04:00, 99999999999999999999999 blocks, 0 MB", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::tocInfoBlocks(QString::fromUtf8(c.output)), QString::fromLatin1(c.blocks)) << c.output;
}

} // namespace
