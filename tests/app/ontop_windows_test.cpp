// With Always on Top ticked every window the program opens comes up shown,
// in the topmost band with the main window, and stays shown when activated.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "audiodisc/frmTrackProperties.h"
#include "common/frmLanguage.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/frmISOSettings.h"
#include "discops/frmEraseCD.h"
#include "support/mainwindowtest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens each window from a table of cases while Always on Top is ticked, and records whether it
// appeared, stayed visible after activation and carried the stay-on-top flag. Most of the open
// calls block until their window closes, so a timer running inside that nested event loop does the
// looking and closing. The results travel back in this struct, whose fields start false, so a
// window that is never found fails all three checks.
struct Look {
    bool seen = false;
    bool visibleAfterActivation = false;
    bool onTop = false;
};

struct OnTopWindows : kvtest::MainWindowTest {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        w = std::make_unique<kv::frmMain>();
        w->setupLanguages();
        w->enableGUI = true;
        w->show();
        w->setMenuChecked(QStringLiteral("mnuOnTop"), true);
    }
    void TearDown() override
    {
        // These windows are reached through free functions and do not belong to the fixture, so
        // they are unloaded here before the base class tears down.
        kv::unload_frmEraseCD();
        kv::unload_frmISOSettings();
        kv::unload_frmTrackProperties();
        kv::unloadDataCDWindow();
        MainWindowTest::TearDown();
    }

    // Runs `open` (which returns when its window has gone) while a timer
    // looks for the window `find` names: once it is shown it is activated,
    // looked at a moment later, and closed.
    Look openAndLook(const std::function<void()> &open, const std::function<QWidget *()> &find)
    {
        Look look;
        // Becomes null by itself if the window is destroyed, so the timer and the clean-up after
        // open() do not touch a dead window.
        QPointer<QWidget> found;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!found) {
                QWidget *window = find();
                if (window && window->isVisible()) {
                    found = window;
                    look.seen = true;
                    window->activateWindow();
                    // activateWindow() is only a request that the window system may not grant, so
                    // the activation event is also sent by hand to make the window's handler run.
                    QEvent activate(QEvent::WindowActivate);
                    QApplication::sendEvent(window, &activate);
                    clock.restart();
                } else if (clock.elapsed() > 5000) {
                    // If the expected window has not shown up after five seconds, whatever modal
                    // window is open is closed. Otherwise open() would never return and the test
                    // would hang.
                    if (QWidget *modal = QApplication::activeModalWidget())
                        modal->close();
                }
                return;
            }
            // Gives the window at least 60 ms, about three ticks of 20 ms, to react to the
            // activation before it is judged.
            if (clock.elapsed() < 60)
                return;
            look.visibleAfterActivation = found->isVisible();
            look.onTop = found->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            found->close();
            poll.stop();
        });
        poll.start();
        open();
        poll.stop();
        // Covers an open() that returned before the timer had closed the window.
        if (found && found->isVisible())
            found->close();
        return look;
    }
};

// Matches by object name, so another modal window, such as an unexpected message box, is not taken
// for the one being tested.
QWidget *modalNamed(const char *name)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String(name) ? modal : nullptr;
}

} // namespace

TEST_F(OnTopWindows, EveryOpenedWindowIsShownAboveTheMainWindow)
{
    const struct {
        const char *what;
        std::function<void(kv::frmMain &)> open;
        std::function<QWidget *()> find;
    } cases[] = {
        {"Help > About", [](kv::frmMain &m) { m.mnuAbout_Click(); }, [] { return modalNamed("frmAbout"); }},
        {"Settings > Languages...", [](kv::frmMain &m) { m.mnuLanguages_Click(); },
         [] { return modalNamed("frmLanguage"); }},
        {"erase dialog", [](kv::frmMain &) { kv::showEraseCD(false); }, [] { return modalNamed("frmEraseCD"); }},
        {"ISO Settings", [](kv::frmMain &) { kv::dataCDWindow()->cmdISOSettings_Click(); },
         [] { return modalNamed("frmISOSettings"); }},
        {"track properties", [](kv::frmMain &) { kv::showTrackPropertiesWindow(); },
         [] { return modalNamed("frmTrackProperties"); }},
        {"tray > About",
         [](kv::frmMain &) {
             kv::frmMain *main = kv::mainWindow();
             main->mnuSysTrayAbout_Click();
             // Modeless: it returns at once; wait until the box has gone.
             kvtest::waitUntil([] { return !kv::aboutBoxLoaded() || !kv::aboutBox()->isVisible(); }, 6000);
         },
         [] { return kv::aboutBoxLoaded() ? static_cast<QWidget *>(kv::aboutBox()) : nullptr; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Look look = openAndLook([&] { c.open(*w); }, c.find);
        EXPECT_TRUE(look.seen);
        EXPECT_TRUE(look.visibleAfterActivation);
        EXPECT_TRUE(look.onTop);
        // Windows waiting for deferred deletion are destroyed now, so none is left over for the
        // next case to find.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(w->isVisible());
}
