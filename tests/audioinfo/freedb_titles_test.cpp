// The audio window's Freedb button through the real CD database dialog and
// a loopback CDDB server: the disc is looked up by the ID of the window's
// track lengths and the exported titles land in the project.
#include "audiodisc/frmAudioCD.h"
#include "audioinfo/frmFreeDB.h"
#include "cddbtesting.h"
#include "common/strings.h"
#include "support/fakemainwindow.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A 211 reply opens a list that ends with a line holding a single dot. It names two discs, so the
// dialog shows two albums, and the poll below waits for exactly that count before it asks for
// tracks.
const QByteArray kMatches = "211 Found inexact matches, list follows (until terminating `.')\r\n"
                            "rock 1a025803 Band / Live\r\n"
                            "blues 1a025804 Other / Title\r\n.\r\n";
// The disc title reads "Band / Live", and each TTITLE line also carries its own artist. Once the
// split question is answered with Yes, "Singer / Intro" must become artist Singer and title Intro,
// while the album artist stays Band.
const QByteArray kEntry = "210 rock 1a025803 CD database entry follows (until terminating `.')\r\n"
                          "# xmcd\r\nDISCID=1a025803\r\nDTITLE=Band / Live\r\n"
                          "TTITLE0=Singer / Intro\r\nTTITLE1=Band / Song\r\nTTITLE2=Guest / Outro\r\n.\r\n";

// Collects one text member from every track in project order, so a single comparison covers the
// whole column and also fails when the track count is wrong.
QStringList field(const kv::AudioProject &p, QString kv::AudioObjects::*member)
{
    QStringList out;
    for (int r = 0; r < p.count(); ++r)
        out << p.track(r).*member;
    return out;
}

// The row labels are kept apart from the track data, so they are checked separately: a title could
// change without its row following.
QStringList labels(const kv::AudioProject &p)
{
    QStringList out;
    for (int r = 0; r < p.count(); ++r)
        out << p.row(r).label;
    return out;
}

} // namespace

