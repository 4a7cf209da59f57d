// The audio project without a window: records, rows in disc order, keys,
// the label rule and the playing time.
#include "audiodisc/audioProject.h"
#include "common/errors.h"

#include "support/testsupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using kv::AudioObjects;
using kv::AudioProject;

namespace {

// A track that covers its whole file: it starts at zero, and Finish, OrigLength and Length are
// equal. Times are minutes, seconds and frames. Title, Index, ID3merged and Text stay empty, so a
// test that needs them sets them itself.
AudioObjects makeTrack(const QString &path, const QString &length, const QString &pause = "00:00:00",
                       const QString &type = kv::kGapPregap)
{
    AudioObjects t;
    t.FullPath = path;
    t.Start = "00:00:00";
    t.Finish = length;
    t.OrigLength = length;
    t.Length = length;
    t.Pause = pause;
    t.PregapType = type;
    return t;
}

QStringList labels(const AudioProject &p)
{
    QStringList out;
    for (int r = 0; r < p.count(); ++r)
        out << p.row(r).label;
    return out;
}

// Reads the records through their rows, so the result is in disc order and also shows that each
// row still leads to its own record.
QStringList paths(const AudioProject &p)
{
    QStringList out;
    for (int r = 0; r < p.count(); ++r)
        out << p.track(r).FullPath;
    return out;
}

} // namespace

