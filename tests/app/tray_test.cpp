// The tray icon control on the fake tray, and the main window's use of it.
#include "app/cSysTray.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "platform/tray.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// Pumps the event queue several times without waiting. Handling one event can post others, as a
// state change does when the window answers it by hiding itself, and the extra rounds let such
// chains finish. Timers that are not yet due stay pending.
void settle()
{
    for (int n = 0; n < 5; ++n)
        QApplication::processEvents();
}

// Two different standard pixmaps give icons with different cache keys, which is how the tests tell
// one icon from another. A copy of a QIcon keeps the key.
QIcon someIcon(QStyle::StandardPixmap which = QStyle::SP_DriveCDIcon)
{
    return QApplication::style()->standardIcon(which);
}

// A tray control together with the fake behind it. The control owns the fake, so the raw pointer
// is valid only while the control lives. Signals are logged as text, name first, then button and
// icon id: "Down 2 0" is button 2 on icon 0.
struct Tray {
    kv::FakeTrayService *fake;
    kv::cSysTray tray;
    QStringList events;
    Tray() : Tray(std::make_unique<kv::FakeTrayService>()) {}
    // Members are initialised in the order they are declared, so fake takes its pointer before the
    // move empties f. Declaring tray ahead of fake would leave fake null.
    explicit Tray(std::unique_ptr<kv::FakeTrayService> f) : fake(f.get()), tray(std::move(f))
    {
        QObject::connect(&tray, &kv::cSysTray::MouseMove, [this](qint32 id) { events << QStringLiteral("Move %1").arg(id); });
        QObject::connect(&tray, &kv::cSysTray::MouseDown,
                         [this](qint16 b, qint32 id) { events << QStringLiteral("Down %1 %2").arg(b).arg(id); });
        QObject::connect(&tray, &kv::cSysTray::MouseUp,
                         [this](qint16 b, qint32 id) { events << QStringLiteral("Up %1 %2").arg(b).arg(id); });
        QObject::connect(&tray, &kv::cSysTray::MouseDblClick,
                         [this](qint16 b, qint32 id) { events << QStringLiteral("Dbl %1 %2").arg(b).arg(id); });
    }
};

TEST(SysTray, DefaultsAndShowingOnce)
{
    Tray t;
    EXPECT_FALSE(t.tray.InTray());
    EXPECT_EQ(t.tray.TrayTip(), QStringLiteral("SysTray Control"));
    t.tray.setInTray(false); // not shown: nothing
    EXPECT_EQ(t.fake->removes, 0);
    t.tray.setInTray(true);
    // Showing an icon that is already shown must not reach the service again, so adds stays at 1.
    t.tray.setInTray(true);
    EXPECT_EQ(t.fake->adds, 1);
    EXPECT_EQ(t.fake->iconId, 0);
    EXPECT_EQ(t.fake->tip, QStringLiteral("SysTray Control"));
    t.tray.setInTray(false);
    EXPECT_FALSE(t.fake->shown);
    EXPECT_EQ(t.fake->removes, 1);
}

// The cut is made on the way to the service, not in the property: with 70 characters TrayTip()
// still returns 70 while the fake receives 63.
TEST(SysTray, TipIsCutTo63Characters)
{
    struct Case {
        int length, shown;
    } cases[] = {{0, 0}, {1, 1}, {63, 63}, {64, 63}, {70, 63}};
    for (const Case &c : cases) {
        QString tip;
        // The letters cycle, so a cut at the wrong place changes the text. With length 64 the tip
        // shown ends in 'k' and the 'l' after it is dropped.
        for (int n = 0; n < c.length; ++n)
            tip += QChar(u'a' + n % 26);
        Tray t;
        t.tray.setTrayTip(tip);
        EXPECT_EQ(t.tray.TrayTip(), tip); // kept whole
        t.tray.setInTray(true);
        EXPECT_EQ(t.fake->tip, tip.left(63)) << c.length;
        // An empty tip is passed on as having no tip at all, not as a tip with empty text.
        EXPECT_EQ(t.fake->hasTip, c.length > 0);
        // A change while shown is cut as well.
        t.tray.setTrayTip(tip + tip);
        EXPECT_EQ(t.fake->tip, (tip + tip).left(63));
    }
}

