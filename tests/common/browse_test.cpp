// The folder browser.
#include "common/browseFolder.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

using kvtest::UseService;

// Checks folder picking first through its path-trimming helper, then through browseForFolder with
// scripted answers, and last with the real Qt dialog. In the browseForFolder tests a UseService
// object supplies the prompt service that answers the call. Each outcome is read from two places:
// the returned path, which is empty after a cancel, and blnBrowseCheck, which carries the state of
// the check box.
TEST(BrowseForFolder, TrailingSeparator)
{
    // The root must keep its separator: trimming "/" like the other paths would leave an empty
    // string, which browseForFolder returns for a cancel.
    const struct {
        const char *in, *out;
    } cases[] = {{"", ""}, {"/", "/"}, {"/data/music/", "/data/music"}, {"/data/music", "/data/music"}};
    for (const auto &c : cases)
        EXPECT_EQ(stripTrailingSeparator(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(BrowseForFolder, ScriptedAnswersAndCheckState)
{
    UseService<ScriptedPromptService> use;
    const QString caption = QStringLiteral("Add folder contents only");
    const struct {
        const char *name;
        qint16 show, initial;
        QVariant answer;
        const char *result;
        // A list answer carries path and box state, a plain string the path alone. With show 0 the
        // scripted state 0 is ignored and the initial 1 stays.
        qint16 check;
    } cases[] = {
        {"chosen, box ticked", 1, 0, QVariantList{QStringLiteral("/data/music/"), 1}, "/data/music", 1},
        {"root stays root", 1, 1, QVariantList{QStringLiteral("/"), 1}, "/", 1},
        {"cancel keeps the box's state", 1, 0, QVariantList{QString(), 1}, "", 1},
        {"no box: initial state stays", 0, 1, QVariantList{QStringLiteral("/tmp"), 0}, "/tmp", 1},
        {"plain text answer", 1, 1, QStringLiteral("/tmp/"), "/tmp", 1},
    };
    for (const auto &c : cases) {
        use.service->answers = {c.answer};
        EXPECT_EQ(browseForFolder(QStringLiteral("/home/user/"), nullptr, QString(), c.show, c.initial, caption),
                  QString::fromLatin1(c.result))
            << c.name;
        EXPECT_EQ(blnBrowseCheck, c.check) << c.name;
    }
    ASSERT_FALSE(use.service->asked.isEmpty());
    EXPECT_EQ(use.service->asked[0].kind, QStringLiteral("folderDialog"));
    EXPECT_EQ(use.service->asked[0].text, QStringLiteral("Browse for folder."));
    // The start folder was passed as "/home/user/", so it is trimmed before it reaches the
    // service.
    EXPECT_EQ(use.service->asked[0].title, QStringLiteral("/home/user"));
}

// The real dialog on the offscreen screen: a click on the box, then choose or cancel.
TEST(BrowseForFolder, RealDialogChoosesFolderAndKeepsBoxState)
{
    UseService<QtPromptService> use;
    QTemporaryDir tmp;
    const QString sub = tmp.path() + QStringLiteral("/Audio");
    ASSERT_TRUE(QDir().mkpath(sub));

    for (const bool choose : {true, false}) {
        QString promptShown;
        bool boxTakesFocus = true;
        QString openedOn;
        // Queued before the call because browseForFolder blocks in the dialog's own event loop,
        // and that loop is what fires the timer.
        QTimer::singleShot(0, [&] {
            QWidget *outer = QApplication::activeModalWidget();
            ASSERT_NE(outer, nullptr);
            promptShown = outer->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text();
            auto *check = outer->findChild<QCheckBox *>(QStringLiteral("chkBrowseCheck"));
            ASSERT_NE(check, nullptr);
            boxTakesFocus = check->focusPolicy() != Qt::NoFocus;
            check->click();
            auto *chooser = outer->findChild<QFileDialog *>(QStringLiteral("dlgFolder"));
            openedOn = chooser->directory().absolutePath();
            if (choose) {
                chooser->selectFile(sub);
                // QFileDialog declares accept() protected; through the QDialog base it is public,
                // and the virtual call still runs QFileDialog's version.
                static_cast<QDialog *>(chooser)->accept(); // as the Choose button
            } else {
                chooser->reject();
            }
        });
        const QString result = browseForFolder(tmp.path() + QLatin1Char('/'), nullptr,
                                               QStringLiteral("Choose a folder"), 1, 0, QStringLiteral("Only contents"));
        EXPECT_EQ(result, choose ? sub : QString());
        // One click on a box that starts at 0 gives 1, and cancelling must not undo it.
        EXPECT_EQ(blnBrowseCheck, 1);
        EXPECT_EQ(promptShown, QStringLiteral("Choose a folder"));
        EXPECT_FALSE(boxTakesFocus);
        EXPECT_EQ(openedOn, QDir(tmp.path()).absolutePath());
    }
}

} // namespace