// Without CD text the label is the file name with its extension. With it the label is the merged
// title or, when there is no title, the file name without its extension. A track number alone does
// not count as a title.
TEST(AudioProjectTest, LabelRule)
{
    const struct {
        bool cdText;
        const char *title, *trackNumber, *label;
    } cases[] = {
        {false, "Intro", "03", "x.wav"},
        {true, "Intro", "03", "03 - Intro"},
        {true, "Intro", "", "Intro"},
        {true, "", "03", "x"},
        {true, "", "", "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        AudioObjects t = makeTrack("/music/x.wav", "03:00:00");
        t.Title = c.title;
        t.TrackNumber = c.trackNumber;
        // The label is taken from this merged text, so it has to be built after the title and
        // number are set.
        t.ID3merged = kv::mergedTitle(t.TrackNumber, t.Title);
        EXPECT_EQ(kv::trackLabel(t, c.cdText), QString(c.label));
        AudioProject p;
        p.addTrack(t, c.cdText);
        EXPECT_EQ(p.row(0).label, QString(c.label));
    }
    // A name with several dots loses only its last extension.
    EXPECT_EQ(kv::trackLabel(makeTrack("/m/a.b.flac", "00:01:00"), true), QString("a.b"));
}

TEST(AudioProjectTest, RowsShowTheRecordAndRelabelWithTheSwitch)
{
    AudioProject p;
    AudioObjects intro = makeTrack("/music/x.wav", "03:00:00", "00:02:00");
    intro.Title = "Intro";
    intro.TrackNumber = "03";
    intro.ID3merged = "03 - Intro";
    intro.Index = "01";
    p.addTrack(intro, false);
    AudioObjects plain = makeTrack("/music/y.mp3", "01:00:00");
    plain.Index = "02";
    p.addTrack(plain, false);

    const kv::AudioTrackRow &row = p.row(0);
    EXPECT_EQ(row.pause, QString("00:02:00"));
    EXPECT_EQ(row.length, QString("03:00:00"));
    EXPECT_EQ(row.position, QString("01"));
    // Compares addresses: the key in the row must lead to the very record that track() returns,
    // not to an equal copy.
    EXPECT_EQ(&p.colAllTracks.item(row.key), &p.track(0));
    EXPECT_EQ(p.data(p.index(1, AudioProject::ColPosition)).toString(), QString("02"));

    EXPECT_EQ(labels(p), QStringList({"x.wav", "y.mp3"}));
    p.refreshTrackLabels(true);
    EXPECT_EQ(labels(p), QStringList({"03 - Intro", "y"}));
    p.refreshTrackLabels(false);
    EXPECT_EQ(labels(p), QStringList({"x.wav", "y.mp3"}));
    // The records' first labels are left alone.
    EXPECT_EQ(p.track(0).Text, QString());
}

TEST(AudioProjectTest, PlayingTimeCountsOnlyPregapPauses)
{
    AudioProject p;
    p.addTrack(makeTrack("/a.wav", "03:00:00", "00:02:00", kv::kGapPregap), true);
    p.addTrack(makeTrack("/b.wav", "03:00:00", "00:02:00", kv::kGapPreTrack), true);
    p.addTrack(makeTrack("/c.wav", "03:00:00", "00:02:00", kv::kGapPostTrack), true);
    // Three tracks of 180 seconds make 540, and only the first one's pause of 2 seconds is added.
    // The sum is both returned and kept in totalUsed.
    EXPECT_DOUBLE_EQ(p.updateTotalTime(), 542.0);
    EXPECT_DOUBLE_EQ(p.totalUsed, 542.0);

    // POST_TRACK on the first row is no PREGAP either.
    AudioProject first;
    first.addTrack(makeTrack("/a.wav", "03:00:00", "00:02:00", kv::kGapPostTrack), true);
    EXPECT_DOUBLE_EQ(first.updateTotalTime(), 180.0);

    // A change of type or length reaches the total through the row.
    p.track(1).PregapType = kv::kGapPregap;
    // track() gives access to the record itself. The row holds its own copy of the length, so
    // refreshRow() is needed before the change shows there.
    p.track(2).Length = "01:30:00";
    p.refreshRow(1);
    p.refreshRow(2);
    EXPECT_EQ(p.row(2).length, QString("01:30:00"));
    // The second pause counts now that its type is PREGAP, and the third track is down to 90
    // seconds without a pause: 454 in all. Removing the first row takes away 182 and leaves 272.
    EXPECT_DOUBLE_EQ(p.updateTotalTime(), 180 + 2 + 180 + 2 + 90);
    p.removeTrack(0);
    EXPECT_DOUBLE_EQ(p.updateTotalTime(), 182 + 90);
}

TEST(AudioProjectTest, ClearLeavesAnEmptyProject)
{
    AudioProject p;
    p.addTrack(makeTrack("/a.wav", "03:00:00", "00:02:00"), true);
    p.strAlbumTitle = "T";
    p.strAlbumArtist = "A";
    p.strAlbumCatalog = "1234567890123";
    // Makes the total 182 first, so that the zero after Clear() means something.
    p.updateTotalTime();
    p.Clear();
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.rowCount(), 0);
    EXPECT_EQ(p.colAllTracks.count(), 0);
    EXPECT_TRUE(p.strAlbumTitle.isEmpty());
    EXPECT_TRUE(p.strAlbumArtist.isEmpty());
    EXPECT_TRUE(p.strAlbumCatalog.isEmpty());
    EXPECT_EQ(p.totalUsed, 0.0);
    // And it takes tracks again, counting from nothing.
    p.addTrack(makeTrack("/b.wav", "01:00:00"), true);
    EXPECT_EQ(p.colAllTracks.count(), 1);
    EXPECT_DOUBLE_EQ(p.updateTotalTime(), 60.0);
}

