// The single-instance hand-over: a later start passes its command line to the
// running instance and ends.
#include "app/frmMain.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/singleinstance.h"
#include "support/testsupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using kv::frmMain;

namespace {

const QString kReady = QStringLiteral("Ready for command");

// Every file below `folder` with its content and modification time.
QMap<QString, QString> snapshot(const QString &folder)
{
    QMap<QString, QString> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi = it.nextFileInfo();
        QFile f(fi.filePath());
        const QByteArray content = fi.isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        out.insert(fi.filePath(), QString::fromUtf8(content.toHex()) + QLatin1Char('@') +
                                      QString::number(fi.lastModified().toMSecsSinceEpoch()));
    }
    return out;
}

QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// A later start of the built program, run while this process keeps its event
// loop turning (it may be the running instance itself).
int runLaterStart(const kvtest::TestHome &home, const QStringList &arguments)
{
    kvtest::ProgramProcess p(home, arguments);
    if (!kvtest::waitUntil([&] { return !p.running(); }, 20000))
        return -2;
    return p.terminate(); // already ended: its exit code
}

} // namespace

TEST(InstanceKey, FollowsTheProgramFolderNotItsSpelling)
{
    QTemporaryDir a, b;
    kv::platform::setProgramFolderOverride(a.path());
    const QString keyA = kv::platform::instanceKey();
    kv::platform::setProgramFolderOverride(a.path() + QStringLiteral("/../") + QFileInfo(a.path()).fileName());
    EXPECT_EQ(kv::platform::instanceKey(), keyA);
    kv::platform::setProgramFolderOverride(b.path());
    EXPECT_NE(kv::platform::instanceKey(), keyA);
    EXPECT_TRUE(keyA.startsWith(QStringLiteral("kestrovane-")));
    kv::platform::setProgramFolderOverride(QString());
}

