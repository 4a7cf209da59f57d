// The main window shown for real: the inner area keeps its height whatever the
// frame, menu bar and status bar, and the docked log window lines up with it.
// Offscreen here, and again under Xvfb with a window manager.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "support/mainwindowtest.h"

#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct ShownMainWindow : kvtest::MainWindowTest {
    // Twips between the menu bar and the status bar, as drawn.
    int innerTwips() const
    {
        return (w->statusBar()->geometry().top() - w->menuBar()->geometry().bottom() - 1) * 15;
    }
    // Waits until the window system has applied the height asked for.
    void expectInner(int twips, const char *when)
    {
        kvtest::waitUntil([&] { return std::abs(innerTwips() - twips) < 15; }, 5000);
        EXPECT_NEAR(innerTwips(), twips, 15) << when;
        const int writeBottom = w->cmdWrite->mapTo(w.get(), QPoint(0, w->cmdWrite->height())).y();
        EXPECT_LE(writeBottom, w->statusBar()->geometry().top()) << when;
    }
};

TEST_F(ShownMainWindow, InnerHeightsAndDockedLog)
{
    home.installFake("cdrdao");
    home.installFake("mkisofs");
    startWindow();
    ASSERT_TRUE(w->menuChecked("mnuLog"));
    w->show();
    ASSERT_TRUE(kvtest::waitUntil([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 10000));
    expectInner(1395, "after show");
    w->showSettings(true);
    expectInner(4840, "panel shown");
    w->showSettings(false);
    expectInner(1395, "panel hidden");
    w->showSettings(true);
    expectInner(4840, "panel shown again");

    // Hiding the panel docks the log window under the main window, edge to edge.
    w->showSettings(false);
    kv::frmLog *log = w->logWindow();
    ASSERT_TRUE(kvtest::waitUntil([&] { return log->windowHandle() && log->windowHandle()->isExposed(); }, 10000));
    kvtest::waitUntil([&] {
        return log->frameGeometry().left() == w->frameGeometry().left() &&
               log->frameGeometry().right() == w->frameGeometry().right() &&
               log->frameGeometry().top() == w->frameGeometry().bottom() + 1;
    }, 5000);
    EXPECT_EQ(log->frameGeometry().left(), w->frameGeometry().left());
    EXPECT_EQ(log->frameGeometry().right(), w->frameGeometry().right());
    EXPECT_EQ(log->frameGeometry().top(), w->frameGeometry().bottom() + 1);
}

TEST(WindowManager, ShownMainWindow)
{
    KV_REQUIRE_WINDOW_MANAGER(display);
    QByteArray output;
    const int rc = display.runTests(QStringLiteral("ShownMainWindow.*"), &output);
    EXPECT_EQ(rc, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