TEST(SysTray, IconAndTipChangesWhileShownAndHidden)
{
    Tray t;
    const QIcon first = someIcon(), second = someIcon(QStyle::SP_DialogOkButton);
    t.tray.setTrayIcon(first);
    t.tray.setTrayTip(QStringLiteral("hidden tip"));
    EXPECT_EQ(t.fake->iconChanges + t.fake->tipChanges, 0); // only stored
    t.tray.setInTray(true);
    // QIcon has no equality operator, so the cache keys are compared.
    EXPECT_EQ(t.fake->icon.cacheKey(), first.cacheKey());
    EXPECT_EQ(t.fake->tip, QStringLiteral("hidden tip"));

    t.tray.setTrayIcon(second);
    t.tray.setTrayTip(QStringLiteral("shown tip"));
    EXPECT_EQ(t.fake->icon.cacheKey(), second.cacheKey());
    EXPECT_EQ(t.fake->tip, QStringLiteral("shown tip"));

    // None, or a plain bitmap, changes nothing.
    QPixmap bitmap(16, 16);
    bitmap.fill(Qt::red);
    t.tray.setTrayIcon(QIcon());
    t.tray.setTrayIcon(bitmap);
    EXPECT_EQ(t.tray.TrayIcon().cacheKey(), second.cacheKey());
    // The single change is the swap to second. The icon handed over when the control was shown
    // does not count as a change.
    EXPECT_EQ(t.fake->iconChanges, 1);
}

// Left is button 1 and right is button 2; middle button messages raise nothing. The eight events
// are one move, two from the right click, four from the left double click (down, up, double, up)
// and one from the bare right double click.
TEST(SysTray, MouseMessagesBecomeEvents)
{
    Tray t;
    t.fake->leftClick(); // not shown: no messages
    EXPECT_TRUE(t.events.isEmpty());
    t.tray.setInTray(true);
    t.fake->send(kv::TrayMouseMove);
    t.fake->middleClick();
    t.fake->send(kv::TrayMButtonDblClk);
    t.fake->rightClick();
    t.fake->leftDoubleClick();
    t.fake->send(kv::TrayRButtonDblClk);
    EXPECT_EQ(t.events, (QStringList{"Move 0", "Down 2 0", "Up 2 0", "Down 1 0", "Up 1 0", "Dbl 1 0", "Up 1 0",
                                      "Dbl 2 0"}));
    t.tray.setInTray(false);
    t.fake->send(kv::TrayLButtonUp);
    // Still eight: a message that arrives after the icon was removed is dropped.
    EXPECT_EQ(t.events.size(), 8);
}

TEST(SysTray, DestroyingTheControlRemovesTheIcon)
{
    // The fake goes with the control, so it reports its removal outside.
    struct CountingFake : kv::FakeTrayService {
        // Points at a counter in the test body, because the fake is already destroyed when the
        // count is read.
        int *removed = nullptr;
        void remove(qint32 id) override
        {
            ++*removed;
            FakeTrayService::remove(id);
        }
    };
    int removed = 0;
    auto fake = std::make_unique<CountingFake>();
    fake->removed = &removed;
    {
        kv::cSysTray tray(std::move(fake));
        tray.setInTray(true);
    }
    EXPECT_EQ(removed, 1);
    {
        kv::cSysTray tray(std::make_unique<CountingFake>());
    } // never shown: nothing to remove
    EXPECT_EQ(removed, 1);
}

// --- the main window --------------------------------------------------------------

