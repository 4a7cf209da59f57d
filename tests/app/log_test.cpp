// The command log window: docking under the main window, its commands,
// closing, and the main window's device changes.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "platform/devicenotify.h"
#include "platform/prompt.h"
#include "platform/tray.h"
#include "runner/DOSOutputs.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Five passes, because handling one event can post others: a window move leads to a move event,
// whose handler may move another window. A check made right after a move or a new output line
// could otherwise see the old state. The count is fixed and nothing here waits for time to pass.
void settle()
{
    for (int n = 0; n < 5; ++n)
        QApplication::processEvents();
}

// The three flags stand in the order in which mediaInfoHook passes them, so the brace initialiser
// in SetUp must keep that order.
struct MediaCall {
    bool mediaRemoved, ignoreEmpty, ForceUpdate;
};

// Swaps process-wide services for fakes, opens a real main window with its log docked below it,
// and puts the old services back afterwards. The log window is reached through the main window and
// is not owned here.
class LogWindow : public ::testing::Test {
protected:
    // The fakes go in before frmMain is built, so that the window never meets the real tray,
    // prompts or device source. enableGUI has to be true before showLog, which otherwise does
    // nothing.
    void SetUp() override
    {
        oldTray = kv::setTrayServiceFactory([] { return std::make_unique<kv::FakeTrayService>(); });
        oldPrompt = kv::setPromptService(std::make_unique<kv::ScriptedPromptService>());
        // Ownership moves into the setter, so a raw pointer is kept for sending events. It must
        // not be used once TearDown has put the old source back.
        auto source = std::make_unique<kv::FakeDeviceNotificationSource>();
        devices = source.get();
        oldDevices = kv::setDeviceNotificationSource(std::move(source));
        // The docked flag lives outside the window and would carry over from the test before.
        // Starting from false also means that a later true was set by showLog.
        kv::setLogDocked(false);
        main = std::make_unique<kv::frmMain>();
        main->enableGUI = true;
        main->mediaInfoHook = [this](bool a, bool b, bool c) { media.push_back({a, b, c}); };
        main->move(150, 150);
        main->subclassForm(); // as the end of start-up does
        main->show();
        settle();
        // Placed once the window system has settled the frames.
        main->showLog(true);
        settle();
        log = main->logWindow();
    }
    void TearDown() override
    {
        // The window is destroyed while the fakes are still installed; its destructor would
        // otherwise run against the restored services.
        main.reset();
        kv::setDeviceNotificationSource(std::move(oldDevices));
        kv::setPromptService(std::move(oldPrompt));
        kv::setTrayServiceFactory(std::move(oldTray));
    }
    // The docked place in twips.
    double dockLeft() const { return double(main->frameGeometry().left()) * 15; }
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the first free
    // row. A frame with top 150 and height 100 has bottom 249, and the place below it is 250, or
    // 3750 twips.
    double dockTop() const { return double(main->frameGeometry().bottom() + 1) * 15; }
    bool atDockedPlace() const
    {
        return log->pos() == QPoint(main->frameGeometry().left(), main->frameGeometry().bottom() + 1);
    }
    // sendEvent delivers straight to the text box before it returns, so the box needs no keyboard
    // focus and the result can be checked on the next line.
    void key(int k, Qt::KeyboardModifiers mods)
    {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(log->txtOutputs, &press);
    }

    kvtest::TestHome home;
    kv::TrayServiceFactory oldTray;
    std::unique_ptr<kv::PromptService> oldPrompt;
    std::unique_ptr<kv::DeviceNotificationSource> oldDevices;
    kv::FakeDeviceNotificationSource *devices = nullptr;
    std::unique_ptr<kv::frmMain> main;
    kv::frmLog *log = nullptr;
    std::vector<MediaCall> media;
};

// The distance must be under 500 twips across and under 300 down, in either direction, with the
// limits themselves outside. 499.5 must still count as inside, which would fail if the distance
// were rounded to 500 first.
TEST(DockZone, StrictDistancesFromTheDockedPlace)
{
    struct Case {
        double dx, dy;
        bool inside;
    } cases[] = {
        {0, 0, true},       {499, 299, true},   {-499, -299, true}, {499, 300, false},
        {0, -300, false},   {500, 0, false},    {-500, 299, false}, {499.5, 0, true},
    };
    // The docked place is at 1500 across and 1500 + 2120 = 3620 down, so a log window at (1999,
    // 3919) is inside and one at (1999, 3920) is not.
    const double mainLeft = 1500, mainTop = 1500, mainHeight = 2120;
    for (const Case &c : cases)
        EXPECT_EQ(kv::inDockZone(mainLeft + c.dx, mainTop + mainHeight + c.dy, mainLeft, mainTop, mainHeight), c.inside)
            << c.dx << "," << c.dy;
}

