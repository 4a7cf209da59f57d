// Reading description files: line ends, track modes, toc-info's summary, and
// the FILE and DATAFILE names of a TOC file read as cdrdao reads them.
#include "common/errors.h"
#include "discops/imagefiles.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

TEST(DescriptionLines, TocLinesKeepStringsAndCommentsWhole)
{
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"FILE \"a\nb.wav\" 0\nTRACK AUDIO\n", {"FILE \"a\nb.wav\" 0", "TRACK AUDIO"}},
        {"TITLE \"x\\\"\r\nTRACK MODE1\r\n\" y\r\nz", {"TITLE \"x\\\"\r\nTRACK MODE1\r\n\" y", "z"}},
        {"A \"x\\\\\"\rB\"\rC", {"A \"x\\\\\"\rB\"", "C"}}, // the second backslash escapes
        {"// it's \"open\nFILE \"a.wav\"\n", {"// it's \"open", "FILE \"a.wav\""}},
        {"FILE \"a.wav\" 0 // \"x\r\nB", {"FILE \"a.wav\" 0 // \"x", "B"}},
        {"FILE \"http://x\" 0\nB", {"FILE \"http://x\" 0", "B"}},
        // A string without an end is plain text.
        {"FILE \"open\nB\\\"\nC", {"FILE \"open", "B\\\"", "C"}},
        {"a\r\rb\n\r\n", {"a", "", "b", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::tocDescriptionLines(c.bytes), c.lines) << c.bytes.toStdString();
    // A CUE sheet has no strings that run over line ends.
    EXPECT_EQ(kv::descriptionLines("FILE \"a\nb\" BINARY"), (QList<QByteArray>{"FILE \"a", "b\" BINARY"}));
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
    // Text inside a TOC string is no TRACK line.
    const QByteArray toc = "TRACK MODE1\nCD_TEXT { LANGUAGE 0 { TITLE \"x\nTRACK AUDIO\n\" } }\n"
                           "FILE \"y\\\"\nTRACK AUDIO\" 0\n";
    EXPECT_EQ(kv::scanTrackSectorSize(toc, false), 2048);
    EXPECT_EQ(kv::scanTrackSectorSize("TRACK 01 MODE1/2048\nTITLE \"x\nTRACK 02 AUDIO\n\"\n", true), 2352);
}

// A TOC file's FILE line checked in a folder "images" beside a folder
// "other": the data files named with quotes and backslashes.
TEST(TocFileCheck, NamesReadAndWrittenByTheTocCodec)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString images = dir.filePath("images");
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(images) && QDir().mkpath(other));
    for (const QString &name : {images + "/a.wav", images + "/q\"x.wav", images + "/back\\slash.wav",
                                images + "/say \"hi\"", other + "/a.wav", other + "/x\\a.wav"}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    const auto expand = [&](QByteArray text) {
        return text.replace("@I", images.toUtf8()).replace("@O", other.toUtf8());
    };
    const struct {
        const char *line;
        const char *corrected; // null: the line as it is
        const char *dataFile;  // beside the TOC file; null: none
        bool incorrect;
        const char *missing; // %1 of msgNotFound; null: read through
    } cases[] = {
        {"FILE \"@I/q\\\"x.wav\" 0", nullptr, "q\"x.wav", false, nullptr},
        {"FILE \"@I/back\\134slash.wav\" 0", nullptr, "back\\slash.wav", false, nullptr},
        // A bare backslash is one too; a rewrite would name it \134.
        {"FILE \"@I/back\\slash.wav\" 0", "FILE \"@I/back\\134slash.wav\" 0", "back\\slash.wav", false, nullptr},
        {"FILE \"q\\\"x.wav\" 0", "FILE \"@I/q\\\"x.wav\" 0", "q\"x.wav", false, nullptr},
        // A name ending in a quote has no doubled quotes.
        {"FILE \"@I/say \\\"hi\\\"\" 0", nullptr, "say \"hi\"", false, nullptr},
        // Moved: the name beside the TOC file, escapes kept; every mention
        // of the old path on the line follows.
        {"FILE \"/gone/q\\\"x.wav\" 0 // /gone/q\\\"x.wav", "FILE \"@I/q\\\"x.wav\" 0 // @I/q\\\"x.wav", "q\"x.wav",
         true, nullptr},
        {"FILE \"/gone/back\\134slash.wav\" 0", "FILE \"@I/back\\134slash.wav\" 0", "back\\slash.wav", true, nullptr},
        // Written on Windows.
        {"FILE \"C:\\cd\\a.wav\" 0", "FILE \"@I/a.wav\" 0", "a.wav", true, nullptr},
        // An existing file elsewhere: a copy beside the TOC file is taken,
        // but a "\" in its name is no folder.
        {"FILE \"@O/a.wav\" 0", "FILE \"@I/a.wav\" 0", "a.wav", true, nullptr},
        {"FILE \"@O/x\\134a.wav\" 0", nullptr, nullptr, false, nullptr},
        {"FILE \"/gone/gone.wav\" 0", nullptr, nullptr, false, "gone.wav"},
        {"FILE \"/gone/back\\134gone.wav\" 0", nullptr, nullptr, false, "back\\gone.wav"},
        {"FILE \"C:\\cd\\gone.wav\" 0", nullptr, nullptr, false, "gone.wav"},
        {"FILE \"/gone/x\\089.wav\" 0", nullptr, nullptr, false, "x.wav"},
    };
    const QString toc = images + "/disc.toc";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray line = expand(c.line);
        const kv::SheetCheck check = kv::checkTocFile(toc, "CD_DA\nTRACK AUDIO\n" + line + "\n");
        if (c.missing) {
            EXPECT_EQ(check.stopKey, QString("msgNotFound"));
            EXPECT_EQ(check.stopArgument, QString::fromUtf8(c.missing));
            continue;
        }
        EXPECT_FALSE(check.stopped());
        EXPECT_EQ(check.findings, c.incorrect ? QStringList{"msgTocIncorrectDat"} : QStringList{});
        EXPECT_EQ(check.dataFile, c.dataFile ? images + "/" + QString::fromUtf8(c.dataFile) : QString());
        EXPECT_EQ(check.corrected, "CD_DA\r\nTRACK AUDIO\r\n" + (c.corrected ? expand(c.corrected) : line) + "\r\n");
    }

    // A string cdrdao refuses, or none at all, is an error of the line.
    for (const char *line : {"FILE \"a\\12.wav\" 0", "FILE \"a.wav 0", "DATAFILE \"a\\\"", "FILE a.wav"})
        EXPECT_EQ(kvtest::errorOf([&] { kv::checkTocFile(toc, QByteArray(line) + "\n"); }), kv::errInvalidArgument)
            << line;
    // Doubled quotes around a name are still mended.
    const kv::SheetCheck doubled = kv::checkTocFile(toc, expand("FILE \"\"@I/q\\\"x.wav\"\" 0"));
    EXPECT_EQ(doubled.findings, QStringList{"msgTocDoubleQuotes"});
    EXPECT_EQ(doubled.corrected, expand("FILE \"@I/q\\\"x.wav\" 0\r\n"));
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
