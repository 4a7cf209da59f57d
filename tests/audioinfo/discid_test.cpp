// The disc ID and query command, checked by table and against toc2cddb.
#include "audioinfo/discId.h"
#include "cddbtesting.h"

#include <gtest/gtest.h>

using kv::discQuery;

TEST(DiscId, PadZerosFillsToWidthAndKeepsLongerTexts)
{
    EXPECT_EQ(kv::padZeros(QStringLiteral("1a"), 4), QStringLiteral("001a"));
    EXPECT_EQ(kv::padZeros(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(kv::padZeros(QString(), 2), QStringLiteral("00"));
}

TEST(DiscId, TableOfDiscs)
{
    struct Case {
        QList<qint32> lengths;
        const char *queryLine;
    };
    const Case cases[] = {
        {{2000, 180000, 200000, 220000}, "cddb query 1a025803 3 150 13650 28650 602 "},
        // Halves of a frame go to the even offset (13651.5, 28651.5); the
        // disc's 602.52 s are 602 whole seconds.
        {{2000, 180020, 200000, 220500}, "cddb query 1a025803 3 150 13652 28652 602 "},
        // Ending at exactly 602.5 s.
        {{2000, 180000, 200000, 220500}, "cddb query 1a025803 3 150 13650 28650 602 "},
        {{2000, 300000}, "cddb query 02012c01 1 150 302 "},
        // The first track at 12 s: checksum 3 + 12 + 14 = 29.
        {{12000, 180000, 200000, 220000}, "cddb query 1d025803 3 900 14400 29400 612 "},
        // 150.75 frames round down to the first offset.
        {{2010, 180000}, "cddb query 0200b401 1 150 182 "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(discQuery(c.lengths).strQueryLine, QString::fromLatin1(c.queryLine)) << c.queryLine;
    EXPECT_EQ(discQuery({2000, 180000, 200000, 220000}).discId, QStringLiteral("1a025803"));
}

TEST(DiscId, ChecksumAboveTwoHundredFiftyFourWrapsAtTwoHundredFiftyFive)
{
    // 99 tracks of 59 s after 2 s: every start has a large digit sum.
    QList<qint32> lengths{2000};
    for (int i = 0; i < 99; ++i)
        lengths << 59000;
    const kv::DiscQuery q = discQuery(lengths);
    qint64 sum = 2;
    for (int i = 1; i < 99; ++i) {
        qint64 s = (2000 + qint64(i) * 59000) / 1000;
        while (s) {
            sum += s % 10;
            s /= 10;
        }
    }
    ASSERT_GT(sum, 255);
    EXPECT_EQ(q.discId.left(2), QStringLiteral("%1").arg(sum % 255, 2, 16, QLatin1Char('0')));
    EXPECT_EQ(q.discId.right(2), QStringLiteral("63"));
    EXPECT_EQ(q.offsets.size(), 99);
}

// Three WAVs of 13501, 15000 and 16539 frames in a TOC: toc2cddb prints the
// ID, offsets and length that the track lengths in milliseconds give here.
TEST(DiscId, AgreesWithToc2cddb)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(toc2cddb, "toc2cddb");
    const QByteArray entry = kvtest::toc2cddbEntry({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ASSERT_FALSE(entry.isEmpty());
    // Each track's length as the audio window hands it over: frames in ms.
    const QList<qint32> lengths{2000, qint32(13501 * 1000 / 75), qint32(15000 * 1000 / 75), qint32(16539 * 1000 / 75)};
    const kv::DiscQuery q = discQuery(lengths);
    EXPECT_TRUE(entry.contains("DISCID=" + q.discId.toLatin1() + "\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("# Disc length: " + QByteArray::number(q.lengthSeconds) + " seconds"));
    QByteArray offsets;
    for (qint64 o : q.offsets)
        offsets += "# " + QByteArray::number(o) + "\n";
    EXPECT_TRUE(entry.contains(offsets)) << entry.constData();
    EXPECT_EQ(q.discId, QStringLiteral("1a025803"));
}