TEST_F(LogWindow, ShownDockedUnderTheMainWindow)
{
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->windowTitle(), QStringLiteral("  Command Log"));
    EXPECT_TRUE(atDockedPlace());
    EXPECT_TRUE(kv::logDocked());
}

// Runs the zone limits through real windows, including that the snap happens on entering the zone
// from outside. 500 twips is no whole number of pixels (33.3), so the unsnapped cases also require
// LeftTwips to give back the value asked for instead of one worked out from pixels.
TEST_F(LogWindow, SnapsInsideTheZoneOnlyAndFollowsWhileDocked)
{
    struct Case {
        double dx, dy;
        bool snaps;
    } cases[] = {{499, 299, true}, {0, 300, false}, {500, 0, false}, {-499, -299, true}, {-500, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The end of the previous round left the main window at (200, 170). dockLeft and dockTop
        // read its frame afresh, so it has to be settled before they are used.
        main->move(150, 150);
        settle();
        // 3000 twips is 200 pixels, past both limits. This undocks a log window that the previous
        // case left docked.
        log->moveTwips(dockLeft() + 3000, dockTop() + 3000); // dragged far away
        settle();
        ASSERT_FALSE(kv::logDocked());

        log->moveTwips(dockLeft() + c.dx, dockTop() + c.dy);
        settle();
        EXPECT_EQ(kv::logDocked(), c.snaps);
        if (c.snaps) {
            EXPECT_TRUE(atDockedPlace());
        } else {
            EXPECT_EQ(log->LeftTwips(), dockLeft() + c.dx);
            EXPECT_EQ(log->TopTwips(), dockTop() + c.dy);
        }

        // Moving the main window carries a docked log window along only.
        const QPoint before = log->pos();
        main->move(200, 170);
        settle();
        if (c.snaps)
            EXPECT_TRUE(atDockedPlace());
        else
            EXPECT_EQ(log->pos(), before);
    }
}

// Snapping belongs to the change from undocked to docked. Here the window is docked already, so a
// drag of 10 by 6 pixels stays where it was put and the flag stays set; the next move of the main
// window then places it afresh.
TEST_F(LogWindow, DockedWindowDraggedWithinTheZoneSnapsBackAtTheNextMainMove)
{
    ASSERT_TRUE(kv::logDocked());
    log->moveTwips(dockLeft() + 150, dockTop() + 90);
    settle();
    EXPECT_TRUE(kv::logDocked());
    EXPECT_EQ(log->LeftTwips(), dockLeft() + 150);
    main->move(170, 160);
    settle();
    EXPECT_TRUE(atDockedPlace());
}

// The clipboard is set to "old" before most commands, to tell a command that wrote an empty text
// from one that did nothing.
TEST_F(LogWindow, CopyCommandsAndKeys)
{
    main->objDOS_ReceiveOutputs(QStringLiteral("first line"));
    main->objDOS_ReceiveOutputs(QStringLiteral("second line"));
    // No settle() comes first, so text() and the copy below have to include lines that the text
    // box may not have received yet. text() joins lines with CR LF, while the clipboard text has a
    // bare LF.
    EXPECT_EQ(log->text(), QStringLiteral("first line\r\nsecond line"));

    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("old"));
    log->mnuCopyAll->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("first line\nsecond line"));

    // Ctrl+C with nothing selected leaves an empty text.
    clipboard->setText(QStringLiteral("old"));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QString());

    log->txtOutputs->selectAll();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("first line\nsecond line"));

    // Moving the cursor drops the selection, so the whole text copied by Ctrl+Shift+C cannot come
    // from what was selected before.
    log->txtOutputs->moveCursor(QTextCursor::End);
    clipboard->setText(QStringLiteral("old"));
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("first line\nsecond line"));

    // Alt joined to the keys is no command.
    clipboard->setText(QStringLiteral("old"));
    key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("old"));
}

