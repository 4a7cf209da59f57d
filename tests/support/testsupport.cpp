/*
 * Backs the tests with real files and real child processes. A TestHome makes a temporary program
 * folder and points the running process at it; fake tools, scenario files and logs under external/
 * then steer and record what the program does, and a ProgramProcess runs the built program against
 * the same folder. The other helpers run external tools synchronously, and the fixture maker
 * builds on them to cache generated files between runs. WindowManagerDisplay starts a private X
 * server and window manager, on which the test binary can run itself again. Failures mostly come
 * back as -1 or an empty value, so callers must check the result.
 */
#include "support/testsupport.h"

#include "common/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <cstdio>
#include <gtest/gtest.h>

namespace kvtest {

// The timer is a member, so destroying the watchdog in time disarms it. It needs a running event
// loop to fire, which a modal dialog's own loop provides.
DialogWatchdog::DialogWatchdog(std::function<void()> close, int ms)
{
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [close = std::move(close)] {
        // ADD_FAILURE records the failure without leaving the function, so close() still runs and
        // the blocked test can go on to its end.
        ADD_FAILURE() << "the dialog did not close";
        close();
    });
    timer.start(ms);
}

QString fakeToolScript()
{
    return QStringLiteral(KV_FAKES_DIR "/fake_tool.sh");
}

QString programBinary()
{
    return QStringLiteral(KV_BINARY);
}

struct ProgramProcess::Impl {
    QProcess process;
    // Kept as a path of its own because prompts() reads the log afresh on each call; the home's
    // folder must still exist then.
    QString promptLog;
};

// Starts the program at once and returns when it has started or the wait for that has failed. The
// child gets a copy of this process's environment with the test's entries on top, so the test's
// own environment stays unchanged.
ProgramProcess::ProgramProcess(const TestHome &home, const QStringList &arguments, const QStringList &answers,
                               const QStringList &environment)
    : d(new Impl)
{
    d->promptLog = home.path() + QStringLiteral("/prompts.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTROVANE_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KESTROVANE_PROMPT_LOG"), d->promptLog);
    env.insert(QStringLiteral("KESTROVANE_PROMPT_ANSWERS"), answers.join(QLatin1Char(',')));
    // These entries go in last, so a test can replace the values set above. The name ends at the
    // first '=' and the rest is the value: "A=b=c" sets A to "b=c".
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    d->process.setProcessEnvironment(env);
    d->process.setProcessChannelMode(QProcess::MergedChannels);
    d->process.start(programBinary(), arguments);
    d->process.waitForStarted();
}

// A program still running is killed outright, without the chance to shut down that terminate()
// gives, so a failed test leaves no child behind.
ProgramProcess::~ProgramProcess()
{
    if (d->process.state() != QProcess::NotRunning) {
        d->process.kill();
        d->process.waitForFinished(5000);
    }
    delete d;
}

qint64 ProgramProcess::pid() const
{
    return d->process.processId();
}

bool ProgramProcess::running() const
{
    return d->process.state() != QProcess::NotRunning;
}

// A timeout leaves the program running, so the call can be repeated. A program ended by a signal
// also gives -1, since its exit status is not NormalExit.
int ProgramProcess::wait(int timeoutMs)
{
    // An ended process has nothing to wait for (waitForFinished says false).
    if (d->process.state() != QProcess::NotRunning && !d->process.waitForFinished(timeoutMs))
        return -1;
    return d->process.exitStatus() == QProcess::NormalExit ? d->process.exitCode() : -1;
}

int ProgramProcess::terminate(int timeoutMs)
{
    // An ended process has processId() 0, and kill() with pid 0 would signal the test's own
    // process group; hence the state check before the signal.
    if (d->process.state() == QProcess::NotRunning)
        return d->process.exitStatus() == QProcess::NormalExit ? d->process.exitCode() : -1;
    ::kill(pid_t(d->process.processId()), SIGTERM);
    // A program that handles SIGTERM and exits normally yields its exit code; one that the signal
    // itself ends yields -1.
    return wait(timeoutMs);
}