TEST(InstanceLock, OneHolderAtATime)
{
    kvtest::TestHome home;
    auto first = std::make_unique<kv::platform::InstanceLock>();
    EXPECT_TRUE(first->tryLock());
    // A lock taken by another process of the program would be refused the
    // same way; within one process a second QLockFile fails alike.
    kv::platform::InstanceLock second;
    EXPECT_FALSE(second.tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

TEST(InstanceChannel, IsReachableByTheSameUserOnly)
{
    kvtest::TestHome home;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(kv::platform::peerIsSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(kv::platform::peerIsSameUser(-1));

    kv::platform::InstanceServer server([](const QString &) {});
    ASSERT_TRUE(server.listen());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(kv::platform::instanceSocketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & (S_IRWXG | S_IRWXO), 0u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

struct InstanceFixture : ::testing::Test {
    kvtest::TestHome home;
    kv::platform::InstanceLock lock; // this process plays the running instance
    std::unique_ptr<frmMain> w;

    void SetUp() override
    {
        kv::setPromptService(std::make_unique<kv::ScriptedPromptService>());
        ASSERT_TRUE(lock.tryLock());
        w = std::make_unique<frmMain>();
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        kv::setPromptService(nullptr);
    }
};

TEST_F(InstanceFixture, AStartDuringStartUpHandsNothingOver)
{
    // Start-up has not reached its end: no command is accepted yet.
    EXPECT_FALSE(w->acceptsCommands());
    const auto before = snapshot(home.path());
    EXPECT_EQ(runLaterStart(home, {"-i", "/some/image.cue"}), 0);
    EXPECT_EQ(snapshot(home.path()), before);

    // The end of start-up handles the own (empty) command line and opens the
    // channel; the earlier command is gone for good.
    w->sendCommandLine();
    EXPECT_TRUE(w->acceptsCommands());
    EXPECT_EQ(w->cmdSwitches->text(), kReady);
    kvtest::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(w->i.isEmpty());
}

TEST_F(InstanceFixture, TheCommandReachesTheParserAndTheWindowComesForward)
{
    w->sendCommandLine();
    ASSERT_TRUE(w->acceptsCommands());
    w->setWindowState(Qt::WindowMinimized);

    // A command line longer than a window text buffer, with a quoted path.
    const QString longPath = QStringLiteral("/no/such/") + QString(150, QLatin1Char('x')) + QStringLiteral(".cue");
    EXPECT_EQ(runLaterStart(home, {"-i", longPath}), 0);
    EXPECT_EQ(w->i, "-i " + longPath);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(w->cmdSwitches->text(), kReady);

    // A bare path is taken as "-i" and a real image loads.
    home.writeFile(QStringLiteral("image.cue"), "FILE \"image.bin\" BINARY\n  TRACK 01 MODE1/2352\n");
    home.writeFile(QStringLiteral("image.bin"), QByteArray(2352 * 10, '\0'));
    const QString image = home.path() + QStringLiteral("/image.cue");
    EXPECT_EQ(runLaterStart(home, {image}), 0);
    EXPECT_EQ(w->i, "-i " + image);
    EXPECT_EQ(w->strFilename, image);
    EXPECT_EQ(w->currentMode, "WRITE CD");

    // Without arguments the parser gets an empty command, which does nothing.
    EXPECT_EQ(runLaterStart(home, {}), 0);
    EXPECT_TRUE(w->i.isEmpty());
    EXPECT_EQ(w->strFilename, image);
}

namespace {
// Runs `whileShown` once, inside the first message box, as if the box stood
// open that long.
struct HoldingPrompts : kv::ScriptedPromptService {
    std::function<void()> whileShown;
    int msgBox(const kv::MsgBoxRequest &request) override
    {
        if (auto f = std::move(whileShown)) {
            whileShown = nullptr;
            f();
        }
        return ScriptedPromptService::msgBox(request);
    }
};
} // namespace

TEST_F(InstanceFixture, ACloseSignalEndsALaterStartWaitingOnItsHandOver)
{
    auto owned = std::make_unique<HoldingPrompts>();
    HoldingPrompts *prompts = owned.get();
    kv::setPromptService(std::move(owned));
    home.writeFile(QStringLiteral("image.cue"), "FILE \"image.bin\" BINARY\n  TRACK 01 MODE1/2352\n");
    home.writeFile(QStringLiteral("image.bin"), QByteArray(2352 * 10, '\0'));
    const QString image = home.path() + QStringLiteral("/image.cue");

    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        prompts->asked.clear();
        w = std::make_unique<frmMain>();
        w->show();
        w->enableGUI = true; // a write command writes at once
        w->sendCommandLine();
        std::unique_ptr<kvtest::ProgramProcess> later;
        int exitCode = -2;
        qint64 tookMs = -1;
        prompts->whileShown = [&] {
            // The later start waits for this box to close.
            ASSERT_TRUE(later->running());
            QElapsedTimer clock;
            clock.start();
            ::kill(pid_t(later->pid()), signal);
            exitCode = later->wait(10000);
            tookMs = clock.elapsed();
        };
        later = std::make_unique<kvtest::ProgramProcess>(home, QStringList{"-w", image});
        ASSERT_TRUE(kvtest::waitUntil([&] { return !prompts->asked.isEmpty(); }, 20000));
        EXPECT_EQ(exitCode, 0);
        std::printf("later start ended %lld ms after the signal\n", static_cast<long long>(tookMs));
        EXPECT_EQ(prompts->asked[0].kind, QStringLiteral("msgBox")); // no writer chosen
        EXPECT_EQ(w->cmdSwitches->text(), kReady);
    }

    // The running instance carries on and still takes commands.
    EXPECT_EQ(runLaterStart(home, {"-i", "/some/image.cue"}), 0);
    EXPECT_EQ(w->i, "-i /some/image.cue");
}

TEST_F(InstanceFixture, ABusyInstanceIgnoresHandedOverCommands)
{
    w->sendCommandLine();
    w->enableControls(false, true);
    EXPECT_EQ(runLaterStart(home, {"-i", "/some/image.cue"}), 0);
    EXPECT_TRUE(w->i.isEmpty());
    EXPECT_EQ(w->cmdSwitches->text(), kReady);

    w->enableControls(true, false);
    EXPECT_EQ(runLaterStart(home, {"-i", "/some/image.cue"}), 0);
    EXPECT_EQ(w->i, "-i /some/image.cue");
}

TEST(InstanceProgram, ASecondStartHandsOverAndLeavesTheFirstOnesFilesAlone)
{
    kvtest::TestHome home;
    home.writeFile(QStringLiteral("external/TEMP/output.txt"), "log of the first");
    home.writeFile(QStringLiteral("external/TEMP/command.bat"), "#!/bin/sh\n");
    const QString commandLog = home.path() + QStringLiteral("/commands.log");
    qputenv("KESTROVANE_COMMAND_LOG", commandLog.toUtf8());
    kvtest::ProgramProcess first(home);
    ASSERT_TRUE(kvtest::waitUntil([&] { return lines(commandLog).contains("ready"); }, 20000));
    // The first one writes its settings at exit only: remember the state now.
    home.writeFile(QStringLiteral("kestrovane.ini"), "[User Settings]\r\n");
    const auto before = snapshot(home.path() + QStringLiteral("/external"));
    const QByteArray iniText = home.readFile(QStringLiteral("kestrovane.ini"));

    kvtest::ProgramProcess second(home, {"-i", "/some/image.cue"});
    EXPECT_EQ(second.wait(20000), 0);
    qunsetenv("KESTROVANE_COMMAND_LOG");
    EXPECT_EQ(lines(commandLog), (QStringList{"ready", "command\t-i /some/image.cue"}));
    EXPECT_EQ(home.readFile(QStringLiteral("kestrovane.ini")), iniText);
    EXPECT_EQ(snapshot(home.path() + QStringLiteral("/external")), before);
    EXPECT_TRUE(first.running());
    EXPECT_EQ(first.terminate(), 0);
}
