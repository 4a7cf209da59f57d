// The close request, minimising and the unload steps of the main window.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/frmErrorReport.h"
#include "common/strings.h"
#include "platform/closesignals.h"
#include "platform/prompt.h"
#include "platform/tray.h"
#include "support/mainwindowtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using kv::frmMain;

namespace {

// Creates missing parent folders and replaces old content. The default content is one byte, which
// a later size check relies on. A failed ASSERT leaves this helper but not the calling test. The
// file is closed, and so flushed, when f goes out of scope.
void touch(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(content);
}

// Hidden and System are included so that dot files and broken links, which Qt lists as system
// entries, show up as leftovers. Subfolders are named but not entered. Sorting makes the result
// comparable with a literal list.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Counts the window's two outcomes of a close request, unloaded and closeRefused, so a test can
// tell a close that went through from one that was turned down, and one signal from two.
struct ShutdownFixture : kvtest::MainWindowTest {
    int unloads = 0;
    int refusals = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // SetUp can run more than once on the same fixture object, because a table test calls it
        // for each case, so the initial values of the members are not enough.
        unloads = 0;
        refusals = 0;
        kv::dicStrings().insert(QStringLiteral("msgDeleteTemp"), QStringLiteral("Delete temporary folder: "));
        // The window is constructed directly here. Tests that need it in the running state set
        // enableGUI themselves.
        w = std::make_unique<frmMain>();
        QObject::connect(w.get(), &frmMain::unloaded, [this] { ++unloads; });
        QObject::connect(w.get(), &frmMain::closeRefused, [this] { ++refusals; });
        // The temporary folder lies inside the test's home. An audio folder must be below it to be
        // offered for deletion, so makeAudioFolder builds its path from this field.
        w->strTempFolder = home.path() + QStringLiteral("/audiotemp");
        QDir().mkpath(w->strTempFolder);
        w->blnConfirmTemp = true;
        w->show();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
    }
    // Puts two files in a folder below strTempFolder and points strTempName at it, which is what
    // makes the window treat it as the current audio project's folder. Call it after SetUp, as it
    // needs w.
    QString makeAudioFolder()
    {
        const QString folder = w->strTempFolder + QStringLiteral("/kv1A2B.tmp");
        touch(folder + QStringLiteral("/01.wav"));
        touch(folder + QStringLiteral("/authored.toc"));
        w->strTempName = folder;
        return folder;
    }
};

} // namespace

// --- the close request ---------------------------------------------------------------