class MainTray : public ::testing::Test {
protected:
    // The fake factory and the scripted prompts are installed before the window is built, so the
    // window cannot pick up a real tray or open a real dialog. The cast at the end confirms that
    // the control did get the fake.
    void SetUp() override
    {
        oldTray = kv::setTrayServiceFactory([] { return std::make_unique<kv::FakeTrayService>(); });
        oldPrompt = kv::setPromptService(std::make_unique<kv::ScriptedPromptService>());
        main = std::make_unique<kv::frmMain>();
        main->enableGUI = true;
        main->setupTray();
        main->show();
        settle();
        fake = dynamic_cast<kv::FakeTrayService *>(main->cSysTray1()->service());
        ASSERT_NE(fake, nullptr);
    }
    // The window goes first, while the fakes are still installed, and only then do the old
    // services return. The fake belongs to the window's control, so the pointer is dead after the
    // reset.
    void TearDown() override
    {
        main.reset();
        kv::setPromptService(std::move(oldPrompt));
        kv::setTrayServiceFactory(std::move(oldTray));
    }
    // The box has to be ticked before minimising, since it is read when the window reacts to the
    // state change. settle() delivers that change.
    void minimiseToTray()
    {
        main->chkMinToTray->setChecked(true);
        main->showMinimized();
        settle();
    }
    kvtest::TestHome home;
    kv::TrayServiceFactory oldTray;
    std::unique_ptr<kv::PromptService> oldPrompt;
    std::unique_ptr<kv::frmMain> main;
    kv::FakeTrayService *fake = nullptr;
};

TEST_F(MainTray, StartUpSetsTipAndIcon)
{
    EXPECT_EQ(main->cSysTray1()->TrayTip(), QStringLiteral("kestrovane"));
    EXPECT_FALSE(main->cSysTray1()->TrayIcon().isNull());
    EXPECT_FALSE(fake->shown);
}

TEST_F(MainTray, MinimiseWithMinimizeToTrayHidesTheWindowsAndShowsTheIcon)
{
    ASSERT_TRUE(main->logWindow()->isVisible());
    minimiseToTray();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(main->logWindow()->isVisible());
    EXPECT_FALSE(main->isMinimized()); // comes back in its normal state
    EXPECT_TRUE(main->cSysTray1()->InTray());
    EXPECT_TRUE(fake->shown);
    EXPECT_EQ(fake->tip, QStringLiteral("kestrovane"));
}

// With the box left alone the window minimises in the usual way. The log follows it out of sight
// and returns with it, and the tray is not touched.
TEST_F(MainTray, PlainMinimiseOnlyHidesTheLog)
{
    main->showMinimized();
    settle();
    EXPECT_FALSE(main->logWindow()->isVisible());
    EXPECT_FALSE(fake->shown);
    main->showNormal();
    settle();
    EXPECT_TRUE(main->logWindow()->isVisible());
}

TEST_F(MainTray, WithoutANotificationAreaMinimizeToTrayMinimisesAndRestores)
{
    // With no tray to take the icon, hiding the window would leave the user no way back to it, so
    // it has to fall back to a plain minimise.
    fake->available = false;
    minimiseToTray();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMinimized());
    EXPECT_FALSE(main->logWindow()->isVisible());
    EXPECT_FALSE(main->cSysTray1()->InTray());
    EXPECT_EQ(fake->adds, 0);
    EXPECT_TRUE(main->chkMinToTray->isChecked()); // kept for a desktop with a tray

    // Brought back as a second start would, and the log docks again.
    main->restoreWindow();
    settle();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->logWindow()->isVisible());
}