TEST_F(LogWindow, NewestLineInViewAndHiddenLinesLeftOut)
{
    main->currentMode = QStringLiteral("HIDE ME");
    main->objDOS_ReceiveOutputs(QStringLiteral("hidden"));
    EXPECT_TRUE(log->isEmpty());
    main->currentMode.clear();
    for (int n = 0; n < 50; ++n)
        main->objDOS_ReceiveOutputs(QStringLiteral("line %1").arg(n));
    settle(); // the lines go in at the next turn of the event loop
    // 50 lines make 50 blocks: line breaks go between lines, and no empty block trails the last
    // one.
    EXPECT_EQ(log->txtOutputs->document()->blockCount(), 50);
    EXPECT_EQ(log->txtOutputs->document()->lastBlock().text(), QStringLiteral("line 49"));
    // characterCount() includes the final paragraph mark, so the last cursor position is one less:
    // a document holding "ab" counts 3 and ends at 2. A cursor at the end keeps the newest line in
    // view.
    EXPECT_EQ(log->txtOutputs->textCursor().position(), log->txtOutputs->document()->characterCount() - 1);

    // Cleared with lines still on their way: none of them comes back.
    main->objDOS_ReceiveOutputs(QStringLiteral("late"));
    log->clearText();
    settle();
    EXPECT_TRUE(log->txtOutputs->document()->isEmpty());
    // An empty line is still a line. The text stays empty after it, yet the next line must be set
    // off with CR LF, so "is this the first line" cannot be decided by looking for empty text.
    main->objDOS_ReceiveOutputs(QString());
    main->objDOS_ReceiveOutputs(QStringLiteral("after an empty line"));
    EXPECT_EQ(log->text(), QStringLiteral("\r\nafter an empty line"));
}

TEST_F(LogWindow, CancelStopsAToolThatFloodsTheShownLog)
{
    // A tool printing 100,000 lines (mkisofs does, one per renamed file): a
    // click on Cancel comes through while they stream in and stops it.
    home.writeFile(QStringLiteral("external/flood"), "#!/bin/sh\nexec seq 1 100000\n");
    QFile::setPermissions(home.external() + QStringLiteral("/flood"), QFile::ReadOwner | QFile::ExeOwner);
    // A fresh runner has no connection to the window, so the output signal is wired by hand below.
    // The window is its parent and deletes it.
    main->objDOS = new kv::DOSOutputs(main.get());
    QObject::connect(main->objDOS, &kv::DOSOutputs::ReceiveOutputs, main.get(), &kv::frmMain::objDOS_ReceiveOutputs);
    main->currentMode = QStringLiteral("SCANBUS"); // every line is shown
    main->enableControls(false, true);             // the Write button turns into Cancel

    int received = 0;
    QElapsedTimer sinceCancel;
    QObject::connect(main->objDOS, &kv::DOSOutputs::ReceiveOutputs, main.get(), [&] {
        // The click is posted through a zero timer instead of being made inside the slot. It can
        // then arrive only if the event loop gets its turn while output is streaming, which is
        // what this test is about.
        if (++received == 1000)
            QTimer::singleShot(0, main.get(), [&] {
                sinceCancel.start();
                main->cmdWrite->click();
            });
    });
    // Returns once the tool has ended. If the click never came, the timer was not started and
    // stopMs is -1, which fails the check for 0 or more.
    const bool ok = main->commandExecute(home.external() + QStringLiteral("/flood"));
    const qint64 stopMs = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    main->enableControls(true, false);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(main->objDOS->wasKilled());
    EXPECT_GE(stopMs, 0);
    EXPECT_LT(stopMs, 3000); // a generous bound: it takes a few milliseconds
    // Fewer lines than the tool would print shows that it was cut short and had not simply
    // finished before the click.
    EXPECT_LT(received, 100000);
    std::printf("stopped %lld ms after Cancel, %d lines shown\n", static_cast<long long>(stopMs), received);
}

