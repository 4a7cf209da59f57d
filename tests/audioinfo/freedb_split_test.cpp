// Split mode end to end: the web search finds the disc, the CDDB server
// serves toc2cddb's entry for it, and Export cuts the audio window's one
// recording at the entry's offsets before it returns the titles.
#include "audiodisc/frmAudioCD.h"
#include "audioinfo/frmFreeDB.h"
#include "cddbtesting.h"
#include "common/cdtime.h"
#include "common/strings.h"
#include "support/fakemainwindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// What both showings of the split need: the database session, a web search
// that finds the disc, the server serving toc2cddb's entry for three tracks
// of 180, 200 and 220 seconds (offsets 150, 13650, 28650 and 602 seconds,
// sent with CR LF line ends), and the one recording to cut.
struct SplitSession : kvtest::DatabaseSession {
    kvtest::FakeCddbServer web;
    QByteArray entry; // as toc2cddb wrote it; "" without the tool

    SplitSession()
    {
        web.http = true;
        entry = kvtest::toc2cddbEntry({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}, nullptr,
                                      {13500, 15000, 16500});
        QByteArray sent = entry;
        sent.replace("\n", "\r\n");
        cddb.answer(QStringLiteral("cddb read misc 1a025803"),
                    {"210 misc 1a025803 CD database entry follows (until terminating `.')\r\n" + sent + ".\r\n"});
        web.httpReply = {"HTTP/1.1 200 OK\r\n\r\n<tr><td><a href=\"http://" + web.address().toUtf8() +
                         "/freedb_search_fmt.php?cat=misc&id=1a025803\">Some Artist / Some Title</a></td></tr>\n"};
    }

    // The recording, of unknown length.
    kv::AudioObjects recording() const
    {
        kv::AudioObjects t;
        t.Text = QStringLiteral("a.wav");
        t.FullPath = home.path() + QStringLiteral("/a.wav");
        t.Pause = QStringLiteral("00:00:00");
        t.Start = QStringLiteral("00:00:00");
        t.PregapType = kv::kGapPregap;
        return t;
    }
};

} // namespace

TEST(FreeDBSplit, ExportCutsTheRecordingAndReturnsTheTitles)
{
    KV_REQUIRE_TOOL(toc2cddb, "toc2cddb");
    SplitSession session;
    auto &prompts = session.prompts;
    kvtest::FakeCddbServer &web = session.web;
    ASSERT_TRUE(session.entry.contains("# Disc length: 602 seconds\n")) << session.entry.constData();
    kv::frmAudioCD *w = kv::audioCDWindow();
    kv::AudioObjects t = session.recording();

    // A recording of 602 seconds is cut; one of unknown length only when the
    // question is answered with OK.
    const struct {
        qint32 ms;
        int answer;
    } cases[] = {{602000, 0}, {0, kv::vbCancel}, {0, kv::vbOK}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " " << c.answer);
        w->project().Clear();
        t.Millisecs = c.ms;
        t.Finish = t.Length = t.OrigLength = c.ms ? QStringLiteral("10:02:00") : QString();
        w->project().addTrack(t, false);
        w->setCurrentRow(0);
        prompts.service->asked.clear();
        prompts.service->answers = {QStringLiteral("some title")};
        if (c.answer)
            prompts.service->answers << c.answer;

        kv::frmFreeDB dlg;
        dlg.webHost() = web.address();
        int stage = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!dlg.isVisible() || dlg.isBusy() || dlg.cmdQuit->text() != QLatin1String("&Quit"))
                return;
            if (stage == 0 && dlg.listAlbums->topLevelItemCount() == 1) {
                stage = 1;
                dlg.cmdGetTracks->click();
            } else if (stage == 1 && dlg.listTracks->count() == 3) {
                stage = 2;
                dlg.cmdTracklist->click();
            } else if (stage < 2) {
                ADD_FAILURE() << "stage " << stage << " found nothing to do";
                dlg.unloadForm();
            }
        });
        poll.start();
        kvtest::DialogWatchdog watchdog([&] { dlg.unloadForm(); });
        const std::optional<kv::FreedbResult> result = dlg.GetTrackLengths();
        poll.stop();

        EXPECT_EQ(stage, 2);
        // The titles come back whether or not the recording was cut.
        ASSERT_TRUE(result);
        EXPECT_EQ((*result)[0], (QStringList{"Some Title", "One", "Two", "Three"}));
        EXPECT_EQ((*result)[1], (QStringList{"Some Artist", "Some Artist", "Some Artist", "Some Artist"}));

        QStringList boxes;
        for (const auto &a : prompts.service->asked)
            if (a.kind == QLatin1String("msgBox")) {
                boxes << a.text;
                EXPECT_EQ(a.buttons, kv::vbOKCancel + kv::vbExclamation);
                EXPECT_EQ(a.over, &dlg);
            }
        EXPECT_EQ(boxes, c.ms ? QStringList()
                              : QStringList{QStringLiteral("WARNING:  Original track length is unknown!")});

        const kv::AudioProject &p = w->project();
        if (c.answer == kv::vbCancel) {
            ASSERT_EQ(p.count(), 1);
            EXPECT_EQ(p.row(0).label, QStringLiteral("a.wav"));
            EXPECT_EQ(p.track(0).Finish, QString());
            continue;
        }
        ASSERT_EQ(p.count(), 3);
        const QStringList starts = {"00:00:00", "03:00:00", "06:20:00"};
        const QStringList lengths = {"03:00:00", "03:20:00", "03:40:00"};
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(p.track(r).Start, starts[r]);
            EXPECT_EQ(p.track(r).Length, lengths[r]);
            EXPECT_EQ(p.row(r).label, QStringLiteral("\u00BB %1 a.wav").arg(r + 1, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(p.track(r).FullPath, t.FullPath);
        }
    }
    kv::unloadAudioCDWindow();
    kv::resetDefaultStrings();
}