TEST_F(MainTray, LeftClickOnlyRaisesRightClickPopsTheMenu)
{
    minimiseToTray();
    fake->leftClick();
    settle();
    EXPECT_FALSE(main->mnuSysTray->isVisible());
    EXPECT_TRUE(fake->shown);

    fake->rightClick();
    settle();
    EXPECT_TRUE(main->mnuSysTray->isVisible());
    EXPECT_EQ(main->mnuSysTray->defaultAction(), main->menuItem(QStringLiteral("mnuRestore")));
    // Triggering the action directly does not close an open popup, so the menu is hidden by hand
    // first.
    main->mnuSysTray->hide();

    // Restore from the menu.
    main->menuItem(QStringLiteral("mnuRestore"))->trigger();
    settle();
    EXPECT_FALSE(fake->shown);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainTray, DoubleClickWithEitherButtonRestores)
{
    // The second turn relies on the first having fully restored the window; the assertion after
    // minimising stops the test if it is not hidden again.
    for (bool left : {true, false}) {
        minimiseToTray();
        ASSERT_FALSE(main->isVisible());
        if (left)
            fake->leftDoubleClick();
        else
            fake->rightDoubleClick();
        // A right click opens the menu, so it is put away before the window is checked. For the
        // left button it is already hidden and this does nothing.
        main->mnuSysTray->hide();
        settle();
        EXPECT_TRUE(main->isVisible()) << left;
        EXPECT_FALSE(main->cSysTray1()->InTray());
        EXPECT_FALSE(fake->shown);
        EXPECT_FALSE(main->isMinimized());
    }
}

TEST_F(MainTray, LeftClickBringsTheMainWindowForward)
{
    main->cSysTray1()->setInTray(true);
    // The log is made active first, otherwise the main window might already be in front and the
    // click would prove nothing.
    main->logWindow()->activateWindow();
    settle();
    ASSERT_EQ(QApplication::activeWindow(), main->logWindow());
    fake->leftClick();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), main.get());
    EXPECT_FALSE(main->mnuSysTray->isVisible());
}

// The window was never hidden here, so there is nothing to restore, yet the icon must go. It is
// checked without settle(), so the removal has to happen within the call.
TEST_F(MainTray, RestoreOnAVisibleWindowStillRemovesTheIcon)
{
    main->cSysTray1()->setInTray(true);
    main->mnuRestore_Click();
    EXPECT_FALSE(fake->shown);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainTray, BoxesThatMustBe1TakeTheGreyStateAsUnticked)
{
    // Each case: a box whose value is compared with 1, and what it decides.
    struct Case {
        const char *box;
        // Each function prepares its own starting state, because it runs once for each of the
        // three check states.
        std::function<bool()> acts; // true when the box counted as ticked
    };
    const std::vector<Case> cases = {
        {"chkSimulate", [&] {
             // The button shows either the simulate text or the write caption. Both are set up
             // here so that the comparison can tell them apart.
             kv::loadDefaultStrings();
             main->strWriteCaption = QStringLiteral("&Write");
             main->enableControls(true, false);
             return main->cmdWrite->text() == kv::str(QStringLiteral("msgSimulate"));
         }},
        {"chkAutoHide", [&] {
             // The menu item is ticked beforehand, so finding it unticked means that
             // autoHideSettings() acted.
             main->setMenuChecked(QStringLiteral("mnuDeviceSettings"), true);
             main->autoHideSettings();
             return !main->menuChecked(QStringLiteral("mnuDeviceSettings"));
         }},
        {"chkMinToTray", [&] {
             main->showMinimized();
             settle();
             // Read before the clean-up below, which takes the window out of the tray or out of a
             // plain minimise, so that the next state starts from a shown window.
             const bool inTray = main->cSysTray1()->InTray();
             main->mnuRestore_Click();
             main->showNormal();
             settle();
             return inTray;
         }},
    };
    for (const Case &c : cases) {
        // Found by object name, so renaming a box in the window ends the test here instead of
        // skipping the case.
        auto *box = main->findChild<QCheckBox *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        for (Qt::CheckState state : {Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked}) {
            box->setCheckState(state);
            // Qt numbers the states 0 unticked, 1 grey and 2 ticked. Comparing the raw state with
            // 1 would therefore accept grey and refuse a real tick.
            EXPECT_EQ(c.acts(), state == Qt::Checked) << c.box << " value " << int(state);
        }
        box->setCheckState(Qt::Unchecked);
    }
}

} // namespace