TEST(FreeDBTitles, TheButtonLooksTheProjectUpAndTakesTheExportedTitles)
{
    kvtest::DatabaseSession session;
    kvtest::TestHome &home = session.home;
    kvtest::FakeCddbServer &cddb = session.cddb;
    auto &prompts = session.prompts;
    cddb.answer(QStringLiteral("cddb query"), {kMatches});
    cddb.answer(QStringLiteral("cddb read"), {kEntry});

    // 180, 200 and 220 seconds after a lead-in of 2: the disc 1a025803.
    kv::frmAudioCD *w = kv::audioCDWindow();
    // Lengths are minutes:seconds:frames, with 75 frames to a second. The lead-in gives offset
    // 150, then 150 + 13500 = 13650 and 13650 + 15000 = 28650, and the disc ends at second 602.
    // The starts 2, 182 and 382 have digit sums 2 + 11 + 13 = 26 (1a), the playing time of 600
    // seconds is 0258, and 3 tracks give 03.
    const QStringList lengths = {"03:00:00", "03:20:00", "03:40:00"};
    for (int i = 0; i < 3; ++i) {
        kv::AudioObjects t;
        t.Text = QStringLiteral("t%1.wav").arg(i + 1);
        t.FullPath = home.path() + QLatin1Char('/') + t.Text;
        // Only the first track has a pause. Two seconds on the others would move every later
        // offset, and with them the disc ID the server is asked for.
        t.Pause = i == 0 ? QStringLiteral("00:02:00") : QStringLiteral("00:00:00");
        t.PregapType = kv::kGapPreTrack;
        t.Start = QStringLiteral("00:00:00");
        t.Finish = t.Length = t.OrigLength = lengths[i];
        t.TrackNumber = QStringLiteral("0%1").arg(i + 1);
        // Old values in each text field make it visible that the export replaced them and did not
        // merely fill blanks.
        t.Title = t.ID3merged = QStringLiteral("Old");
        t.Artist = QStringLiteral("Old Artist");
        w->project().addTrack(t, false);
    }
    w->mnuCDText->setChecked(true);

    // Export, then Quit: the second showing returns nothing and changes no title.
    for (const bool exportTitles : {true, false}) {
        SCOPED_TRACE(exportTitles);
        prompts.service->answers = {int(kv::vbYes)}; // split "Artist / Title"
        int stage = 0;
        QTimer poll;
        poll.setInterval(20);
        // The click on the Freedb button does not return until the dialog closes, so the test has
        // to press the dialog's buttons from a timer that was started before that click.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!kv::freeDBWindowLoaded())
                return;
            kv::frmFreeDB *dlg = kv::freeDBWindow();
            // The button reads "&Quit" only after an exchange has ended. Without this check a tick
            // could act on the dialog before the lookup has started.
            if (!dlg->isVisible() || dlg->isBusy() || dlg->cmdQuit->text() != QLatin1String("&Quit"))
                return;
            if (!exportTitles) {
                stage = 2;
                dlg->cmdQuit->click();
            } else if (stage == 0 && dlg->listAlbums->topLevelItemCount() == 2) {
                // The stage moves on before the click, so a tick that arrives while the click is
                // still being handled cannot press the same button again.
                stage = 1;
                dlg->cmdGetTracks->click();
            } else if (stage == 1 && dlg->listTracks->count() == 3) {
                stage = 2;
                dlg->cmdTracklist->click();
            } else if (stage < 2) {
                // An idle dialog with unexpected list contents would stay open for good, so the
                // test records the failure and closes it at once.
                ADD_FAILURE() << "stage " << stage << " found nothing to do";
                dlg->unloadForm();
            }
        });
        poll.start();
        kvtest::DialogWatchdog watchdog([&] { kv::freeDBWindow()->unloadForm(); });
        w->cmdFreedb->click();
        poll.stop();

        EXPECT_EQ(stage, 2);
        EXPECT_FALSE(kv::freeDBWindow()->isVisible());
        const kv::AudioProject &p = w->project();
        // The second pass expects the same values as the first. They are already in the project by
        // then, so this shows that Quit left them alone.
        EXPECT_EQ(field(p, &kv::AudioObjects::Title), (QStringList{"Intro", "Song", "Outro"}));
        EXPECT_EQ(field(p, &kv::AudioObjects::Artist), (QStringList{"Singer", "Band", "Guest"}));
        EXPECT_EQ(field(p, &kv::AudioObjects::Album), (QStringList{"Live", "Live", "Live"}));
        EXPECT_EQ(labels(p), (QStringList{"01 - Intro", "02 - Song", "03 - Outro"}));
        EXPECT_EQ(p.strAlbumTitle, QStringLiteral("Live"));
        EXPECT_EQ(p.strAlbumArtist, QStringLiteral("Band"));
    }
    // Both showings look the disc up, which makes two queries, but only the first one reads an
    // entry. The query carries the ID, the track count, the three offsets and the 602 seconds.
    EXPECT_EQ(cddb.count(QStringLiteral("cddb query 1a025803 3 150 13650 28650 602 ")), 2);
    EXPECT_EQ(cddb.count(QStringLiteral("cddb read rock 1a025803")), 1);
    // Both windows are shared by the whole process. Unloading them keeps this project and its
    // titles out of the tests that follow.
    kv::unload_frmFreeDB();
    kv::unloadAudioCDWindow();
    kv::resetDefaultStrings();
}

