// The piece lengths read from a database entry's track frame offsets.
#include "audioinfo/trackOffsets.h"

#include <gtest/gtest.h>

namespace {

// Comment lines as the client keeps them: each preceded by CR LF.
QString comments(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        out += QStringLiteral("\r\n") + line;
    return out;
}

// An entry's comment block around the offset lines.
QString entry(const QStringList &offsetLines, const QString &closing = QStringLiteral("#"),
              const QString &discLength = QStringLiteral("# Disc length: 602 seconds"))
{
    // The defaults make a well-formed block, so a case passes only the part it wants to vary.
    return comments(QStringList{"# xmcd", "#", "# Track frame offsets:"} + offsetLines +
                    QStringList{closing, discLength, "#", "# Revision: 0"});
}

// Minutes, seconds and frames, at 75 frames a second. Offsets 150, 13650 and 28650 start at 2, 182
// and 382 seconds, so the first two pieces last 180 and 200 seconds; the last runs to the disc's
// end at 602 seconds and lasts 220.
const QStringList kThree = {"03:00:00", "03:20:00", "03:40:00"};

} // namespace

TEST(TrackOffsets, LengthsOfTheTracks)
{
    // The last piece comes from the disc length. For one frame, offset 1 is 13 ms, which is 0.975
    // frames and rounds to 1; the rest of the 2 seconds is 1987 ms, or 149 frames, written
    // 00:01:74. The cases with an empty list lack a part of the block that the reader needs.
    const struct {
        const char *name;
        QString text;
        QStringList lengths;
    } cases[] = {
        {"blanks, closing line \"# \"", entry({"#    150", "#    13650", "#    28650"}, "# "), kThree},
        {"tabs, closing line \"#\"", entry({"#\t150", "#\t13650", "#\t28650"}), kThree},
        {"toc2cddb's empty lines and trailing blanks", entry({"#", "# 150", "# 13650", "#  ", "# 28650"}, "#   "),
         kThree},
        {"one track", entry({"# 150"}, "# ", "# Disc length: 182 seconds"), {"03:00:00"}},
        // Frames to milliseconds rounds: 1 frame is 13 ms, a whole frame again.
        {"one frame", entry({"# 0", "# 1"}, "#", "# Disc length: 2 seconds"), {"00:00:01", "00:01:74"}},
        {"no offsets block", comments({"# xmcd", "#", "# Disc length: 602 seconds"}), {}},
        {"header without its line end", QStringLiteral("\r\n# Track frame offsets:# 150\r\n#\r\n# Disc length: 2 seconds"), {}},
        {"no closing line", comments({"# Track frame offsets:", "# 150", "# Disc length: 602 seconds"}), {}},
        {"closing line not empty", entry({"# 150"}, "# x"), {}},
        {"no disc length", comments({"# Track frame offsets:", "# 150", "#", "# Revision: 0"}), {}},
        {"empty block", entry({"#"}), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kv::getOffsetLengths(c.text), c.lengths);
    }
}

TEST(TrackOffsets, UntrustedBlocksCutNothing)
{
    QStringList ninetyNine, hundred;
    // The first 99 offsets go to one list and the last to the other, which is then completed by
    // putting the 99 in front.
    for (int i = 0; i < 100; ++i)
        (i < 99 ? ninetyNine : hundred) << QStringLiteral("# %1").arg(150 + 1000 * i);
    hundred = ninetyNine + hundred;
    // Ninety-nine offsets are accepted. The hundredth would be 99150, or 1322 seconds, still
    // inside the 1400 of the disc, so the case with 100 is refused for its count alone.
    EXPECT_EQ(kv::getOffsetLengths(entry(ninetyNine, "#", "# Disc length: 1400 seconds")).size(), 99);

    // Offset 13650 is 182 seconds, so a disc of 182 seconds would leave a last piece of no length.
    // A disc length of 2147484 seconds passes 2147483647 once in milliseconds, while 2147483 still
    // fits; the last case is therefore refused for its pieces, the first of which would last over
    // 477 minutes.
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"100 offsets", entry(hundred, "#", "# Disc length: 1400 seconds")},
        {"a word", entry({"# 150", "# abc", "# 28650"})},
        {"a fraction", entry({"# 150", "# 13650.5", "# 28650"})},
        {"a sign", entry({"# +150", "# 13650"})},
        {"a negative offset", entry({"# -150", "# 13650"})},
        {"beyond 32 bits", entry({"# 150", "# 2147483648"})},
        {"a repeated offset", entry({"# 150", "# 13650", "# 13650"})},
        {"a decreasing offset", entry({"# 13650", "# 150"})},
        {"disc length not a number", entry({"# 150", "# 13650"}, "#", "# Disc length: 6o2 seconds")},
        {"disc length without \" seconds\"", entry({"# 150", "# 13650"}, "#", "# Disc length: 602")},
        {"disc length negative", entry({"# 150", "# 13650"}, "#", "# Disc length: -602 seconds")},
        {"disc ends at the last offset", entry({"# 150", "# 13650"}, "#", "# Disc length: 182 seconds")},
        {"disc ends before the last offset", entry({"# 150", "# 13650"}, "#", "# Disc length: 100 seconds")},
        {"disc length beyond 32 bits of ms", entry({"# 150"}, "#", "# Disc length: 2147484 seconds")},
        {"a piece too long to count", entry({"# 0", "# 2147484"}, "#", "# Disc length: 2147483 seconds")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One bad value empties the whole result; the pieces before it are not returned.
        EXPECT_EQ(kv::getOffsetLengths(c.text), QStringList());
    }
}
