// The audio window's dialog commands: titles from the CD database, the split
// of the only track and the track properties, with a scripted stand-in for
// the database dialog.
#include "audiodisc/databaseTitles.h"
#include "audiodisc/frmTrackProperties.h"
#include "audioinfo/trackSplitTarget.h"
#include "common/cdtime.h"
#include "support/testsupport.h"
#include "trackfixtures.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using kv::AudioObjects;
using kv::FreedbResult;

namespace {

// Builds a track that runs from zero to its full length, so Finish, Length and OrigLength agree.
// Times are minutes, seconds and frames: "03:00:00" is three minutes. The path is only text and no
// file is created; addRows replaces it with one below the test folder.
AudioObjects record(const QString &name, const QString &length, const QString &pause, const QString &type)
{
    AudioObjects t;
    t.Text = name;
    t.FullPath = QStringLiteral("/music/") + name;
    t.Pause = pause;
    t.Start = QStringLiteral("00:00:00");
    t.Finish = t.Length = t.OrigLength = length;
    t.PregapType = type;
    return t;
}

// Disc title and performer first, then (title, performer) per entry.
FreedbResult result(const QString &album, const QString &artist, const QList<QStringList> &tracks)
{
    // Index 0 of the result holds titles and index 1 performers. The disc takes the first place in
    // both lists, so track n is found at position n, counted from 1. With no tracks, each list
    // still has its one disc entry.
    FreedbResult r;
    r[0] << album;
    r[1] << artist;
    for (const QStringList &t : tracks) {
        // value() gives an empty string where an entry is too short, so a missing performer
        // becomes an empty one and the two lists stay equally long.
        r[0] << t.value(0);
        r[1] << t.value(1);
    }
    return r;
}

// The list has one element more than the project has tracks: the lead-in comes first, then one
// length per track in milliseconds. In the first case that is 2000, then 180000 + 2000, 240000 +
// 2000 and 300000 + 2000. A gap before or after the track, unlike a pregap, adds nothing, so the
// second track falls back to 240000.
TEST(DatabaseTitles, TrackLengthsCountThePregapsOnly)
{
    const QString gap = QStringLiteral("00:02:00");
    const struct {
        QString firstPause, secondType;
        QList<qint32> want;
    } cases[] = {
        {gap, kv::kGapPregap, {2000, 182000, 242000, 302000}},
        {gap, kv::kGapPreTrack, {2000, 182000, 240000, 302000}},
        {gap, kv::kGapPostTrack, {2000, 182000, 240000, 302000}},
        // The first pause counts as the lead-in, and in track 1 when a pregap.
        {QStringLiteral("00:00:00"), kv::kGapPregap, {0, 180000, 242000, 302000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.secondType.toStdString() + " " + c.firstPause.toStdString());
        kv::AudioProject project;
        project.addTrack(record("a.wav", "03:00:00", c.firstPause, kv::kGapPregap), false);
        project.addTrack(record("b.wav", "04:00:00", gap, c.secondType), false);
        project.addTrack(record("c.wav", "05:00:00", gap, kv::kGapPregap), false);
        EXPECT_EQ(kv::freedbTrackLengths(project), c.want);
    }
    // A first track of another type still gives its pause as the lead-in.
    kv::AudioProject project;
    // The same pause of 2000 ms shows up as the lead-in but is not added to the track, which stays
    // at 180000. A project without tracks gives an empty list, not a lone lead-in.
    project.addTrack(record("a.wav", "03:00:00", gap, kv::kGapPreTrack), false);
    EXPECT_EQ(kv::freedbTrackLengths(project), (QList<qint32>{2000, 180000}));
    EXPECT_TRUE(kv::freedbTrackLengths(kv::AudioProject()).isEmpty());
}

// Only the display title is protected from an empty title. Title itself is overwritten even with
// nothing, and artist and album are replaced in each case. The number and " - " are put in front
// only when the track has a number.
TEST(DatabaseTitles, AnEmptyTitleKeepsTheDisplayTitle)
{
    const struct {
        QString trackNumber, title, want;
    } cases[] = {
        {"01", "Intro", "01 - Intro"},
        {"", "Intro", "Intro"},
        {"01", "", "old"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.want.toStdString());
        AudioObjects t;
        t.TrackNumber = c.trackNumber;
        // The old display title differs from all the new values, so a kept one can be told from a
        // rebuilt one.
        t.ID3merged = QStringLiteral("old");
        t.Title = t.Artist = t.Album = QStringLiteral("x");
        kv::assignTitle(t, c.title, QStringLiteral("Singer"), QStringLiteral("Live"));
        EXPECT_EQ(t.ID3merged, c.want);
        EXPECT_EQ(t.Title, c.title);
        EXPECT_EQ(t.Artist, QStringLiteral("Singer"));
        EXPECT_EQ(t.Album, QStringLiteral("Live"));
    }
}

// Answers the window as the CD database dialog would: a scripted result or
// nothing, and in split mode the cut into `pieces` first.
struct ScriptedDatabase : kv::DatabaseDialog {
    // Left empty, this stands for a dialog that was closed without a result.
    std::optional<FreedbResult> answer;
    QStringList pieces;
    // One inner list per query, so its size also tells how often the database was asked.
    QList<QList<qint32>> queried;
    int splits = 0;

    std::optional<FreedbResult> QueryFreedb(const QList<qint32> &TrackLengths) override
    {
        queried << TrackLengths;
        return answer;
    }
    std::optional<FreedbResult> GetTrackLengths() override
    {
        ++splits;
        // The cut has to happen before the answer is returned, because the window then gives the
        // titles to the rows it finds in the project. The callback answers OK to whatever the
        // split asks. Without pieces the track stays whole, although the call is still counted.
        if (!pieces.isEmpty())
            kv::trackSplitTarget()->splitTrack(pieces, [](const QString &, int) { return int(kv::vbOK); });
        return answer;
    }
};

struct DialogCommandsTest : tracktest::TrackWindowTest {
    ScriptedDatabase database;
    kv::frmAudioCD *w = nullptr;

    void SetUp() override
    {
        TrackWindowTest::SetUp();
        w = window();
        // The window gets a plain pointer to a member of the fixture, which therefore has to
        // outlive every command that is run.
        w->databaseDialogStandIn = &database;
    }
    void TearDown() override
    {
        // The properties window goes first, while the base fixture it was opened under is still in
        // place.
        kv::unload_frmTrackProperties();
        TrackWindowTest::TearDown();
    }
    // Rows titled "Old 1", "Old 2", ... by "Old Artist" on "Old Album".
    void addRows(int n, const QString &length = QStringLiteral("03:00:00"))
    {
        for (int i = 1; i <= n; ++i) {
            AudioObjects t = record(QStringLiteral("t%1.wav").arg(i), length, QStringLiteral("00:02:00"), kv::kGapPregap);
            t.FullPath = path(t.Text);
            t.Millisecs = kv::msfToMs(length);
            // Padded to two digits, so row 1 gets "01" and its display title becomes "01 - Old 1".
            t.TrackNumber = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            t.Title = QStringLiteral("Old %1").arg(i);
            t.ID3merged = t.TrackNumber + QStringLiteral(" - ") + t.Title;
            t.Artist = QStringLiteral("Old Artist");
            t.Album = QStringLiteral("Old Album");
            w->project().addTrack(t, false);
        }
        w->project().strAlbumTitle = QStringLiteral("Old Album");
        w->project().strAlbumArtist = QStringLiteral("Old Artist");
    }
    // The labels are overwritten after the menu item is set, so a relabelling caused by the change
    // itself would be wiped out too. What a test then finds in the column comes from the command
    // it ran.
    void setCDText(bool on)
    {
        w->mnuCDText->setChecked(on);
        // The rows keep their old labels until a command relabels them.
        for (int r = 0; r < w->project().count(); ++r)
            w->project().setLabel(r, QStringLiteral("stale"));
    }
    // Takes a pointer to the member to read, so one helper serves titles, artists and albums. It
    // reads the project's tracks and not the displayed rows.
    QStringList field(QString AudioObjects::*member) const
    {
        QStringList out;
        for (int r = 0; r < w->project().count(); ++r)
            out << w->project().track(r).*member;
        return out;
    }
};

TEST_F(DialogCommandsTest, DatabaseTitlesGoToTheTracksAndTheDisc)
{
    addRows(1);
    setCDText(true);
    database.answer = result("Live", "Band", {{"Intro", "Singer"}});
    w->cmdFreedb->click();

    // Exactly one query: the lead-in of 2000 ms, then 180000 ms plus the 2000 ms pregap.
    EXPECT_EQ(database.queried, (QList<QList<qint32>>{{2000, 182000}}));
    const AudioObjects &t = w->project().track(0);
    EXPECT_EQ(t.Album, QStringLiteral("Live"));
    // The track takes the performer of its own entry, while the disc's "Band" goes to the project
    // alone. A split treats performers differently.
    EXPECT_EQ(t.Artist, QStringLiteral("Singer"));
    EXPECT_EQ(t.Title, QStringLiteral("Intro"));
    EXPECT_EQ(t.ID3merged, QStringLiteral("01 - Intro"));
    EXPECT_EQ(column(w, 0), QStringList{"01 - Intro"});
    EXPECT_EQ(w->project().strAlbumTitle, QStringLiteral("Live"));
    EXPECT_EQ(w->project().strAlbumArtist, QStringLiteral("Band"));
    EXPECT_TRUE(prompts.service->asked.isEmpty());
}

// The scripted answer is left empty. The query is still made and the tracks and disc texts stay as
// they were, yet the stale labels are rebuilt from the old titles.
TEST_F(DialogCommandsTest, NoDatabaseResultOnlyRelabels)
{
    addRows(2);
    setCDText(true);
    w->cmdFreedb->click();
    EXPECT_EQ(database.queried.size(), 1);
    EXPECT_EQ(field(&AudioObjects::Title), (QStringList{"Old 1", "Old 2"}));
    EXPECT_EQ(field(&AudioObjects::Artist), (QStringList{"Old Artist", "Old Artist"}));
    EXPECT_EQ(field(&AudioObjects::Album), (QStringList{"Old Album", "Old Album"}));
    EXPECT_EQ(w->project().strAlbumTitle, QStringLiteral("Old Album"));
    EXPECT_EQ(w->project().strAlbumArtist, QStringLiteral("Old Artist"));
    EXPECT_EQ(column(w, 0), (QStringList{"01 - Old 1", "02 - Old 2"}));
}

// Titles are handed out from the first row on, for as many rows as have an entry. Four rows and
// two entries change rows 1 and 2 only. The disc's title and performer are taken in every case,
// even with no entries at all.
TEST_F(DialogCommandsTest, DatabaseEntriesAndRowsNeedNotAgree)
{
    const struct {
        int rows, entries;
        QStringList titles, artists, albums;
    } cases[] = {
        // Later rows keep their titles.
        {4, 2, {"New 1", "New 2", "Old 3", "Old 4"}, {"P1", "P2", "Old Artist", "Old Artist"},
         {"Disc", "Disc", "Old Album", "Old Album"}},
        // Later entries are not used.
        {3, 6, {"New 1", "New 2", "New 3"}, {"P1", "P2", "P3"}, {"Disc", "Disc", "Disc"}},
        // An export of the disc alone titles no track.
        {2, 0, {"Old 1", "Old 2"}, {"Old Artist", "Old Artist"}, {"Old Album", "Old Album"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.entries << " entries");
        // Without this the rows of the previous case would remain and the numbering of addRows
        // would start over behind them.
        w->ClearProject();
        addRows(c.rows);
        QList<QStringList> entries;
        for (int i = 1; i <= c.entries; ++i)
            entries << QStringList{QStringLiteral("New %1").arg(i), QStringLiteral("P%1").arg(i)};
        database.answer = result("Disc", "Performer", entries);
        w->cmdFreedb->click();
        EXPECT_EQ(field(&AudioObjects::Title), c.titles);
        EXPECT_EQ(field(&AudioObjects::Artist), c.artists);
        EXPECT_EQ(field(&AudioObjects::Album), c.albums);
        EXPECT_EQ(w->project().strAlbumTitle, QStringLiteral("Disc"));
        EXPECT_EQ(w->project().strAlbumArtist, QStringLiteral("Performer"));
    }
}

// An answer is ready, so an unchanged album title shows that it was never fetched, not that there
// was nothing to fetch. All three commands end without a message.
TEST_F(DialogCommandsTest, AnEmptyProjectAsksNothing)
{
    database.answer = result("Live", "Band", {{"Intro", "Singer"}});
    w->cmdFreedb->click();
    w->mnuSplit->trigger();
    w->mnuProperties->trigger();
    EXPECT_TRUE(database.queried.isEmpty());
    EXPECT_EQ(database.splits, 0);
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    EXPECT_FALSE(kv::trackPropertiesWindowLoaded());
    EXPECT_TRUE(w->project().strAlbumTitle.isEmpty());
}

TEST_F(DialogCommandsTest, OnlyASingleTrackIsSplit)
{
    addRows(2);
    database.answer = result("Live", "Band", {{"A", "x"}, {"B", "y"}});
    w->mnuSplit->trigger();
    // The row count is checked before the dialog is involved, so the scripted split is never
    // reached and both titles stay.
    EXPECT_EQ(database.splits, 0);
    ASSERT_EQ(prompts.service->asked.size(), 1);
    EXPECT_EQ(prompts.service->asked[0].text, QStringLiteral("Only one track may exist in project to be split."));
    EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbInformation + kv::vbOKOnly);
    EXPECT_EQ(field(&AudioObjects::Title), (QStringList{"Old 1", "Old 2"}));
}

// Ten minutes are cut into 3 + 3 + 4. The pieces take their titles from the entries, but their
// artist is the disc's performer, so "Singer", "Other" and the empty performer all give way to
// "Band".
TEST_F(DialogCommandsTest, SplitPiecesTakeTheEntryTitlesAndTheAlbumPerformer)
{
    addRows(1, QStringLiteral("10:00:00"));
    setCDText(true);
    w->setCurrentRow(0);
    database.pieces = {"03:00:00", "03:00:00", "04:00:00"};
    database.answer = result("Live", "Band", {{"One", "Singer"}, {"Two", "Other"}, {"Three", ""}});
    w->mnuSplit->trigger();

    EXPECT_EQ(database.splits, 1);
    ASSERT_EQ(w->project().count(), 3);
    EXPECT_EQ(field(&AudioObjects::Title), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(field(&AudioObjects::Artist), (QStringList{"Band", "Band", "Band"}));
    EXPECT_EQ(field(&AudioObjects::Album), (QStringList{"Live", "Live", "Live"}));
    // The first piece keeps its track number; the others have none.
    EXPECT_EQ(column(w, 0), (QStringList{"01 - One", "Two", "Three"}));
    // Unlike the database command, a split leaves the disc's own texts alone.
    EXPECT_EQ(w->project().strAlbumTitle, QStringLiteral("Old Album"));
    EXPECT_EQ(w->project().strAlbumArtist, QStringLiteral("Old Artist"));
    EXPECT_TRUE(prompts.service->asked.isEmpty());
}

// No pieces are scripted, so the project still has one row afterwards. Neither a result with a
// single entry nor a missing one may retitle it.
TEST_F(DialogCommandsTest, ASplitResultWithOneEntryIsNotApplied)
{
    for (const bool exported : {true, false}) {
        SCOPED_TRACE(exported);
        w->ClearProject();
        addRows(1);
        setCDText(false);
        if (exported)
            database.answer = result("Live", "Band", {{"Whole", "Singer"}});
        else
            database.answer.reset();
        w->mnuSplit->trigger();
        EXPECT_EQ(field(&AudioObjects::Title), QStringList{"Old 1"});
        EXPECT_EQ(field(&AudioObjects::Artist), QStringList{"Old Artist"});
        EXPECT_EQ(field(&AudioObjects::Album), QStringList{"Old Album"});
        // With CD text off the label is the file name. It replaces "stale", so the row is
        // relabelled even though no title was applied.
        EXPECT_EQ(column(w, 0), QStringList{"t1.wav"});
    }
}

TEST_F(DialogCommandsTest, PropertiesOfAMissingFileShowThePath)
{
    addRows(1);
    w->setCurrentRow(0);
    w->mnuProperties->trigger();
    ASSERT_EQ(prompts.service->asked.size(), 1);
    // addRows wrote no file, so the command stops at this message and never loads the window.
    EXPECT_EQ(prompts.service->asked[0].text, path("t1.wav") + QStringLiteral(" could not be found!"));
    EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbExclamation + kv::vbOKOnly);
    EXPECT_FALSE(kv::trackPropertiesWindowLoaded());

    // Without a selected row nothing happens at all.
    prompts.service->asked.clear();
    w->setCurrentRow(-1);
    w->mnuProperties->trigger();
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    EXPECT_FALSE(kv::trackPropertiesWindowLoaded());
}

TEST_F(DialogCommandsTest, PropertiesShowWhatTheDialogSaved)
{
    addRows(2);
    // The command refuses a missing file, so the second row needs one; four bytes are enough for
    // the dialog to open.
    ASSERT_TRUE(tracktest::writeFile(path("t2.wav"), "RIFF"));
    setCDText(true);
    w->setCurrentRow(1);
    // Brings the total up to date first, so that the difference taken below comes from the dialog
    // alone.
    w->updateTotalTime();
    const double before = w->project().totalUsed;
    // The disc's texts are found from the tracks before the dialog opens.
    w->project().strAlbumTitle.clear();
    w->project().strAlbumArtist.clear();

    const bool shown = tracktest::runTrackProperties(w, [&](kv::frmTrackProperties *d) {
        EXPECT_EQ(d->txtTrackTitle->text(), QStringLiteral("Old 2"));
        EXPECT_EQ(d->txtAlbumTitle->text(), QStringLiteral("Old Album"));
        EXPECT_EQ(d->txtAlbumArtist->text(), QStringLiteral("Old Artist"));
        d->txtTrackTitle->setText(QStringLiteral("Renamed"));
        // The pause grows from two to five seconds, which has to appear as 3.0 in the total.
        d->txtPause->setText(QStringLiteral("00:05:00"));
        EXPECT_TRUE(d->optSilence->isChecked());
        d->cmdOK->click();
        // Cancel comes after OK on purpose: the edits OK has stored must survive it.
        d->cmdCancel->click();
    });

    EXPECT_TRUE(shown);
    EXPECT_FALSE(kv::trackPropertiesWindowLoaded());
    EXPECT_EQ(column(w, 0), (QStringList{"01 - Old 1", "02 - Renamed"}));
    EXPECT_EQ(w->project().totalUsed - before, 3.0);
    // Both tracks last 180 seconds; with pauses of 2 and 5 seconds that makes 182 + 185 = 367.
    EXPECT_EQ(w->statusPanelText(1), kv::str(QStringLiteral("msgTotalTime")) + kv::formatDuration(367));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

} // namespace
