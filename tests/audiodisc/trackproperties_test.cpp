// What the track properties dialog computes, without the dialog: the time
// normaliser, the status texts, the change test and the save.
#include "audiodisc/trackProperties.h"

#include <gtest/gtest.h>

using kv::AudioObjects;
using kv::AudioProject;
using kv::TrackPropertyFields;

namespace {

AudioObjects makeTrack(const QString &length, const QString &pause, const QString &type)
{
    AudioObjects t;
    t.FullPath = "/m/a.wav";
    t.Start = "00:00:00";
    // Start is zero, so Finish and Length are the same time. A test that moves Start has to set
    // Finish again itself.
    t.Finish = t.OrigLength = t.Length = length;
    t.Pause = pause;
    t.PregapType = type;
    t.Title = "Song";
    t.TrackNumber = "03";
    t.ID3merged = "03 - Song";
    return t;
}

} // namespace

TEST(TrackPropertiesText, CheckTime)
{
    // The digits are gathered without regard to the separators, filled up with zeros on the right
    // and cut to six, or eight for a long time. So "1m2s" becomes 12, then 120000, then 12:00:00,
    // and "1:2:3:4" as a long time gives 12:34:00:00. No range is checked, so 99:99:99 passes
    // unchanged.
    const struct {
        const char *in;
        bool longTime;
        const char *out;
    } cases[] = {
        {"00:02:00", false, "00:02:00"}, {"1m2s", false, "12:00:00"},  {"abc", false, "00:00:00"},
        {"", false, "00:00:00"},         {"99:99:99", false, "99:99:99"}, {"1", false, "10:00:00"},
        {"12:34:5678", false, "12:34:56"}, {"00:00:001", false, "00:00:00"}, {"1", true, "10:00:00:00"},
        {"1:2:3:4", true, "12:34:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::checkTime(c.in, c.longTime), QString(c.out)) << c.in;
}

TEST(TrackPropertiesText, PanelsAndNumbers)
{
    const QString forty(40, 'x');
    // Up to 35 characters are shown whole. From 36 on, the text is cut to 33 and gets three dots,
    // which makes 36 again.
    EXPECT_EQ(kv::titlePanelText(forty), QString(33, 'x') + "...");
    EXPECT_EQ(kv::titlePanelText(QString(35, 'y')), QString(35, 'y'));
    EXPECT_EQ(kv::titlePanelText(QString(36, 'z')), QString(33, 'z') + "...");

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // A megabyte is 1048576 bytes here, so 5242880 gives exactly 5.
    EXPECT_EQ(kv::megabytesPanelText(5242880, en), QString("5.00 MB"));
    EXPECT_EQ(kv::megabytesPanelText(0, en), QString("0.00 MB"));
    // Thousands separators; halves to even at the second decimal.
    EXPECT_EQ(kv::megabytesPanelText(1234.5 * 1048576, en), QString("1,234.50 MB"));
    // 0.125 has an exact binary form, so this is a true tie and goes to the even digit, 0.12 and
    // not 0.13.
    EXPECT_EQ(kv::megabytesPanelText(0.125 * 1048576, en), QString("0.12 MB"));
    EXPECT_EQ(kv::megabytesPanelText(1.5 * 1048576, QLocale(QLocale::German)), QString("1,50 MB"));

    // Two is the most decimals shown, not a fixed number: 128 gets none, 1411.2 keeps one, and
    // 192.456 is rounded to 192.46.
    EXPECT_EQ(kv::plainNumberText(128, 2), QString("128"));
    EXPECT_EQ(kv::plainNumberText(1411.2, 2), QString("1411.2"));
    EXPECT_EQ(kv::plainNumberText(192.456, 2), QString("192.46"));
    EXPECT_EQ(kv::plainNumberText(0.125, 2), QString("0.12"));
    EXPECT_EQ(kv::plainNumberText(44100.0f, 2), QString("44100"));
}

TEST(TrackPropertiesSave, StoresTheFieldsAndTheLength)
{
    AudioProject p;
    p.addTrack(makeTrack("03:20:00", "00:02:00", kv::kGapPregap), false);
    p.strAlbumCatalog = "0000000000000";
    TrackPropertyFields f = kv::trackPropertyFields(p.track(0), p);
    // Fields just loaded must not count as a change.
    EXPECT_FALSE(kv::trackPropertiesChanged(p.track(0), p, f));

    f.Start = "00:10:00";
    f.Finish = "01:00:00";
    f.Pause = "00:03:00";
    f.PregapType = kv::kGapPreTrack;
    f.Artist = "Someone";
    // Lower case on purpose: the save stores the code in capitals.
    f.ISRC = "usabc1234567";
    f.AlbumTitle = "Disc";
    f.AlbumArtist = "Band";
    // An empty catalog is a valid entry that clears the stored one, so it must not come back as
    // refused.
    f.AlbumCatalog = "";
    EXPECT_TRUE(kv::trackPropertiesChanged(p.track(0), p, f));
    // The save returns the fields it refused, so an empty result means that everything was stored.
    EXPECT_TRUE(kv::saveTrackProperties(p, 0, f).isEmpty());

    const AudioObjects &t = p.track(0);
    EXPECT_EQ(t.Start, QString("00:10:00"));
    EXPECT_EQ(t.Finish, QString("01:00:00"));
    // Length is worked out again from the marks, 01:00:00 less 00:10:00. OrigLength, checked
    // below, keeps the full 03:20:00 of the file.
    EXPECT_EQ(t.Length, QString("00:50:00"));
    EXPECT_EQ(t.Pause, QString("00:03:00"));
    EXPECT_EQ(t.PregapType, kv::kGapPreTrack);
    EXPECT_EQ(t.Artist, QString("Someone"));
    EXPECT_EQ(t.ISRC, QString("USABC1234567"));
    EXPECT_EQ(t.OrigLength, QString("03:20:00"));
    EXPECT_EQ(p.strAlbumTitle, QString("Disc"));
    EXPECT_EQ(p.strAlbumArtist, QString("Band"));
    EXPECT_EQ(p.strAlbumCatalog, QString(""));
    // The row shows the new Pause and Length, and the playing time follows
    // the new gap type (a PRE_TRACK gap lies inside the length).
    EXPECT_EQ(p.row(0).pause, QString("00:03:00"));
    EXPECT_EQ(p.row(0).length, QString("00:50:00"));
    // In seconds: the 50 s between the marks, with the 3 s of Pause not added on top.
    EXPECT_DOUBLE_EQ(p.updateTotalTime(), 50.0);
}

TEST(TrackPropertiesSave, MarksAreNormalisedAndALengthIsNeverNegative)
{
    AudioProject p;
    p.addTrack(makeTrack("03:20:00", "00:00:00", kv::kGapPregap), false);
    TrackPropertyFields f = kv::trackPropertyFields(p.track(0), p);
    f.Start = "abc";
    // Seven digits, which checkTime() would cut to 00:00:00. The save reads the last part as the
    // number 1 instead, so the mark becomes one frame.
    f.Finish = "00:00:001";
    kv::saveTrackProperties(p, 0, f);
    EXPECT_EQ(p.track(0).Start, QString("00:00:00"));
    // Stored as the time the clamps read it as: frame 001.
    EXPECT_EQ(p.track(0).Finish, QString("00:00:01"));
    EXPECT_EQ(p.track(0).Length, QString("00:00:01"));

    f.Start = "02:00:00";
    f.Finish = "01:00:00";
    kv::saveTrackProperties(p, 0, f);
    // Mark Out lies before Mark In here, and the length stops at zero.
    EXPECT_EQ(p.track(0).Length, QString("00:00:00"));
}

TEST(TrackPropertiesText, MarkTimeKeepsEveryMinuteDigit)
{
    // Unlike checkTime(), this reads each part between the colons as a number and carries over: 99
    // seconds become 01:39:00. A lone "5" is five minutes, where checkTime() would put the digit
    // in the tens place. Minutes are filled up to two digits and never cut.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"105:00:00", "105:00:00"}, {"100:30:00", "100:30:00"}, {"1000:00:74", "1000:00:74"},
        {"1:2:3", "01:02:03"},      {"00:99:00", "01:39:00"},   {"abc", "00:00:00"},
        {"", "00:00:00"},           {"5", "05:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::markTime(c.in), QString(c.out)) << c.in;
}

// Marks the user did not edit are stored as loaded, whatever their form, and
// the length stays; an edited mark keeps all its minute digits.
TEST(TrackPropertiesSave, MarksNotEditedStayAsLoaded)
{
    // In the sheet's own form, 2:00:00 less 1:02:03 is 00:57:72, and the marks keep their single
    // minute digit because they were not edited. With Mark In typed as 101:00:00 and Mark Out kept
    // at 105:00:00, the length becomes 04:00:00.
    const struct {
        const char *name;
        const char *start, *finish, *length; // as loaded
        const char *editStart, *editFinish;  // null: not edited
        const char *wantStart, *wantFinish, *wantLength;
    } cases[] = {
        {"105 minutes, title only", "00:00:00", "105:00:00", "105:00:00", nullptr, nullptr, "00:00:00", "105:00:00",
         "105:00:00"},
        {"a split piece past 99 minutes", "100:00:00", "105:00:00", "05:00:00", nullptr, nullptr, "100:00:00",
         "105:00:00", "05:00:00"},
        {"a sheet's own form", "1:02:03", "2:00:00", "00:57:72", nullptr, nullptr, "1:02:03", "2:00:00",
         "00:57:72"},
        {"Mark Out typed past 99 minutes", "00:00:00", "105:00:00", "105:00:00", nullptr, "100:30:00", "00:00:00",
         "100:30:00", "100:30:00"},
        {"Mark In typed, Mark Out kept", "00:00:00", "105:00:00", "105:00:00", "101:00:00", nullptr, "101:00:00",
         "105:00:00", "04:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AudioProject p;
        AudioObjects t = makeTrack(c.length, "00:02:00", kv::kGapPregap);
        // makeTrack() sets Finish to the length, which is wrong for a piece that starts later in
        // the file, so both marks are replaced.
        t.Start = c.start;
        t.Finish = c.finish;
        t.OrigLength = "105:00:00";
        p.addTrack(t, false);
        const double total = p.updateTotalTime();
        TrackPropertyFields f = kv::trackPropertyFields(p.track(0), p);
        // Every case changes the title, so the save always has something to store even where the
        // marks are left alone.
        f.Title = "Edited";
        if (c.editStart)
            f.Start = c.editStart;
        if (c.editFinish)
            f.Finish = c.editFinish;
        kv::saveTrackProperties(p, 0, f);
        EXPECT_EQ(p.track(0).Start, QString(c.wantStart));
        EXPECT_EQ(p.track(0).Finish, QString(c.wantFinish));
        EXPECT_EQ(p.track(0).Length, QString(c.wantLength));
        EXPECT_EQ(p.row(0).length, QString(c.wantLength));
        EXPECT_EQ(p.track(0).Title, QString("Edited"));
        // Only with both marks untouched must the playing time stay the same; an edited mark
        // changes the length.
        if (!c.editStart && !c.editFinish) {
            EXPECT_DOUBLE_EQ(p.updateTotalTime(), total);
        }
        // Saved fields read back as no change.
        EXPECT_FALSE(kv::trackPropertiesChanged(p.track(0), p, kv::trackPropertyFields(p.track(0), p)));
    }
}

TEST(TrackPropertiesSave, MergedTitle)
{
    const struct {
        const char *trackNumber, *title, *merged;
    } cases[] = {
        {"03", "Intro", "03 - Intro"},
        {"", "Intro", "Intro"},
        {"03", "", "old merged"}, // an empty title keeps the old value
    };
    for (const auto &c : cases) {
        AudioProject p;
        AudioObjects t = makeTrack("03:00:00", "00:00:00", kv::kGapPregap);
        t.TrackNumber = c.trackNumber;
        // A value that no title or number in the table could produce, so a merged title that was
        // left alone can be told from one built anew.
        t.ID3merged = "old merged";
        p.addTrack(t, false);
        TrackPropertyFields f = kv::trackPropertyFields(p.track(0), p);
        f.Title = c.title;
        kv::saveTrackProperties(p, 0, f);
        // Without a track number the title stands alone, with no dash in front of it.
        EXPECT_EQ(p.track(0).ID3merged, QString(c.merged)) << c.title;
        EXPECT_EQ(p.track(0).Title, QString(c.title));
    }
}

TEST(TrackPropertiesSave, CodesCdrdaoRefusesAreNotStored)
{
    // An ISRC passes with two letters, three letters or digits and seven digits, in either case,
    // so "us1ab1234567" is stored in capitals. Letters among the last seven, eleven characters or
    // a hyphen are refused. A catalog needs thirteen digits: twelve, or thirteen characters with
    // an x, are refused. Empty text is accepted for both and clears the stored value.
    const struct {
        const char *isrc, *catalog;
        QList<kv::RefusedField> refused;
        const char *storedIsrc, *storedCatalog;
    } cases[] = {
        {"USABCAB34567", "1234567890123", {kv::RefusedField::ISRC}, "GBAAA0000001", "1234567890123"},
        {"usabc123456", "", {kv::RefusedField::ISRC}, "GBAAA0000001", ""},
        {"", "123456789012", {kv::RefusedField::Catalog}, "", "0000000000001"},
        {"US-AB1234567", "12345678901x3", {kv::RefusedField::ISRC, kv::RefusedField::Catalog}, "GBAAA0000001",
         "0000000000001"},
        {"us1ab1234567", "0000000000000", {}, "US1AB1234567", "0000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.isrc);
        AudioProject p;
        AudioObjects t = makeTrack("03:00:00", "00:00:00", kv::kGapPregap);
        // Valid codes are stored beforehand, to show that a refused entry leaves the old value in
        // place.
        t.ISRC = "GBAAA0000001";
        p.addTrack(t, false);
        p.strAlbumCatalog = "0000000000001";
        TrackPropertyFields f = kv::trackPropertyFields(p.track(0), p);
        f.ISRC = c.isrc;
        f.AlbumCatalog = c.catalog;
        f.Title = "Saved anyway";
        // When both are refused, ISRC comes before Catalog in the result. The title is stored all
        // the same, so one refused code does not stop the rest of the save.
        EXPECT_EQ(kv::saveTrackProperties(p, 0, f), c.refused);
        EXPECT_EQ(p.track(0).ISRC, QString(c.storedIsrc));
        EXPECT_EQ(p.strAlbumCatalog, QString(c.storedCatalog));
        EXPECT_EQ(p.track(0).Title, QString("Saved anyway"));
    }
}

TEST(TrackPropertiesSave, AnEmptyFinishIsNoChange)
{
    AudioProject p;
    AudioObjects t = makeTrack("03:00:00", "00:00:00", kv::kGapPregap);
    t.Finish.clear();
    p.addTrack(t, false);
    const TrackPropertyFields f = kv::trackPropertyFields(p.track(0), p);
    // The field shows the empty mark as 00:00:00. The change test must take the two as equal, or
    // opening and closing the dialog would already count as an edit.
    EXPECT_EQ(f.Finish, QString("00:00:00"));
    EXPECT_FALSE(kv::trackPropertiesChanged(p.track(0), p, f));
}
