// The CD database dialog offscreen, against loopback CDDB and web servers,
// with scripted prompts.
#include "audioinfo/frmFreeDB.h"
#include "cddbtesting.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "support/fakemainwindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kv::FreedbResult;

namespace {

// The first start and then each track's length, in milliseconds. At 75 frames a second 2000 ms is
// frame 150, and 180000 ms more is 13500 frames, so the second track starts at 13650. The sum of
// 602000 ms gives the 602 that ends the query line.
const QList<qint32> kLengths{2000, 180000, 200000, 220000};
// Two matches, so that a test can tell the selected first row from the other. The line holding
// only a dot ends the list.
const QByteArray kInexact = "211 Found inexact matches, list follows (until terminating `.')\r\n"
                            "rock 7a0b1c0d Some Artist / Some Title\r\n"
                            "blues 7a0b1c0e Other / Title\r\n.\r\n";
// The third title has a slash without spaces before the one with spaces, which shows where the
// split falls.
const QByteArray kEntry = "210 rock 7a0b1c0d CD database entry follows (until terminating `.')\r\n"
                          "# xmcd\r\nDISCID=7a0b1c0d\r\nDTITLE=Some Artist / Some Title\r\n"
                          "TTITLE0=Artist A / Song 1\r\nTTITLE1=Artist B / Song 2\r\nTTITLE2=Up/Down / Song\r\n.\r\n";
const QByteArray kNoMatch = "202 No match for disc ID 1a025803.\r\n";

// The dialog is made on first use and not in SetUp, so a test can change the settings or the
// language before it is built.
struct FreeDBTest : ::testing::Test {
    kvtest::FakeMainWindow main;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeCddbServer cddb;
    std::unique_ptr<kv::frmFreeDB> dlg;

    // The loopback server's port is known only at run time, so the server list is put together
    // here. Each entry in that setting ends with a bar, the last one too.
    void SetUp() override
    {
        kv::resetDefaultStrings();
        main.main.strFreedbEmail = QStringLiteral("user@example.org");
        main.main.strServerList = cddb.address() + QLatin1Char('|');
    }
    // The dialog goes first, while the main window, prompts and server it was used with still
    // exist.
    void TearDown() override
    {
        dlg.reset();
        kv::resetDefaultStrings();
    }
    kv::frmFreeDB &dialog()
    {
        if (!dlg)
            dlg = std::make_unique<kv::frmFreeDB>();
        return *dlg;
    }
    // The caption matters: before an exchange has run the button reads "&Cancel", so a dialog that
    // is visible but has not yet started its look-up does not count as idle.
    bool idle() { return dlg && dlg->isVisible() && !dlg->isBusy() && dlg->cmdQuit->text() == QLatin1String("&Quit"); }

    // One step of a showing: it runs once `ready` holds, checked from
    // whatever loop runs (so also while an exchange waits).
    struct Stage {
        std::function<bool()> ready;
        std::function<void()> steps;
    };
    // Shows the dialog through an entry point and runs the stages in order;
    // the dialog is closed after the last if it was left open.
    std::optional<FreedbResult> show(const std::function<std::optional<FreedbResult>()> &entry,
                                     const QList<Stage> &stages)
    {
        // The entry point blocks until the dialog closes, so the stages are driven by a timer that
        // ticks inside whatever event loop is running then.
        qsizetype next = 0;
        bool running = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // A step may click a button that waits for the server in a loop of its own, where this
            // timer keeps ticking. Without the flag the next stage could start in the middle of
            // the current one. The bounds check must come before the index.
            if (running || next >= stages.size() || !stages[next].ready())
                return;
            running = true;
            // The index moves on before the steps run, so it already counts this stage when it is
            // compared with the number of stages below.
            const Stage &stage = stages[next++];
            stage.steps();
            running = false;
            if (next == stages.size()) {
                poll.stop();
                // Steps that export or quit have closed the dialog themselves. One that is still
                // busy is not unloaded here.
                if (dlg->isVisible() && !dlg->isBusy())
                    dlg->unloadForm();
            }
        });
        poll.start();
        kvtest::DialogWatchdog watchdog([&] { dlg->unloadForm(); });
        const std::optional<FreedbResult> result = entry();
        // Catches a dialog that closed too early or a condition that never held, either of which
        // would leave checks silently unrun.
        EXPECT_EQ(next, stages.size()) << "not every stage ran";
        EXPECT_FALSE(dlg->isVisible());
        return result;
    }
    std::optional<FreedbResult> show(const std::function<std::optional<FreedbResult>()> &entry,
                                     const std::function<bool()> &ready, const std::function<void()> &steps)
    {
        return show(entry, {Stage{ready, steps}});
    }
    // Shows the dialog for the standard disc and runs the steps once the look-up made on opening
    // is over. The dialog must exist before the entry lambda dereferences it.
    std::optional<FreedbResult> query(const std::function<void()> &steps)
    {
        dialog();
        return show([this] { return dlg->QueryFreedb(kLengths); }, [this] { return idle(); }, steps);
    }
};