void ProgramProcess::sendTerminate()
{
    if (d->process.state() != QProcess::NotRunning)
        ::kill(pid_t(d->process.processId()), SIGTERM);
}

// Takes what has arrived so far, standard output and error merged, without waiting. The bytes are
// consumed: a second call returns only what came in between.
QByteArray ProgramProcess::output()
{
    return d->process.readAll();
}

namespace {
// The lines of a text file written with LF ends; none when it is missing.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The final LF leaves an empty piece after it: "a\nb\n" splits into "a", "b" and "". Only that
    // one piece is dropped, so blank lines inside the log survive, and an empty file gives no
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

QStringList ProgramProcess::prompts() const
{
    return fileLines(d->promptLog);
}

// The condition is tested before the clock, so it is checked at least once, and one that already
// holds returns true without processing events.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns early when nothing is pending; the short sleep keeps the loop from
        // using a full core meanwhile.
        QThread::msleep(5);
    }
    return true;
}

// Catches kv::ProgramError alone; an exception of another type passes through to the caller.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const kv::ProgramError &e) {
        return e.number();
    }
    return 0;
}

QByteArray settingsGolden(const QString &name)
{
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/settings/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets a golden file be compared byte for byte with a written one. For "\r\nVersion=1\r\n" in the
// golden text and "\r\nVersion=23\r\n" in the written one, g is 0 and gEnd 11, and those 11 bytes
// become "\r\nVersion=23"; the closing CRLF stays.
QByteArray withRunValues(QByteArray text, const QByteArray &written)
{
    for (const QByteArray &key : {QByteArray("Version="), QByteArray("Startup Position=")}) {
        // The leading CRLF ties the key to the start of a line, so a longer key that ends in the
        // same letters does not match. Both positions are looked up anew for each key, as the
        // previous replacement may have shifted the text.
        const qsizetype at = written.indexOf("\r\n" + key);
        const qsizetype g = text.indexOf("\r\n" + key);
        // A key absent from either side leaves the golden text as it is, so the comparison still
        // shows the difference.
        if (at < 0 || g < 0)
            continue;
        // The search starts past the CRLF found at `at`; from `at` itself it would find that same
        // one.
        const qsizetype end = written.indexOf("\r\n", at + 2);
        const qsizetype gEnd = text.indexOf("\r\n", g + 2);
        text.replace(g, gEnd - g, written.mid(at, end - at));
    }
    return text;
}

TestHome::TestHome()
{
    // mkpath makes external/ on the way to external/TEMP.
    QDir(m_dir.path()).mkpath(QStringLiteral("external/TEMP"));
    kv::platform::setProgramFolderOverride(m_dir.path());
}

// The temporary folder is put in front because QTemporaryDir takes a bare template as relative to
// the current folder.
TestHome::TestHome(const QString &nameTemplate)
    : m_dir(QDir::tempPath() + QLatin1Char('/') + nameTemplate)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("external/TEMP"));
    kv::platform::setProgramFolderOverride(m_dir.path());
}

TestHome::~TestHome()
{
    // Runs before m_dir removes the folder, as members are destroyed after the destructor's body.
    kv::platform::setProgramFolderOverride(QString());
}

// The fake is a symbolic link to the one script in the source tree, so do not write through the
// returned path.
QString TestHome::installFake(const QString &name)
{
    const QString target = external() + QLatin1Char('/') + name;
    // QFile::link does not overwrite, so an earlier entry of that name goes first. Removing a link
    // leaves the script it points to alone.
    QFile::remove(target);
    QFile::link(fakeToolScript(), target);
    QDir(external()).mkpath(name + QStringLiteral(".scenario"));
    return target;
}

