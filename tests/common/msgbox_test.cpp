// Message boxes over their window, the close box and the minimum size.
#include "common/msgbox.h"
#include "platform/prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QCloseEvent>
#include <QDialog>
#include "support/testsupport.h"

#include <gtest/gtest.h>

// Marks an event as coming from the window system (QEvent befriends this name).
class QSpontaneKeyEvent {
public:
    // QEvent keeps setSpontaneous() private and grants access by class name, so this class must
    // keep its name and stay in the global namespace, outside the anonymous one below.
    static void setSpontaneous(QEvent *event) { event->setSpontaneous(); }
};

using namespace kv;

namespace {

const QRect kScreen(0, 0, 800, 600);

// Both the window and the result are full rectangles, while the box is given as a bare size.
// Comparing whole rectangles therefore also proves that placement leaves the size of the box
// alone.
struct PlacementCase {
    const char *name;
    QRect owner;
    QSize box;
    QRect expected;
};

TEST(MsgBoxPlacement, CentresOverOwnerAndKeepsOnScreen)
{
    // Centring adds half the size difference to the owner's corner: 100 + (600 - 200) / 2 = 300
    // and 100 + (400 - 100) / 2 = 250. The result is then pushed back on screen. For a box too
    // large to fit, the right and bottom edges win over the left and top: a width of 1000 on 800
    // gives 800 - 1000 = -200, not 0.
    const PlacementCase cases[] = {
        {"centred", {100, 100, 600, 400}, {200, 100}, {300, 250, 200, 100}},
        {"halvings drop the remainder", {0, 0, 601, 401}, {201, 101}, {200, 150, 201, 101}},
        {"desktop", kScreen, {300, 120}, {250, 240, 300, 120}},
        {"box larger than owner", {300, 250, 100, 50}, {300, 200}, {200, 175, 300, 200}},
        {"owner far left keeps width", {-500, 100, 200, 100}, {300, 100}, {0, 100, 300, 100}},
        {"owner above the top", {100, -400, 200, 100}, {100, 100}, {150, 0, 100, 100}},
        {"beyond right and bottom", {700, 500, 400, 300}, {200, 100}, {600, 500, 200, 100}},
        {"wider than the screen ends at its right edge", kScreen, {1000, 100}, {-200, 250, 1000, 100}},
        {"taller than the screen ends at its bottom", kScreen, {100, 700}, {350, -100, 100, 700}},
    };
    for (const PlacementCase &c : cases)
        EXPECT_EQ(msgBoxPlacement(c.owner, c.box, kScreen), c.expected) << c.name;
}

TEST(MinSizeWindowProc, ClampsOuterSize)
{
    // Width and height are limited separately, to 471 and 240 from below and to 1000000 from
    // above. The rows step over the lower limit by one pixel, 470 x 239 against 471 x 240.
    const struct {
        QSize proposed, expected;
    } cases[] = {
        {{100, 100}, {471, 240}},
        {{470, 239}, {471, 240}},
        {{471, 240}, {471, 240}},
        {{800, 600}, {800, 600}},
        {{2000000, 1000001}, {1000000, 1000000}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(minSizeWindowProc(c.proposed), c.expected) << c.proposed.width() << "x" << c.proposed.height();

    QWidget window;
    installMinSizeWindowProc(&window);
    // Asks for less than both minimums after the limit is installed, so a plain resize from code
    // has to be held back too.
    window.resize(100, 100);
    EXPECT_GE(window.width(), 471);
    EXPECT_GE(window.height(), 240);
}

using kvtest::UseService;

// A close request as the window manager's close box sends it; true when
// the window accepted it.
bool userCloseAccepted(QWidget *window)
{
    // A new event starts out accepted, so a false result means that something on the way called
    // ignore().
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window, &event); // sendEvent would clear the mark
    return event.isAccepted();
}

QList<QMessageBox *> openBoxes()
{
    QList<QMessageBox *> boxes;
    // Top-level widgets include hidden ones and windows of other kinds. The cast drops the other
    // kinds, and the visibility test drops boxes that exist but are not showing.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// The box must not be null and must have an OK button, which holds for the vbOKOnly boxes opened
// here. The click ends the box's own event loop, so the blocked call that opened it returns vbOK.
void pressOk(QMessageBox *box)
{
    box->button(QMessageBox::Ok)->click();
}

TEST(MsgBoxOverMe, EmptyTitleBecomesProgramTitle)
{
    UseService<ScriptedPromptService> use;
    // A named variable, because the call also writes the title it settled on back to the caller.
    QString title;
    EXPECT_EQ(msgBoxOverWindow(QStringLiteral("Hello"), vbOKOnly, title, nullptr), vbOK);
    EXPECT_EQ(title, QStringLiteral("kestrovane"));
    // Stops the test here if nothing was asked, since the next lines index the first entry.
    ASSERT_EQ(use.service->asked.size(), 1);
    EXPECT_EQ(use.service->asked[0].title, QStringLiteral("kestrovane"));
    EXPECT_EQ(use.service->asked[0].timeoutMs, 0);
}

// A real box on the offscreen screen (800 x 600) over a 600 x 400 window.
TEST(MsgBoxOverMe, PlacesRealBoxOverVisibleWindowElseOverScreen)
{
    UseService<QtPromptService> use;
    enum State { Visible, Minimised, Hidden };
    const struct {
        const char *name;
        State state;
        QPoint windowPos;
        // Chooses the rectangle the box is centred on: the window's frame when true, the whole
        // screen when false.
        bool overWindow;
    } cases[] = {
        {"visible window", Visible, {120, 90}, true},
        {"minimised window", Minimised, {120, 90}, false},
        {"hidden window", Hidden, {120, 90}, false},
        {"window off the left edge", Visible, {-560, 90}, true},
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const auto &c : cases) {
        QWidget window;
        window.setGeometry(QRect(c.windowPos, QSize(600, 400)));
        if (c.state == Visible)
            window.show();
        else if (c.state == Minimised)
            window.showMinimized();
        const QRect ownerRect = c.overWindow ? window.frameGeometry() : screen;

        QRect boxRect;
        // The call below blocks until the box is answered, so the measuring has to be queued
        // first. The zero timer fires inside the box's event loop, once the box is open.
        QTimer::singleShot(0, [&] {
            const QList<QMessageBox *> boxes = openBoxes();
            ASSERT_EQ(boxes.size(), 1);
            boxRect = boxes[0]->frameGeometry();
            pressOk(boxes[0]);
        });
        EXPECT_EQ(MsgBoxOverMe(&window, QStringLiteral("Placed"), vbOKOnly, QStringLiteral("t")), vbOK) << c.name;
        // The rectangle stays null unless the callback found exactly one box and measured it.
        ASSERT_FALSE(boxRect.isNull()) << c.name;
        // The real size of the box depends on font and style, so the measured size is fed to
        // msgBoxPlacement() rather than a fixed number.
        EXPECT_EQ(boxRect, msgBoxPlacement(ownerRect, boxRect.size(), screen)) << c.name;
        EXPECT_TRUE(screen.contains(boxRect)) << c.name;
        // A check that does not go through msgBoxPlacement(): both centres must fall in the same
        // ten-pixel step. The window at x = -560 is left out, because keeping its box on screen
        // moves the box off the window's centre.
        if (c.state == Visible && c.windowPos.x() >= 0) {
            EXPECT_EQ(boxRect.center().x() / 10, window.frameGeometry().center().x() / 10) << c.name;
        }
    }
}

TEST(MsgBoxOverMe, TimeOutClosesOnlyItsOwnBox)
{
    UseService<QtPromptService> use;

    // A second box opened over the first: the first one's time-out closes
    // the first alone.
    int first = -1, second = -1;
    QStringList openAfterTimeout;
    // Fires in the first box's loop and opens the second box from there. The innermost timers are
    // queued before that call blocks, so they run in the second box's loop.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            // 400 ms is well past the first box's 200 ms, so the titles collected show what its
            // time-out left open. Pressing OK afterwards lets both nested calls return.
            QTimer::singleShot(400, [&] {
                for (QMessageBox *box : openBoxes())
                    openAfterTimeout << box->windowTitle();
                for (QMessageBox *box : openBoxes())
                    pressOk(box);
            });
        });
        second = msgBoxOverWindow(QStringLiteral("second"), vbOKOnly, QStringLiteral("two"), nullptr, 0);
    });
    first = msgBoxOverWindow(QStringLiteral("first"), vbOKOnly, QStringLiteral("one"), nullptr, 200);
    EXPECT_EQ(openAfterTimeout, QStringList{QStringLiteral("two")});
    EXPECT_EQ(second, vbOK);
    // A time-out yields 0 instead of a button value. Both results start at -1, so a call that
    // never finished would not pass for one.
    EXPECT_EQ(first, 0);

    // A box answered before its time-out: the time-out leaves a later box alone.
    QTimer::singleShot(0, [] { pressOk(openBoxes().value(0)); });
    EXPECT_EQ(msgBoxOverWindow(QStringLiteral("answered"), vbOKOnly, QStringLiteral("early"), nullptr, 200), vbOK);
    bool laterStillOpen = false;
    // Started after the first box was answered, so at 350 ms that box's 200 ms are over while the
    // later box is showing.
    QTimer::singleShot(350, [&] {
        laterStillOpen = openBoxes().size() == 1;
        for (QMessageBox *box : openBoxes())
            pressOk(box);
    });
    EXPECT_EQ(msgBoxOverWindow(QStringLiteral("later"), vbOKOnly, QStringLiteral("late"), nullptr, 0), vbOK);
    EXPECT_TRUE(laterStillOpen);
}