// Dimension 0 holds titles and 1 holds artists. In both, element 0 belongs to the disc and the
// tracks follow from element 1.
QStringList column(const FreedbResult &r, int dimension)
{
    return r[size_t(dimension)];
}

} // namespace

TEST_F(FreeDBTest, ReadsTheFirstMatchAndExportsTitlesSplitOrWhole)
{
    cddb.answer(QStringLiteral("cddb query"), {kInexact});
    cddb.answer(QStringLiteral("cddb read"), {kEntry});
    for (const int answer : {int(kv::vbYes), int(kv::vbNo)}) {
        SCOPED_TRACE(answer);
        // Both passes share one prompt service, so the record is cleared to let each pass expect
        // exactly one question.
        prompts.service->answers = {answer};
        prompts.service->asked.clear();
        const auto result = query([&] {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Get Freedb Information"));
            EXPECT_EQ(dlg->panelText(1), QStringLiteral("Server: ") + cddb.address());
            EXPECT_EQ(dlg->panelText(2), QStringLiteral("DiscID: 1a025803"));
            EXPECT_EQ(dlg->panelText(3), QStringLiteral("Connection Closed."));
            // A failing ASSERT leaves only this lambda; show() then closes the dialog, and the
            // missing result fails the test outside.
            ASSERT_EQ(dlg->listAlbums->topLevelItemCount(), 2);
            EXPECT_EQ(dlg->listAlbums->currentItem(), dlg->listAlbums->topLevelItem(0));
            EXPECT_EQ(dlg->cmdGetTracks->text(), QStringLiteral("Get &Tracks"));
            dlg->cmdGetTracks->click();
            // The server keeps its record over both passes, so the second pass finds the first
            // one's read as well.
            EXPECT_EQ(cddb.count(QStringLiteral("cddb read rock 7a0b1c0d")), answer == kv::vbYes ? 1 : 2);
            EXPECT_EQ(dlg->listTracks->count(), 3);
            dlg->cmdTracklist->click();
        });
        ASSERT_TRUE(result);
        ASSERT_EQ(prompts.service->asked.size(), 1);
        EXPECT_EQ(prompts.service->asked[0].text, QStringLiteral("Split Track Names by \"Artist / Title\""));
        EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbYesNo + kv::vbQuestion);
        if (answer == kv::vbYes) {
            // The split is at the first slash, with the spaces around it dropped: "Up/Down / Song"
            // gives the artist "Up" and the title "Down / Song".
            EXPECT_EQ(column(*result, 0), (QStringList{"Some Title", "Song 1", "Song 2", "Down / Song"}));
            EXPECT_EQ(column(*result, 1), (QStringList{"Some Artist", "Artist A", "Artist B", "Up"}));
        } else {
            EXPECT_EQ(column(*result, 0),
                      (QStringList{"Some Title", "Artist A / Song 1", "Artist B / Song 2", "Up/Down / Song"}));
            // Unsplit tracks all take the disc's artist.
            EXPECT_EQ(column(*result, 1), (QStringList{"Some Artist", "Some Artist", "Some Artist", "Some Artist"}));
        }
        // Closing empties the lists; the dialog's variables stay.
        EXPECT_EQ(dlg->listAlbums->topLevelItemCount(), 0);
        EXPECT_EQ(dlg->listTracks->count(), 0);
        EXPECT_EQ(dlg->listServers->count(), 0);
        EXPECT_EQ(dlg->cddb().strDiscTitle, QStringLiteral("Some Title"));
    }
}