// An entry read in an earlier showing and not exported: Export in the next
// showing, before anything was read there, cuts nothing and returns nothing.
TEST(FreeDBSplit, ExportWithoutAnEntryOfItsOwnCutsNothing)
{
    KV_REQUIRE_TOOL(toc2cddb, "toc2cddb");
    SplitSession session;
    auto &prompts = session.prompts;
    kvtest::FakeCddbServer &cddb = session.cddb;
    kvtest::FakeCddbServer &web = session.web;
    kv::frmAudioCD *w = kv::audioCDWindow();
    kv::AudioObjects t = session.recording();
    t.Millisecs = 602000;
    t.Finish = t.Length = t.OrigLength = QStringLiteral("10:02:00");
    w->project().addTrack(t, false);
    w->setCurrentRow(0);

    kv::frmFreeDB dlg;
    dlg.webHost() = web.address();
    // First showing: the entry is read, then the dialog quits. Second: no
    // search words, so nothing is read, and Export.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        prompts.service->answers = {first ? QStringLiteral("some title") : QString()};
        int stage = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Without a search no exchange has run: Cancel still reads "&Cancel".
            if (!dlg.isVisible() || dlg.isBusy() || (first && dlg.cmdQuit->text() != QLatin1String("&Quit")))
                return;
            if (!first) {
                stage = 2;
                EXPECT_EQ(dlg.listTracks->count(), 0);
                dlg.cmdTracklist->click();
            } else if (stage == 0 && dlg.listAlbums->topLevelItemCount() == 1) {
                stage = 1;
                dlg.cmdGetTracks->click();
            } else if (stage == 1 && dlg.listTracks->count() == 3) {
                stage = 2;
                dlg.cmdQuit->click();
            }
        });
        poll.start();
        kvtest::DialogWatchdog watchdog([&] { dlg.unloadForm(); });
        EXPECT_FALSE(dlg.GetTrackLengths());
        poll.stop();
        EXPECT_EQ(stage, 2);
        ASSERT_EQ(w->project().count(), 1);
        EXPECT_EQ(w->project().track(0).Finish, QStringLiteral("10:02:00"));
        EXPECT_EQ(w->project().row(0).label, QStringLiteral("a.wav"));
    }
    EXPECT_EQ(cddb.count(QStringLiteral("cddb read misc 1a025803")), 1);
    kv::unloadAudioCDWindow();
    kv::resetDefaultStrings();
}