TEST(EnableCloseButton, GreyedWindowRefusesUserCloseOnly)
{
    EXPECT_EQ(enableCloseButton(nullptr, false), -1);
    QWidget window;
    QWidget child(&window);
    EXPECT_EQ(enableCloseButton(&child, false), -1);

    window.resize(300, 200);
    window.show();
    EXPECT_EQ(enableCloseButton(&window, true), 0); // never greyed
    EXPECT_FALSE(isCloseButtonGreyed(&window));

    EXPECT_EQ(enableCloseButton(&window, false), 0);
    EXPECT_EQ(enableCloseButton(&window, false), 0); // already greyed
    EXPECT_TRUE(isCloseButtonGreyed(&window));
    // Changing window flags in Qt hides a window, so a visible window has to be shown again after
    // its close button hint is removed.
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(userCloseAccepted(&window));

    EXPECT_EQ(enableCloseButton(&window, true), 0);
    EXPECT_FALSE(isCloseButtonGreyed(&window));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(userCloseAccepted(&window));

    // Code may still close a greyed window.
    window.show();
    enableCloseButton(&window, false);
    // The refusal concerns the user's close request; close() called from code still succeeds and
    // hides the window.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// Greying a dialog's close box while it runs modally must not end it.
TEST(EnableCloseButton, ModalDialogKeepsRunning)
{
    QDialog dialog;
    bool stillOpen = false;
    // Each step is queued from the one before, so it runs in a later pass of the dialog's loop and
    // an early end of that loop would be noticed.
    QTimer::singleShot(0, [&] {
        enableCloseButton(&dialog, false);
        QTimer::singleShot(0, [&] {
            stillOpen = dialog.isVisible() && isCloseButtonGreyed(&dialog);
            enableCloseButton(&dialog, true);
            QTimer::singleShot(0, [&] { dialog.accept(); });
        });
    });
    // Hiding a dialog ends exec() with Rejected, so Accepted shows that the loop lasted until the
    // final accept().
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stillOpen);
}
} // namespace