// The first showing has to export successfully, so that there is an old result which the later
// showings of the same dialog could wrongly return.
TEST_F(FreeDBTest, EachShowingReturnsOnlyItsOwnExport)
{
    cddb.answer(QStringLiteral("cddb query"), {kInexact});
    cddb.answer(QStringLiteral("cddb read"), {kEntry});
    prompts.service->answers = {int(kv::vbYes)};
    ASSERT_TRUE(query([&] {
        dlg->cmdGetTracks->click();
        dlg->cmdTracklist->click();
    }));
    // Closed with Quit: nothing, however much the last showing exported.
    EXPECT_FALSE(query([&] { dlg->cmdQuit->click(); }));
    // Closed by its close box while idle: nothing either.
    EXPECT_FALSE(query([&] { EXPECT_TRUE(dlg->close()); }));
    // Export before any read: nothing to hand back, and the dialog closes.
    EXPECT_FALSE(query([&] { dlg->cmdTracklist->click(); }));
    // Every showing loaded the dialog anew and looked the disc up once.
    EXPECT_EQ(cddb.count(QStringLiteral("cddb query 1a025803 3 150 13650 28650 602 ")), 4);
}

TEST_F(FreeDBTest, SplitModeWithoutServersAsksForWordsAndConnectsNowhere)
{
    kvtest::FakeCddbServer web;
    web.http = true;
    main.main.strServerList.clear();
    // An index past the end of the empty list; it has to come back as 0, the row of the single
    // fallback host.
    main.main.intServer = 3;
    main.checkedMenus.insert(QStringLiteral("mnuOnTop"));
    // Points web searches at the loopback server, so that one started by mistake would show up in
    // its connection count.
    dialog().webHost() = web.address();
    prompts.service->answers = {QVariant()}; // the box cancelled
    const auto result = show([this] { return dlg->GetTrackLengths(); },
                             [this] { return !prompts.service->asked.isEmpty(); },
                             [&] {
                                 ASSERT_EQ(dlg->listServers->count(), 1);
                                 EXPECT_EQ(dlg->listServers->item(0)->text(), QStringLiteral("gnudb.gnudb.org"));
                                 EXPECT_EQ(dlg->listServers->currentRow(), 0);
                                 EXPECT_EQ(dlg->panelText(1), QStringLiteral("Server: gnudb.gnudb.org"));
                                 // Even "Connection Closed." is absent, since no exchange has
                                 // begun.
                                 EXPECT_EQ(dlg->panelText(3), QString());
                                 EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                                 // Nothing has run: the button reads "&Cancel" and closes.
                                 EXPECT_EQ(dlg->cmdQuit->text(), QStringLiteral("&Cancel"));
                                 dlg->cmdQuit->click();
                                 EXPECT_FALSE(dlg->isVisible());
                             });
    EXPECT_FALSE(result);
    ASSERT_EQ(prompts.service->asked.size(), 1);
    EXPECT_EQ(prompts.service->asked[0].text, QStringLiteral("Please specify the artist and/or title of the disc."));
    EXPECT_EQ(web.connections + cddb.connections, 0);
    EXPECT_EQ(main.main.intServer, 0);
}

