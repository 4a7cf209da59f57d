// The SFV reader: the split at the last blank, skipped lines and the read
// position the progress bar follows.
#include "discops/checksumfile.h"

#include <gtest/gtest.h>

namespace {

// One small text with mixed line ends is parsed, and each line's name, checksum and read position
// is checked, followed by the path and comparison helpers.
TEST(ChecksumReader, LinesNamesAndPositions)
{
    // 11 + 2, 21 + 1, 0 + 1, 8 + 2 and 7 bytes (no end): 53 in all.
    const kv::ChecksumFile f = kv::readChecksumFile("; My Title \r\n"
                                                    "my file.txt 1A2B3C4D \n"
                                                    "\r"
                                                    "a\\b.c 1f\r\n"
                                                    ";x  y z");
    EXPECT_TRUE(f.hasTitle);
    EXPECT_EQ(f.title, QStringLiteral("My Title"));
    ASSERT_EQ(f.lines.size(), 4);
    EXPECT_TRUE(f.lines[0].entry);
    // The last blank ends the line, so nothing follows it: the checksum stays empty and the whole
    // text before it counts as the name.
    EXPECT_EQ(f.lines[0].name, QStringLiteral("my file.txt 1A2B3C4D"));
    EXPECT_EQ(f.lines[0].expected, QString());
    EXPECT_FALSE(f.lines[1].entry);
    EXPECT_EQ(f.lines[2].name, QStringLiteral("a\\b.c"));
    EXPECT_EQ(f.lines[2].expected, QStringLiteral("1f"));
    EXPECT_FALSE(f.lines[3].entry);
    QList<qint64> positions;
    for (const auto &line : f.lines)
        positions << line.nextPosition;
    // Positions count from 1 and include line ends: 13 + 22 + 1 = 36. The title has no line of its
    // own.
    EXPECT_EQ(positions, (QList<qint64>{36, 37, 47, 54}));

    EXPECT_EQ(kv::checksumEntryPath(QStringLiteral("/disc/checksum.sfv"), QStringLiteral("sub\\deep\\x y.bin")),
              QStringLiteral("/disc/sub/deep/x y.bin"));
    EXPECT_TRUE(kv::checksumMatches(QStringLiteral("1a2b3c4d"), QStringLiteral("1A2B3C4D")));
    // Case is ignored, but a trailing blank is not trimmed.
    EXPECT_FALSE(kv::checksumMatches(QStringLiteral("1A2B3C4D "), QStringLiteral("1A2B3C4D")));
}

} // namespace