TEST_F(ShutdownFixture, CloseRequestAsksAboutTheAudioTemporaryFolder)
{
    struct Case {
        const char *name;
        bool withFolder;
        bool confirm;
        int answer; // 0: none scripted
        bool asked;
        bool folderKept;
        bool closed;
    };
    const Case cases[] = {
        {"no audio project", false, true, 0, false, false, true},
        {"confirm off deletes unasked", true, false, 0, false, false, true},
        {"yes deletes", true, true, kv::vbYes, true, false, true},
        {"no keeps and closes", true, true, kv::vbNo, true, true, true},
        {"cancel keeps running", true, true, kv::vbCancel, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first tears that state down and
        // then builds a new window with zero counts and no recorded prompts. The last case's state
        // is left for the framework's own TearDown.
        TearDown();
        SetUp();
        const QString folder = c.withFolder ? makeAudioFolder() : QString();
        w->blnConfirmTemp = c.confirm;
        // An answer of 0 queues nothing, so in those cases the close has to finish without a
        // prompt.
        if (c.answer)
            prompts->answers.append(c.answer);
        // close() returns false when the window does not accept the request. With Cancel that
        // gives closed false, no unload, and a window that is still visible.
        const bool closed = w->close();
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(unloads, c.closed ? 1 : 0);
        // This is an ASSERT because the next lines index asked[0], which must not be reached with
        // an empty list.
        ASSERT_EQ(prompts->asked.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(prompts->asked[0].text, "Delete temporary folder: " + folder + "?");
            EXPECT_EQ(prompts->asked[0].buttons, kv::vbQuestion + kv::vbYesNoCancel);
            EXPECT_EQ(prompts->asked[0].title, "kestrovane");
        }
        if (c.withFolder) {
            EXPECT_EQ(QFileInfo::exists(folder), c.folderKept);
        }
        if (!c.closed) {
            EXPECT_TRUE(w->isVisible());
        }
    }
}

// Confirmation is on and no answer is queued, yet the close must succeed silently: a strTempName
// that does not lie below strTempFolder is left alone, whatever the confirm setting.
TEST_F(ShutdownFixture, AnAudioFolderOutsideTheTemporaryFolderIsNeitherOfferedNorDeleted)
{
    QTemporaryDir outside;
    touch(outside.path() + QStringLiteral("/keep.wav"));
    w->strTempName = outside.path();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/keep.wav")));
}

// The second argument is the boundary. Comparing path text alone would fail here: /temp/../outside
// and /temp2/a both begin with the characters of /temp, and /temp/linkout is inside by name but
// leads outside.
TEST(DeleteFolderInside, RemovesOnlyRealFoldersStrictlyInsideAndFollowsNoLink)
{
    QTemporaryDir root;
    const QString temp = root.path() + QStringLiteral("/temp");
    const QString outside = root.path() + QStringLiteral("/outside");
    touch(outside + QStringLiteral("/precious.txt"));
    touch(root.path() + QStringLiteral("/temp2/a/file"));
    touch(temp + QStringLiteral("/plain/file"));
    QFile::link(outside, temp + QStringLiteral("/linkout"));

    struct Case {
        const char *folder;
        bool deleted;
    };
    const Case cases[] = {
        {"/temp", false},           // the temporary folder itself
        {"/temp/", false},
        {"/outside", false},        // beside it
        {"/temp/../outside", false}, // climbing out by name
        {"/temp2/a", false},        // a sibling sharing the name's start
        {"/temp/linkout", false},   // a link out of it
        {"/temp/missing", false},
        {"/temp/plain", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = root.path() + QLatin1String(c.folder);
        EXPECT_EQ(frmMain::deleteFolderInside(folder, temp), c.deleted);
        // Checked after each case, so that a deletion reaching outside is reported under the case
        // that caused it.
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
    }
    EXPECT_TRUE(QFileInfo::exists(root.path() + QStringLiteral("/temp2/a/file")));
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_FALSE(frmMain::deleteFolderInside(temp + QStringLiteral("/plain"), QString()));
}

TEST(DeleteFolderInside, RemovesLinksInsideAsLinksAndReadOnlyEntries)
{
    QTemporaryDir root;
    const QString temp = root.path() + QStringLiteral("/temp");
    const QString outside = root.path() + QStringLiteral("/outside");
    touch(outside + QStringLiteral("/precious.txt"));
    const QString audio = temp + QStringLiteral("/audio");
    touch(audio + QStringLiteral("/01.wav"));
    touch(audio + QStringLiteral("/deep/ro/02.wav"));
    QFile::link(outside, audio + QStringLiteral("/dirlink"));
    QFile::link(outside + QStringLiteral("/precious.txt"), audio + QStringLiteral("/filelink"));
    QFile(audio + QStringLiteral("/01.wav")).setPermissions(QFile::ReadOwner);
    // On Unix an ordinary user can't remove 02.wav while its folder ro lacks write permission, so
    // the deletion has to restore that permission on the way down. The read-only 01.wav covers the
    // same for a file.
    QFile(audio + QStringLiteral("/deep/ro")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_TRUE(frmMain::deleteFolderInside(audio, temp));
    EXPECT_FALSE(QFileInfo::exists(audio));
    // Both links must go without their targets being touched. The folder still holds just
    // precious.txt, and its size of 1 is the single byte written by touch, so it was not emptied
    // either.
    EXPECT_EQ(entries(outside), QStringList{"precious.txt"});
    EXPECT_EQ(QFile(outside + QStringLiteral("/precious.txt")).size(), 1);
}

// --- busy: every close request is refused ------------------------------------------------

TEST_F(ShutdownFixture, WhileBusyEveryCloseRequestIsRefused)
{
    // SIGTERM reaches the main window as in the program.
    kv::platform::installCloseSignals(qApp, [] {
        // mainWindow() can be null, so the handler checks it before passing the signal on as an
        // ordinary close request.
        if (frmMain *m = kv::mainWindow())
            m->close();
    });
    // An audio folder with confirmation on would normally raise a prompt. Having one here shows
    // that the busy check comes before the question, since asked must stay empty.
    makeAudioFolder();
    touch(home.path() + QStringLiteral("/external/TEMP/command.bat"));
    w->enableControls(false, true);

    EXPECT_FALSE(w->close()); // the close box
    w->menuItem(QStringLiteral("mnuSysTrayExit"))->trigger();
    w->menuItem(QStringLiteral("mnuExit"))->trigger();
    ::raise(SIGTERM);
    // Four requests are made: close(), two menu actions and SIGTERM. The signal's request may
    // arrive later through the event loop, so the test waits up to 3 seconds for the fourth
    // refusal before comparing exact counts.
    kvtest::waitUntil([this] { return refusals >= 4; }, 3000);

    EXPECT_EQ(refusals, 4);
    EXPECT_EQ(unloads, 0);
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(QFileInfo::exists(w->strTempName));
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/external/TEMP/command.bat")));

    // Once the operation has ended, SIGTERM closes.
    w->enableControls(true, false);
    // The audio folder still exists and no answer is queued, so confirmation is turned off to let
    // this close run through without a prompt.
    w->blnConfirmTemp = false;
    ::raise(SIGTERM);
    EXPECT_TRUE(kvtest::waitUntil([this] { return unloads == 1; }, 3000));
}

// --- the unload ----------------------------------------------------------------------------

TEST(PurgeToolTempFolder, KeepsOnlyTheCommandLogAndSubfolders)
{
    QTemporaryDir root;
    const QString temp = root.path() + QStringLiteral("/TEMP");
    touch(root.path() + QStringLiteral("/precious.txt"));
    touch(temp + QStringLiteral("/output.txt"));
    // On a case-sensitive file system this is a different file from output.txt. The name to keep
    // is matched exactly, so this one is purged.
    touch(temp + QStringLiteral("/Output.TXT"));
    touch(temp + QStringLiteral("/command.bat"));
    touch(temp + QStringLiteral("/.hidden"));
    touch(temp + QStringLiteral("/readonly.toc"));
    QFile(temp + QStringLiteral("/readonly.toc")).setPermissions(QFile::ReadOwner);
    touch(temp + QStringLiteral("/sub/inner.wav"));
    QFile::link(root.path() + QStringLiteral("/precious.txt"), temp + QStringLiteral("/filelink"));
    // The target does not exist, and QFileInfo::exists would report false for such a link. The
    // listing in entries still shows it, so a link left behind fails the comparison.
    QFile::link(root.path() + QStringLiteral("/gone"), temp + QStringLiteral("/broken"));

    frmMain::purgeToolTempFolder(temp);
    EXPECT_EQ(entries(temp), (QStringList{"output.txt", "sub"}));
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/sub/inner.wav")));
    EXPECT_TRUE(QFileInfo::exists(root.path() + QStringLiteral("/precious.txt")));
    // A missing folder must be accepted quietly, since the purge can run when no tool has created
    // it.
    frmMain::purgeToolTempFolder(root.path() + QStringLiteral("/missing")); // nothing to do
}

TEST_F(ShutdownFixture, UnloadClosesTheLogFileUnloadsTheLogWindowAndPurges)
{
    const QString temp = home.path() + QStringLiteral("/external/TEMP");
    touch(temp + QStringLiteral("/command.bat"));
    touch(temp + QStringLiteral("/sub/keep"));
    // The window takes over this file: Form_Unload closes it and sets the pointer to null, so the
    // test does not delete it.
    w->commandLog = new QFile(temp + QStringLiteral("/output.txt"));
    ASSERT_TRUE(w->commandLog->open(QIODevice::WriteOnly));
    // QPointer turns null when its object is destroyed, so it can prove that the log window was
    // really deleted and not just hidden.
    QPointer<kv::frmLog> log = w->logWindow();
    // Marks the window as started, which the settings file check below depends on. Form_Unload
    // clears the flag again.
    w->enableGUI = true;

    w->Form_Unload();
    EXPECT_EQ(w->commandLog, nullptr);
    EXPECT_TRUE(log.isNull());
    EXPECT_FALSE(w->enableGUI);
    EXPECT_EQ(entries(temp), (QStringList{"output.txt", "sub"}));
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/kestrovane.ini"))); // saved once started
    EXPECT_EQ(unloads, 1);
    // The second call must not emit unloaded again, so the count stays at 1.
    w->Form_Unload(); // once only
    EXPECT_EQ(unloads, 1);
}

TEST_F(ShutdownFixture, UnloadBeforeStartUpFinishedOrBesideARunningInstanceTouchesNothing)
{
    const QString temp = home.path() + QStringLiteral("/external/TEMP");
    touch(temp + QStringLiteral("/command.bat"));
    // With this flag set, Form_Unload must neither purge the tool folder nor write the settings,
    // as both may belong to the other instance. The command file therefore survives and no ini
    // file appears.
    w->blnPrevInstance = true;
    w->Form_Unload();
    EXPECT_EQ(entries(temp), QStringList{"command.bat"});
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/kestrovane.ini")));
}

// --- minimising and restoring ----------------------------------------------------------------

TEST_F(ShutdownFixture, MinimiseHidesTheLogAndGoesToTheTrayWhenAsked)
{
    // A desktop with a notification area.
    struct StandInTray {
        // setTrayServiceFactory returns the factory it replaces. The destructor puts that one
        // back, also when an ASSERT leaves the test early, so later tests don't inherit the fake
        // tray.
        kv::TrayServiceFactory previous =
            kv::setTrayServiceFactory([] { return std::make_unique<kv::FakeTrayService>(); });
        ~StandInTray() { kv::setTrayServiceFactory(std::move(previous)); }
    } tray;
    w->enableGUI = true;
    w->setMenuChecked(QStringLiteral("mnuLog"), true);
    w->showLog(true);
    // The log must be visible first, or the check that minimising hides it would prove nothing.
    ASSERT_TRUE(w->logWindow()->isVisible());

    // A plain minimise hides the log; restoring docks and shows it again.
    w->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(w->isMinimized());
    EXPECT_FALSE(w->logWindow()->isVisible());
    // Moves the log away from its docked place, so that the position check after the restore shows
    // a real move. With a frame top of 100 and a height of 400, the log must return to y 500.
    w->logWindow()->move(0, 0);
    w->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(w->logWindow()->isVisible());
    EXPECT_EQ(w->logWindow()->pos().y(), w->frameGeometry().top() + w->frameGeometry().height());

    // Without View Command Log it stays hidden after the restore.
    w->setMenuChecked(QStringLiteral("mnuLog"), false);
    w->setWindowState(Qt::WindowMinimized);
    w->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(w->logWindow()->isVisible());

    // Minimize to Tray: both windows vanish, and the main window waits in
    // its normal state without showing the log.
    w->setMenuChecked(QStringLiteral("mnuLog"), true);
    // From here on a minimise takes the other path: the window is hidden and its minimised state
    // is cleared, so bringing it back later shows a normal window. The log stays hidden although
    // mnuLog is checked.
    w->chkMinToTray->setChecked(true);
    w->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_FALSE(w->logWindow()->isVisible());
}

// --- the built program --------------------------------------------------------------------------

TEST(ShutdownProgram, SigtermLeavesOnlyTheCommandLogAndSubfoldersInTemp)
{
    kvtest::TestHome home;
    home.writeFile(QStringLiteral("external/TEMP/output.txt"), "old log");
    home.writeFile(QStringLiteral("external/TEMP/command.bat"), "#!/bin/sh\n");
    home.writeFile(QStringLiteral("external/TEMP/mkisofs.toc"), "x");
    home.writeFile(QStringLiteral("external/TEMP/OUTPUT.txt"), "x");
    home.writeFile(QStringLiteral("external/TEMP/sub/inner"), "x");
    const QString commandLog = home.path() + QStringLiteral("/commands.log");
    // The child process inherits the environment when it starts, so the variable is set before
    // ProgramProcess is constructed and removed straight afterwards to keep it out of later tests.
    qputenv("KESTROVANE_COMMAND_LOG", commandLog.toUtf8());
    kvtest::ProgramProcess p(home);
    qunsetenv("KESTROVANE_COMMAND_LOG");
    // QFile::size is 0 for a missing file, so this waits until the program has logged a first
    // command, and gives up after 20 seconds. Terminating sooner could hit it before start-up was
    // under way.
    ASSERT_TRUE(kvtest::waitUntil([&] { return QFile(commandLog).size() > 0; }, 20000));
    EXPECT_EQ(p.terminate(), 0);
    EXPECT_EQ(entries(home.path() + QStringLiteral("/external/TEMP")), (QStringList{"output.txt", "sub"}));
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/external/TEMP/sub/inner")));
}

// --- a close request while a modal window runs its own loop ------------------------------

TEST_F(ShutdownFixture, CloseDuringAnErrorReportWaitsUntilTheReportHasReturned)
{
    // Busy: the request is refused once the report is answered, as any
    // request while busy. Idle: it goes on to the unload.
    for (bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        unloads = refusals = 0;
        w->enableControls(!busy, busy);
        bool reportAlive = false;
        // The hook captures locals of this pass by reference, so it must be reset before they go
        // out of scope.
        kv::errorReportHooks().runModal = [&](kv::frmErrorReport &dialog) {
            QPointer<kv::frmErrorReport> guard(&dialog);
            // The request arrives inside the report's own loop.
            QTimer::singleShot(0, w.get(), [&] {
                // Even when idle, close() returns false here, because the request is put off while
                // the report is open.
                EXPECT_FALSE(w->close());
                ::raise(SIGTERM);
                w->menuItem(QStringLiteral("mnuSysTrayExit"))->trigger();
            });
            // The 200 ms leave time for all three requests to arrive while exec() is still
            // running. Then Ignore ends the report's loop.
            QTimer::singleShot(200, &dialog, [&dialog] { dialog.cmdIgnore->click(); });
            dialog.exec();
            // The guard would be null if a request had destroyed the dialog during its own loop.
            // Both counts must still be 0 at this point, as the put-off request is handled after
            // the hook has returned.
            reportAlive = !guard.isNull();
            EXPECT_EQ(unloads, 0);
            EXPECT_EQ(refusals, 0);
        };
        kv::platform::installCloseSignals(qApp, [] {
            if (frmMain *m = kv::mainWindow())
                m->close();
        });
        kv::ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("Form_Load"));
        // The thrown error makes the trap open the report, which runs the hook before step
        // returns. That is why reportAlive can be checked straight afterwards.
        trap.step(25, [] { throw kv::ProgramError(kv::errTypeMismatch); });
        kv::errorReportHooks().runModal = nullptr;
        EXPECT_TRUE(reportAlive);
        if (busy) {
            // The requests were one deferred request: refused once.
            EXPECT_TRUE(kvtest::waitUntil([this] { return refusals >= 1; }, 3000));
            // Waits another 200 ms after the first refusal, so that a second one, from a request
            // that was not merged, would be counted before the exact comparison.
            kvtest::waitUntil([] { return false; }, 200);
            EXPECT_EQ(refusals, 1);
            EXPECT_EQ(unloads, 0);
            EXPECT_TRUE(w->isVisible());
        } else {
            // This test makes no audio folder, so the put-off close reaches the unload without a
            // prompt.
            EXPECT_TRUE(kvtest::waitUntil([this] { return unloads == 1; }, 3000));
            kvtest::waitUntil([] { return false; }, 200);
            EXPECT_EQ(unloads, 1);
            EXPECT_FALSE(kv::frmErrorReport::isLoaded());
        }
    }
}