TEST_F(FreeDBTest, WhileBusyOnlyCancelWorksAlsoTranslated)
{
    kvtest::TestHome home;
    // The file's cmdQuit text serves as the cancel caption only. Once the exchange ends the button
    // reads "&Quit", which this file does not translate.
    home.writeFile(QStringLiteral("languages/Testish.txt"),
                   "[frmFreeDB]\r\nfrmFreeDB=CD-Datenbank\r\ncmdQuit=&Abbrechen\r\ncmdGetTracks=&Suchen\r\n");
    main.main.strLanguage = QStringLiteral("Testish");
    // The server accepts and then says nothing, which holds the dialog busy after "Connected!" for
    // as long as the checks need.
    cddb.silent = true;
    dialog();
    const auto busy = [&] {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("CD-Datenbank"));
        EXPECT_EQ(dlg->strCancelCaption, QStringLiteral("&Abbrechen"));
        EXPECT_EQ(dlg->cmdQuit->text(), QStringLiteral("&Abbrechen"));
        for (QWidget *w : {(QWidget *)dlg->listAlbums, (QWidget *)dlg->listTracks, (QWidget *)dlg->listServers,
                           (QWidget *)dlg->cmdGetTracks, (QWidget *)dlg->cmdTracklist, (QWidget *)dlg->cmdTextSearch,
                           (QWidget *)dlg->cmdServerList})
            EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
        EXPECT_TRUE(dlg->cmdQuit->isEnabled());
        EXPECT_TRUE(kv::isCloseButtonGreyed(dlg.get()));
        // Escape, the close box and a click on the disabled export button are tried in turn, and
        // none may close the dialog or end the exchange.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.get(), &escape);
        EXPECT_FALSE(dlg->close());
        dlg->cmdTracklist->click();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->isBusy());
        // While busy this click only cancels; the dialog stays open for the next stage.
        dlg->cmdQuit->click();
        EXPECT_EQ(dlg->panelText(3), QStringLiteral("User Quit."));
    };
    const auto cancelled = [&] {
        EXPECT_EQ(dlg->cmdQuit->text(), QStringLiteral("&Quit"));
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(kv::isCloseButtonGreyed(dlg.get()));
        EXPECT_TRUE(dlg->cmdGetTracks->isEnabled());
    };
    // The first condition is met inside the exchange's own wait, so query() cannot be used: its
    // idle() would not hold until the exchange was over.
    const auto result =
        show([this] { return dlg->QueryFreedb(kLengths); },
             {Stage{[this] { return dlg->isBusy() && dlg->panelText(3) == QLatin1String("Connected!"); }, busy},
              Stage{[this] { return !dlg->isBusy(); }, cancelled}});
    EXPECT_FALSE(result);
    EXPECT_EQ(cddb.connections, 1);
}

TEST_F(FreeDBTest, GetMatchesAfterAFailedQueryQueriesTwice)
{
    cddb.hangUp = true;
    query([&] {
        EXPECT_EQ(cddb.connections, 1);
        EXPECT_EQ(dlg->cmdGetTracks->text(), QStringLiteral("Get &Matches"));
        dlg->cmdGetTracks->click();
        // One connection from opening the dialog and two from the click, as the server hangs up on
        // each of them.
        EXPECT_EQ(cddb.connections, 3);
        EXPECT_EQ(dlg->listAlbums->topLevelItemCount(), 0);
    });
    // A failure row is listed but never read.
    kvtest::FakeCddbServer other;
    other.answer(QStringLiteral("cddb query"), {kNoMatch});
    main.main.strServerList = other.address() + QLatin1Char('|');
    query([&] {
        ASSERT_EQ(dlg->listAlbums->topLevelItemCount(), 1);
        EXPECT_EQ(dlg->listAlbums->topLevelItem(0)->text(2), QStringLiteral("NO MATCH FOUND!!!"));
        dlg->cmdGetTracks->click(); // still "Get &Matches": a new query
        // One from the opening look-up and one from the click: a "no match" reply is an answer, so
        // that query is not repeated.
        EXPECT_EQ(other.count(QStringLiteral("quit")), 2);
        EXPECT_EQ(other.received.filter(QStringLiteral("cddb read")).size(), 0);
    });
}