TEST(AudioProjectTest, RepeatedDrawsStillGiveDistinctKeys)
{
    AudioProject p;
    QStringList draws = {"7@100.00", "7@100.00", "7@100.00", "9@100.50"};
    // Once the list is empty the same used key comes back for ever. Adding a track must then stop
    // drawing and still find a free key, or it would never end.
    p.keyGenerator = [&] { return draws.isEmpty() ? QString("7@100.00") : draws.takeFirst(); };
    for (int i = 0; i < 12; ++i) // the generator soon repeats itself for good
        p.addTrack(makeTrack(QString("/t%1.wav").arg(i), "00:10:00"), true);
    QSet<QString> keys;
    for (int r = 0; r < p.count(); ++r)
        keys.insert(p.row(r).key);
    EXPECT_EQ(keys.size(), 12);
    EXPECT_EQ(p.colAllTracks.count(), 12);
    EXPECT_EQ(p.row(0).key, QString("7@100.00"));
    EXPECT_EQ(p.row(1).key, QString("9@100.50"));
    for (int r = 0; r < p.count(); ++r)
        EXPECT_EQ(p.track(r).FullPath, QString("/t%1.wav").arg(r));

    // The default draw has its documented form; a split piece's suffix follows.
    AudioProject q;
    // Row -1 puts the track at the end. The last argument is appended to the drawn key unchanged.
    q.addTrack(makeTrack("/a.wav", "00:10:00"), true, -1, "(s)2");
    EXPECT_TRUE(QRegularExpression("^\\d{1,5}@\\d+\\.\\d\\d\\(s\\)2$").match(q.row(0).key).hasMatch())
        << q.row(0).key.toStdString();
}

TEST(AudioProjectTest, MovesReorderTheDiscBeyondNinetyNineRows)
{
    AudioProject p;
    for (int i = 1; i <= 120; ++i) {
        AudioObjects t = makeTrack(QString("/t%1.wav").arg(i), "00:10:00");
        // Two digits is a minimum width, not a limit: 5 becomes "05" and 110 stays "110".
        t.Index = QString("%1").arg(i, 2, 10, QChar('0'));
        p.addTrack(t, false);
    }
    // Rows count from zero. After this move the old first row is at 1, which is why the next move
    // starts there.
    p.moveRow(109, 0);   // row 110 to the top
    p.moveRow(1, 119);   // the old first row to the end
    QStringList expected;
    expected << "/t110.wav";
    for (int i = 2; i <= 120; ++i)
        if (i != 110)
            expected << QString("/t%1.wav").arg(i);
    expected << "/t1.wav";
    EXPECT_EQ(paths(p), expected);
    // Records keep the Index they were made with; positions are data until
    // renumbered.
    EXPECT_EQ(p.track(0).Index, QString("110"));
    EXPECT_EQ(p.row(0).position, QString("110"));
    p.renumber();
    EXPECT_EQ(p.row(0).position, QString("01"));
    EXPECT_EQ(p.row(119).position, QString("120"));
    // renumber() changes only the positions in the rows. The first track made is now at position
    // 120, but its record still says "01".
    EXPECT_EQ(p.track(119).Index, QString("01"));

    // A track put in the middle lands there.
    p.addTrack(makeTrack("/mid.wav", "00:10:00"), false, 5);
    EXPECT_EQ(p.track(5).FullPath, QString("/mid.wav"));
    EXPECT_EQ(p.count(), 121);
}

TEST(AudioProjectTest, MissingRowsAndKeysAreErrors)
{
    AudioProject p;
    EXPECT_EQ(kvtest::errorOf([&] { p.track(0); }), int(kv::errSubscript));
    // item() raises an error for an unknown key, while find() answers the same question with a
    // null pointer.
    EXPECT_EQ(kvtest::errorOf([&] { p.colAllTracks.item("nope"); }), int(kv::errInvalidArgument));
    EXPECT_EQ(p.colAllTracks.find("nope"), nullptr);
    p.colAllTracks.add("k", AudioObjects());
    // A key in use is refused and the first record stays, so the removal that follows succeeds
    // once and fails when repeated.
    EXPECT_EQ(kvtest::errorOf([&] { p.colAllTracks.add("k", AudioObjects()); }), 457);
    p.colAllTracks.remove("k");
    EXPECT_EQ(kvtest::errorOf([&] { p.colAllTracks.remove("k"); }), int(kv::errInvalidArgument));
}
