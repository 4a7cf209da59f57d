// The disc ID and query command, checked by table and against toc2cddb.
#include "audioinfo/discId.h"
#include "cddbtesting.h"
#include "common/cdtime.h"

#include <gtest/gtest.h>

using kv::discQuery;

namespace {

// A disc laid out in frames: the first track's start and every track's frame
// count.
struct Layout {
    const char *name;
    qint32 firstFrame;
    QList<qint32> frames;
};

QList<qint32> repeated(qint32 frames, int count)
{
    return QList<qint32>(count, frames);
}

// The query line as the database computes it from the frame offsets: the
// checksum of every start's whole seconds mod 255, the playing time from
// the first start to the lead-out in whole seconds, the track count.
QString standardQueryLine(const Layout &disc)
{
    const auto digitSum = [](qint64 n) {
        qint64 sum = 0;
        for (; n > 0; n /= 10)
            sum += n % 10;
        return sum;
    };
    QList<qint64> starts{disc.firstFrame};
    for (const qint32 f : disc.frames)
        starts << starts.last() + f;
    const qint64 leadOut = starts.takeLast();
    qint64 checksum = 0;
    QString offsets;
    for (const qint64 s : starts) {
        checksum += digitSum(s / 75);
        offsets += QLatin1Char(' ') + QString::number(s);
    }
    const quint32 id = quint32((checksum % 255) << 24 | (leadOut / 75 - starts.first() / 75) << 8 | starts.size());
    return QStringLiteral("cddb query %1 %2%3 %4 ")
        .arg(id, 8, 16, QLatin1Char('0'))
        .arg(starts.size())
        .arg(offsets)
        .arg(leadOut / 75);
}

// The lengths the audio window hands over: each time an "mm:ss:ff" text
// turned into whole milliseconds.
QList<qint32> windowLengths(const Layout &disc)
{
    QList<qint32> lengths{kv::msfToMs(kv::framesToMSF(disc.firstFrame))};
    for (const qint32 f : disc.frames)
        lengths << kv::msfToMs(kv::framesToMSF(f));
    return lengths;
}

// Tracks whose starts fall on whole seconds after lengths that are not, and
// 30 tracks whose milliseconds each fall a third short (76 frames are
// 1013.33 ms): the offsets must not drift.
const Layout kOnWholeSeconds{"starts on whole seconds", 150, {13501, 13501, 13573, 15000}};
const Layout kDrifting{"30 tracks a third of a millisecond short", 150, repeated(76, 30)};

} // namespace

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

TEST(DiscId, LayoutsInFramesGiveTheDatabasesQueryLine)
{
    QList<qint32> mixed;
    for (int i = 0; i < 99; ++i)
        mixed << 3000 + i * 37; // every remainder of a frame's milliseconds
    const Layout cases[] = {
        kOnWholeSeconds,
        kDrifting,
        {"40 tracks a third of a millisecond long", 150, repeated(77, 40)},
        {"every track a whole number of seconds", 150, {75, 4500, 13500, 22425}},
        {"lengths ending a frame before whole seconds", 150, {13499, 14999, 14999}},
        {"99 tracks of mixed lengths", 150, mixed},
        {"a first track at 12 s", 900, {13500, 15000, 16500}},
        {"one track", 150, {22500}},
        {"a full 80-minute disc", 150, {179999, 179999}},
    };
    for (const Layout &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(discQuery(windowLengths(c)).strQueryLine, standardQueryLine(c));
    }
    EXPECT_EQ(discQuery(windowLengths(kOnWholeSeconds)).strQueryLine,
              QStringLiteral("cddb query 2402e504 4 150 13651 27152 40725 743 "));
}

// The same layouts as WAVs of exact frame counts in a TOC: toc2cddb prints
// the ID, offsets and length that the window's milliseconds give here.
TEST(DiscId, LayoutsAgreeWithToc2cddb)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(toc2cddb, "toc2cddb");
    for (const Layout &c : {kOnWholeSeconds, kDrifting}) {
        SCOPED_TRACE(c.name);
        const QByteArray entry = kvtest::toc2cddbEntry(QStringList(), nullptr, c.frames);
        ASSERT_FALSE(entry.isEmpty());
        const kv::DiscQuery q = discQuery(windowLengths(c));
        QByteArray offsets = "# Track frame offsets:\n#\n";
        for (qint64 o : q.offsets)
            offsets += "# " + QByteArray::number(o) + "\n";
        offsets += "#\n# Disc length: " + QByteArray::number(q.lengthSeconds) + " seconds\n";
        EXPECT_TRUE(entry.contains(offsets)) << entry.constData();
        EXPECT_TRUE(entry.contains("DISCID=" + q.discId.toLatin1() + "\n")) << entry.constData();
    }
}