// Makes the scenario folder itself, so it works before or after installFake. A file of the same
// name is replaced, which lets a test change a tool's answer between two runs.
void TestHome::scenario(const QString &tool, const QString &file, const QByteArray &content)
{
    const QString dir = external() + QLatin1Char('/') + tool + QStringLiteral(".scenario");
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QStringList TestHome::fakeLog() const
{
    return fileLines(external() + QStringLiteral("/fake.log"));
}

void TestHome::clearFakeLog()
{
    QFile::remove(external() + QStringLiteral("/fake.log"));
}

// A missing file and an empty one both give an empty result.
QByteArray TestHome::readFile(const QString &relative) const
{
    QFile f(m_dir.path() + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestHome::writeFile(const QString &relative, const QByteArray &content)
{
    const QString full = m_dir.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace kvtest

namespace kvtest {

QString findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

bool toolsRequired()
{
    // The value must be exactly "true"; CI=1 does not count.
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// Blocks until the program ends or the time is up. *output is filled once the program has ended,
// even after a crash, but is left untouched when the start fails or the time runs out.
int runProgram(const QString &program, const QStringList &arguments, QByteArray *output,
               const QString &workingFolder, const QByteArray &input, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return -1;
    if (!input.isEmpty())
        p.write(input);
    // Gives the program end of file after the input. Without it, a tool that reads standard input
    // to its end would wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString fixtureFolder(const QString &name)
{
    const QString path = QStringLiteral(KV_FIXTURES_DIR "/") + name;
    QDir().mkpath(path);
    return path;
}

// Fills the gaps in a 44-byte header, then appends the samples. One second is 44100 * 4 = 176400
// data bytes, so the RIFF size is 176436 (the file less its first 8 bytes) and the file 176444
// bytes long. The sizes are 32-bit, which holds up to 24347 seconds.
QByteArray silentWav(int seconds)
{
    const quint32 data = quint32(seconds) * 44100 * 4;
    QByteArray wav = "RIFF____WAVEfmt ____________________data____";
    qToLittleEndian<quint32>(36 + data, wav.data() + 4);
    qToLittleEndian<quint32>(16, wav.data() + 16);
    qToLittleEndian<quint16>(1, wav.data() + 20);
    qToLittleEndian<quint16>(2, wav.data() + 22);
    qToLittleEndian<quint32>(44100, wav.data() + 24);
    qToLittleEndian<quint32>(44100 * 4, wav.data() + 28);
    qToLittleEndian<quint16>(4, wav.data() + 32);
    qToLittleEndian<quint16>(16, wav.data() + 34);
    qToLittleEndian<quint32>(data, wav.data() + 40);
    return wav + QByteArray(qsizetype(data), '\0');
}

QString makeFixture(const QString &folder, const QString &fileName, const QList<ToolStep> &steps)
{
    const QString dir = fixtureFolder(folder);
    const QString target = dir + QLatin1Char('/') + fileName;
    QString recipe;
    // The recipe keeps "%out" unreplaced, so it is the same in each process. Only tool names and
    // arguments enter it: a change inside a file that a step reads does not remake the fixture.
    for (const ToolStep &step : steps)
        recipe += step.tool + QLatin1Char(' ') + step.arguments.join(QLatin1Char(' ')) + QLatin1Char('\n');
    QFile stamp(target + QStringLiteral(".steps"));
    if (QFileInfo(target).isFile() && stamp.open(QIODevice::ReadOnly) && stamp.readAll() == recipe.toUtf8())
        return target;
    stamp.close();

    static int counter = 0;
    // The process id separates test binaries running side by side, the counter separates calls
    // within one. The file name comes last to keep the extension, and the same folder lets the
    // rename below replace the target in one step.
    const QString temp = dir + QStringLiteral("/.tmp-%1-%2-").arg(QCoreApplication::applicationPid()).arg(++counter) +
                         fileName;
    for (const ToolStep &step : steps) {
        const QString tool = findTool(step.tool);
        QStringList args = step.arguments;
        for (QString &a : args)
            a.replace(QStringLiteral("%out"), temp);
        QByteArray out;
        // Steps run inside the fixture folder, so relative arguments name files there.
        if (tool.isEmpty() || runProgram(tool, args, &out, dir) != 0) {
            fprintf(stderr, "fixture %s: %s failed\n%s\n", qPrintable(fileName), qPrintable(step.tool),
                    out.constData());
            QFile::remove(temp);
            return QString();
        }
    }
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return QString();
    // The stamp follows the rename. Written earlier, it could pass off an older fixture as made by
    // the new steps if the run stopped in between.
    QSaveFile saved(stamp.fileName());
    if (saved.open(QIODevice::WriteOnly)) {
        saved.write(recipe.toUtf8());
        saved.commit();
    }
    return target;
}

QString toolAnswer(const QString &tool, const QStringList &arguments)
{
    const QString program = findTool(tool);
    if (program.isEmpty())
        return QString();
    QProcess p;
    // Keeps warnings on standard error out of the answer.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A seed is named after the source file, so a later file of the same name replaces it. An
// unreadable source adds nothing.
void addFuzzSeed(const QString &target, const QString &path)
{
    const QString dir = fixtureFolder(QStringLiteral("fuzz/") + target);
    const QString copy = dir + QLatin1Char('/') + QFileInfo(path).fileName();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // The fuzzers read at most 64 KiB: a longer file keeps its start and its
    // end, where the headers and tags are.
    QByteArray bytes = in.readAll();
    // A file of 100000 bytes becomes its first 32768 and last 32768 bytes, 65536 together.
    if (bytes.size() > 65536)
        bytes = bytes.left(32768) + bytes.right(32768);
    QSaveFile out(copy);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(bytes);
        out.commit();
    }
}

} // namespace kvtest

namespace kvtest {

struct WindowManagerDisplay::Impl {
    QProcess server;
    QProcess manager;
};

namespace {
// True once a window manager has announced itself on `display`.
bool windowManagerRunning(const QString &display)
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!xprop.waitForFinished(5000))
        return false;
    // The exit code alone is not enough, as xprop can succeed while reporting that the property is
    // not there; "window id" shows that it names a window.
    return xprop.exitCode() == 0 && xprop.readAllStandardOutput().contains("window id");
}
} // namespace

// Starts the server, learns its display number, then starts the manager there. Each early return
// sets m_error and leaves m_display empty, which callers test; whatever did start is stopped by
// the destructor.
WindowManagerDisplay::WindowManagerDisplay() : d(new Impl)
{
    for (const char *tool : {"Xvfb", "openbox", "xprop"}) {
        if (findTool(QString::fromLatin1(tool)).isEmpty()) {
            m_error = QStringLiteral("missing tool %1").arg(QString::fromLatin1(tool));
            return;
        }
    }
    // The server picks a free display and writes its number to stdout.
    d->server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")});
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // The number may arrive in pieces, so reading goes on until its line end: "99\n" gives ":99".
    // The slices of 500 ms let the loop notice a server that has exited.
    while (!number.contains('\n') && clock.elapsed() < 20000 && d->server.state() != QProcess::NotRunning) {
        d->server.waitForReadyRead(500);
        number += d->server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = QStringLiteral("Xvfb did not start");
        return;
    }
    const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    d->manager.setProcessEnvironment(env);
    d->manager.setProcessChannelMode(QProcess::MergedChannels);
    d->manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A started openbox may not manage windows yet, so this polls until it has announced itself.
    // The clock still counts from the server's start: both share the 20 seconds.
    while (clock.elapsed() < 20000 && d->manager.state() != QProcess::NotRunning) {
        if (windowManagerRunning(display)) {
            m_display = display;
            return;
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(d->manager.readAll());
}

WindowManagerDisplay::~WindowManagerDisplay()
{
    // The manager goes first, while the server it is connected to still runs. Each gets 5 seconds
    // to end by itself before it is killed.
    for (QProcess *p : {&d->manager, &d->server}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    delete d;
}

int WindowManagerDisplay::runTests(const QString &gtestFilter, QByteArray *output) const
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // The platform must be replaced here: the test main sets "offscreen" in this process when none
    // is given, and the child would inherit it.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    if (!child.waitForFinished(240000)) {
        // After the kill the exit status is no longer normal, so a timeout returns -1, with the
        // output up to that point still handed over.
        child.kill();
        child.waitForFinished(5000);
    }
    if (output)
        *output = child.readAll();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

} // namespace kvtest
