// The about box's texts and link, and the inert status box.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include "support/mainwindowtest.h"

#include <gtest/gtest.h>

TEST(AboutTexts, VersionText)
{
    // The word comes out in lower case, and the revision becomes a letter: 0 adds nothing, 1 gives
    // a, 2 gives b, 26 gives z.
    const struct {
        const char *word;
        int major, minor, revision;
        const char *expected;
    } cases[] = {
        {"Version", 1, 2, 2, "version 1.2b"},
        {"version", 1, 2, 0, "version 1.2"},
        {"VERSION", 1, 2, 1, "version 1.2a"},
        {"Versión", 10, 0, 26, "versión 10.0z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::aboutVersionText(QString::fromUtf8(c.word), c.major, c.minor, c.revision),
                  QString::fromUtf8(c.expected));
}

TEST(AboutTexts, CopyrightSign)
{
    // Each lower-case (c) is replaced, not just the first; the upper-case (C) stays as it is.
    EXPECT_EQ(kv::aboutCopyrightText("Copyright (c) 2026 (c)"), QString::fromUtf8("Copyright © 2026 ©"));
    EXPECT_EQ(kv::aboutCopyrightText("Copyright (C) 2026"), QString("Copyright (C) 2026"));
}

namespace {
// Puts the two strings in the table after the base set-up and before the main window is built, so
// code that runs during construction already finds them.
struct AboutFixture : kvtest::MainWindowTest {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        kv::dicStrings().insert("msgVersion", "Version");
        kv::dicStrings().insert("msgWebsiteLink", "Please click here to visit the kestrovane website");
        w = std::make_unique<kv::frmMain>();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
    }
};
} // namespace

TEST_F(AboutFixture, BoxTextsLinkAndPreRelease)
{
    kv::frmAbout *box = kv::aboutBox();
    EXPECT_EQ(box->lblVersion->text(), QString("version 1.2b"));
    EXPECT_TRUE(box->lblCopyright->text().contains(QChar(0x00A9)));
    EXPECT_EQ(box->lblWebsite->text(), kv::str("msgWebsiteLink"));
    // The pre-release label is hidden: the version gets no pre-release part.
    EXPECT_TRUE(w->preReleaseCaption().isEmpty());
    // The label's text is not set here, so what changes the caption is that the label is now
    // shown.
    box->lblPreRelease->show();
    EXPECT_EQ(w->preReleaseCaption(), QString("RC-07"));

    // A left-button release sent straight to the label is enough to follow the link; no press
    // comes first. The request is recorded in the prompts list, and the size check guards the
    // indexing after it.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(box->lblWebsite, &up);
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].kind, QString("openExternal"));
    EXPECT_EQ(prompts->asked[0].text, QString(kv::kWebsiteAddress));
}

TEST_F(AboutFixture, ModalFromHelpModelessFromTheTray)
{
    QPointer<kv::frmAbout> seen;
    bool modal = false;
    // Set up before the click because the modal box keeps mnuAbout_Click from returning: the timer
    // fires inside that call, notes the box's state and closes it. Without it the test would hang
    // there.
    QTimer::singleShot(20, [&] {
        seen = kv::aboutBox();
        modal = seen->isModal() && seen->isVisible();
        seen->reject();
    });
    w->mnuAbout_Click();
    EXPECT_TRUE(modal);
    // Closed, it is unloaded.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null when the box is destroyed. A deferred delete waits for an event
    // loop, so it is flushed by hand first.
    EXPECT_TRUE(seen.isNull());

    w->hide();
    w->mnuSysTrayAbout_Click();
    // The tray command returns with the box still open, so it can be examined directly, without a
    // timer. The main window, hidden beforehand, must not be brought back by it.
    kv::frmAbout *box = kv::aboutBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_FALSE(w->isVisible());
    box->close();
}

TEST_F(AboutFixture, StatusBoxIsInert)
{
    w->show();
    w->txtStatus->setText("WRITING IMAGE");
    w->disableTextbox();
    QLineEdit *box = w->txtStatus;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
            QMouseEvent e(t, QPointF(10, 5), QPointF(10, 5), b, b, Qt::NoModifier);
            QApplication::sendEvent(box, &e);
        }
        // A move carries no button of its own, so the held one goes in the button state. From x 10
        // to x 60 this is a drag, which in an ordinary line edit selects text when the left button
        // is held.
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 5), QPointF(60, 5), Qt::NoButton, b, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    }
    EXPECT_FALSE(box->hasSelectedText());
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
    QApplication::sendEvent(box, &selectAll);
    QKeyEvent shiftEnd(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    QApplication::sendEvent(box, &shiftEnd);
    EXPECT_FALSE(box->hasSelectedText());

    // Copy does nothing even with a selection made by the program.
    QApplication::clipboard()->setText("before");
    box->selectAll();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
    QApplication::sendEvent(box, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("before"));
    // Clears the program's selection, which would otherwise still be there and fail the check
    // after the focus event.
    box->deselect();

    // Tabbing in selects nothing; the program's text still shows.
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    // A QLineEdit normally selects its whole text when focus arrives by Tab, hence this reason for
    // the event.
    QApplication::sendEvent(box, &tab);
    EXPECT_FALSE(box->hasSelectedText());
    box->setText("DONE");
    EXPECT_EQ(box->text(), QString("DONE"));

    // Put back, the box takes clicks again.
    w->enableTextbox();
    box->selectAll();
    EXPECT_TRUE(box->hasSelectedText());
}