TEST_F(LogWindow, FontDialogTakesFamilyAndSizeWithoutStyle)
{
    // Holds the font handed to the chooser, to show that the dialog opens with the one in use. The
    // chooser is shared by the whole class, so the previous one is kept and put back at the end.
    QFont offered;
    auto old = kv::frmLog::setFontChooser([&](const QFont &initial, QWidget *) -> std::optional<QFont> {
        offered = initial;
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPointSizeF(11);
        // The four styles are set so that the checks below can show them being dropped, with
        // family and size still taken over.
        f.setBold(true);
        f.setItalic(true);
        f.setUnderline(true);
        f.setStrikeOut(true);
        return f;
    });
    log->txtOutputs->setFont(QFont(QStringLiteral("Courier New"), 9));
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(offered.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(offered.pointSizeF(), 9);
    const QFont now = log->txtOutputs->font();
    EXPECT_EQ(now.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(now.pointSizeF(), 11);
    EXPECT_FALSE(now.bold() || now.italic() || now.underline() || now.strikeOut());

    // Cancelling changes nothing.
    kv::frmLog::setFontChooser([](const QFont &, QWidget *) { return std::optional<QFont>(); });
    log->mnuFont->trigger();
    EXPECT_EQ(log->txtOutputs->font().family(), QStringLiteral("DejaVu Sans Mono"));
    kv::frmLog::setFontChooser(std::move(old));
}

// Closing hides the window without destroying it, so the pointer and the text stay valid and the
// menu item can bring it back.
TEST_F(LogWindow, CloseHidesKeepsTheTextAndUnticksTheMenu)
{
    main->objDOS_ReceiveOutputs(QStringLiteral("kept"));
    log->close();
    settle();
    EXPECT_FALSE(log->isVisible());
    EXPECT_FALSE(main->menuChecked(QStringLiteral("mnuLog")));
    EXPECT_EQ(log->text(), QStringLiteral("kept"));
    EXPECT_EQ(main->logWindow(), log);

    // View Command Log shows it docked again.
    log->moveTwips(dockLeft() + 4000, dockTop());
    settle();
    main->menuItem(QStringLiteral("mnuLog"))->trigger();
    settle();
    EXPECT_TRUE(main->menuChecked(QStringLiteral("mnuLog")));
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(atDockedPlace());

    main->menuItem(QStringLiteral("mnuLog"))->trigger();
    EXPECT_FALSE(log->isVisible());
}

// The log window starts shown and ticked, so triggering the item hides it. With enableGUI false,
// showLog(true) must then leave it hidden.
TEST_F(LogWindow, ShowLogDoesNothingBeforeStartUpHasFinished)
{
    main->menuItem(QStringLiteral("mnuLog"))->trigger(); // hide
    main->enableGUI = false;
    main->showLog(true);
    EXPECT_FALSE(log->isVisible());
}

TEST_F(LogWindow, AlwaysOnTopReachesBothWindowsAndShowsTheTickedLog)
{
    // hide() is called directly and leaves the menu item ticked. Changing window flags hides a Qt
    // window, so it must be shown again afterwards; the tick decides this, not whether the log was
    // visible.
    log->hide();
    main->menuItem(QStringLiteral("mnuOnTop"))->trigger();
    EXPECT_TRUE(main->menuChecked(QStringLiteral("mnuOnTop")));
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(log->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(log->isVisible());

    // With View Command Log unticked only the main window changes.
    main->menuItem(QStringLiteral("mnuLog"))->trigger();
    main->menuItem(QStringLiteral("mnuOnTop"))->trigger();
    EXPECT_FALSE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(log->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(log->isVisible());
}

TEST_F(LogWindow, DeviceArrivalAndRemovalRefreshTheMedia)
{
    main->unsubclassForm();
    devices->arrival();
    EXPECT_TRUE(media.empty()); // the procedure is off the main window
    main->subclassForm();
    devices->arrival();
    devices->removeComplete();
    // Neither of these two codes may reach the hook, which is why the count below is two and not
    // four.
    devices->send(0x8001); // another device event
    devices->send(0x0007);
    ASSERT_EQ(media.size(), 2u);
    EXPECT_FALSE(media[0].mediaRemoved);
    EXPECT_TRUE(media[1].mediaRemoved);
    for (const MediaCall &c : media) {
        EXPECT_TRUE(c.ignoreEmpty);
        EXPECT_FALSE(c.ForceUpdate);
    }
    main->unsubclassForm();
    devices->arrival();
    EXPECT_EQ(media.size(), 2u);
}

// The window object still exists after close(), so the procedure must come off during closing and
// not be left to the destructor. Events sent afterwards find no receiver.
TEST_F(LogWindow, TheUnloadTakesTheDeviceProcedureOffTheMainWindow)
{
    ASSERT_TRUE(kv::isSubclassed(main.get()));
    main->close();
    EXPECT_FALSE(kv::isSubclassed(main.get()));
    devices->arrival();
    devices->removeComplete();
    EXPECT_TRUE(media.empty());
}

} // namespace