// Export when the lookup found no entry, or before the entry was read: the
// project keeps every title it had, and the next compile writes them.
TEST(FreeDBTitles, ExportWithoutAnEntryChangesNoTitle)
{
    kvtest::DatabaseSession session;
    kvtest::TestHome &home = session.home;
    kvtest::FakeMainWindow &main = session.main;
    kvtest::FakeCddbServer &cddb = session.cddb;
    auto &prompts = session.prompts;
    main.main.strTempFolder = home.path() + QStringLiteral("/temp");

    kv::frmAudioCD *w = kv::audioCDWindow();
    for (int i = 1; i <= 2; ++i) {
        kv::AudioObjects t;
        t.Text = QStringLiteral("t%1.wav").arg(i);
        t.FullPath = home.path() + QLatin1Char('/') + t.Text;
        t.Pause = QStringLiteral("00:00:00");
        t.PregapType = kv::kGapPregap;
        t.Start = QStringLiteral("00:00:00");
        t.Finish = t.Length = t.OrigLength = QStringLiteral("03:00:00");
        t.Millisecs = 180000;
        // Every track has its own title and artist, so cleared, swapped or repeated texts would
        // all show up in the comparisons.
        t.Title = t.ID3merged = QStringLiteral("Song %1").arg(i);
        t.Artist = QStringLiteral("Singer %1").arg(i);
        t.Album = QStringLiteral("Tag Album");
        w->project().addTrack(t, false);
    }
    w->mnuCDText->setChecked(true);

    // All cases run on the same project, so damage done by one also shows in the next. Both 202
    // answers still leave one row in the album list, so a row alone does not mean that a match was
    // found.
    const struct {
        const char *name;
        QByteArray query; // the server's answer
        bool cancel;      // the user ends the wait for more
        int albums;       // rows listed when Export is pressed
    } cases[] = {
        {"no match for the disc ID", "202 No match for disc ID 1a025803.\r\n", false, 1},
        {"no match found", "202 No match found\r\n", false, 1},
        // An answer that never comes: the user ends the wait.
        {"no answer, cancelled", "", true, 0},
        {"matches, none read", kMatches, false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The album texts as typed in the track properties.
        w->project().strAlbumTitle = QStringLiteral("Typed Album");
        w->project().strAlbumArtist = QStringLiteral("Typed Artist");
        cddb.answer(QStringLiteral("cddb query"), {c.query});
        bool exported = false;
        bool cancelled = false;
        // The server keeps the queries of earlier cases, so the count so far is noted. A higher
        // count later proves that this case's own query has arrived.
        const int queries = cddb.received.filter(QStringLiteral("cddb query")).size();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!kv::freeDBWindowLoaded())
                return;
            kv::frmFreeDB *dlg = kv::freeDBWindow();
            if (c.cancel && !cancelled && dlg->isBusy() &&
                cddb.received.filter(QStringLiteral("cddb query")).size() > queries) {
                cancelled = true;
                // The delayed click reaches the dialog while it is still waiting for an answer.
                // Setting the flag first schedules the click once only, and naming the button as
                // context drops it if the button is gone by then.
                QTimer::singleShot(200, dlg->cmdQuit, &QPushButton::click);
                return;
            }
            if (!dlg->isVisible() || dlg->isBusy() || dlg->cmdQuit->text() != QLatin1String("&Quit") || exported)
                return;
            EXPECT_EQ(dlg->listAlbums->topLevelItemCount(), c.albums);
            EXPECT_EQ(dlg->listTracks->count(), 0);
            // Set before the click so that later ticks do nothing, and checked after the dialog
            // closes to prove that Export was really pressed.
            exported = true;
            dlg->cmdTracklist->click();
        });
        poll.start();
        kvtest::DialogWatchdog watchdog([&] { kv::freeDBWindow()->unloadForm(); });
        w->cmdFreedb->click();
        poll.stop();

        EXPECT_TRUE(exported);
        EXPECT_EQ(cancelled, c.cancel);
        EXPECT_FALSE(kv::freeDBWindow()->isVisible());
        const kv::AudioProject &p = w->project();
        EXPECT_EQ(field(p, &kv::AudioObjects::Title), (QStringList{"Song 1", "Song 2"}));
        EXPECT_EQ(field(p, &kv::AudioObjects::Artist), (QStringList{"Singer 1", "Singer 2"}));
        EXPECT_EQ(field(p, &kv::AudioObjects::Album), (QStringList{"Tag Album", "Tag Album"}));
        EXPECT_EQ(labels(p), (QStringList{"Song 1", "Song 2"}));
        EXPECT_EQ(p.strAlbumTitle, QStringLiteral("Typed Album"));
        EXPECT_EQ(p.strAlbumArtist, QStringLiteral("Typed Artist"));

        // The next compile keeps them.
        prompts.service->answers = {int(kv::vbNo)};
        // Questions from the lookup are forgotten here, so the size check below counts only what
        // the compile asks: one question, answered with No.
        prompts.service->asked.clear();
        w->cmdCompile->click();
        ASSERT_EQ(prompts.service->asked.size(), 1);
        QFile toc(main.main.strTempName + QStringLiteral("/authored.toc"));
        ASSERT_TRUE(toc.open(QIODevice::ReadOnly));
        const QByteArray text = toc.readAll();
        // The disc's block must hold the typed album texts, not the "Tag Album" of the tracks. The
        // next check takes the second track, whose texts differ from the first one's.
        EXPECT_TRUE(text.contains("LANGUAGE 0 {TITLE \"Typed Album\" PERFORMER \"Typed Artist\"}}")) << text.constData();
        EXPECT_TRUE(text.contains("LANGUAGE 0 {TITLE \"Song 2\" PERFORMER \"Singer 2\"}}")) << text.constData();
    }
    kv::unload_frmFreeDB();
    kv::unloadAudioCDWindow();
    kv::resetDefaultStrings();
}