TEST_F(FreeDBTest, ServerListFromTheSettingsAndFromTheServer)
{
    kvtest::FakeCddbServer second;
    // The middle site has a bar in its name, the character that separates entries in the saved
    // list, so it has to be dropped and two sites remain.
    second.answer(QStringLiteral("sites"),
                  {"210 OK, site information follows (until terminating `.')\r\n" + second.address().toUtf8() +
                   " cddbp 8880 x\r\nbad|host cddbp 8880 x\r\nb.example cddbp 8880 x\r\n.\r\n"});
    // The port in a listed line is ours; "8880" in the line is what counts.
    main.main.strServerList = QStringLiteral("bad host|") + cddb.address() + QLatin1Char('|') + second.address() + QLatin1Char('|');
    // The index counts the rows left after "bad host" is dropped: row 0 is the first server and
    // row 1 the second, which therefore gets the connection.
    main.main.intServer = 1;
    cddb.answer(QStringLiteral("cddb query"), {kNoMatch});
    second.answer(QStringLiteral("cddb query"), {kNoMatch});
    query([&] {
        ASSERT_EQ(dlg->listServers->count(), 2);
        EXPECT_EQ(dlg->listServers->currentRow(), 1);
        EXPECT_EQ(second.connections, 1);
        dlg->cmdServerList->click();
        ASSERT_EQ(dlg->listServers->count(), 2);
        EXPECT_EQ(dlg->listServers->item(1)->text(), QStringLiteral("b.example"));
        // The row number is kept when the list is replaced, so row 1 now names another host and
        // the panel has to follow.
        EXPECT_EQ(dlg->listServers->currentRow(), 1);
        EXPECT_EQ(dlg->panelText(1), QStringLiteral("Server: b.example"));
        dlg->listServers->setCurrentRow(0);
        // Selecting a row updates the setting at once, without waiting for the dialog to close.
        EXPECT_EQ(main.main.intServer, 0);
    });
    EXPECT_EQ(main.main.strServerList, second.address() + QStringLiteral("|b.example|"));
    EXPECT_EQ(cddb.connections, 0);
}

TEST_F(FreeDBTest, LoadingUnshownStartsNothing)
{
    dialog();
    QCoreApplication::processEvents();
    // The condition never holds, so this uses up the whole 100 ms and gives a delayed start time
    // to show itself.
    kvtest::waitUntil([] { return false; }, 100);
    EXPECT_EQ(cddb.connections, 0);
    EXPECT_FALSE(dlg->blnStarted);
    EXPECT_EQ(dlg->panelText(1), QStringLiteral("Server: ") + cddb.address());
    EXPECT_EQ(dlg->panelText(2), QString());
}

TEST_F(FreeDBTest, UnloadedByCodeWhileBusyEndsTheShowing)
{
    cddb.silent = true;
    // This is the program's own window, not the fixture's, because unload_frmFreeDB() acts on that
    // one. The QPointer turns null when the window is deleted.
    QPointer<kv::frmFreeDB> window = kv::freeDBWindow();
    bool unloaded = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The flag keeps later ticks from unloading again, and the null check comes before the
        // window is used.
        if (unloaded || !window || !window->isBusy())
            return;
        unloaded = true;
        kv::unload_frmFreeDB(); // as the program's shutdown does
    });
    poll.start(20);
    const auto result = window->QueryFreedb(kLengths);
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(result);
    // The window may outlive the call that was running in it, so its deletion is waited for and
    // not expected at once.
    EXPECT_TRUE(kvtest::waitUntil([&] { return window.isNull(); }, 5000));
    EXPECT_FALSE(kv::freeDBWindowLoaded());
}
