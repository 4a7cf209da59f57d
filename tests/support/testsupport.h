#pragma once
// Shared pieces of the test suites: a fresh program folder with fake tools.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include "platform/prompt.h"

#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace kvtest {

// A program folder of its own, with external/ and external/TEMP, used as the
// program folder while the object lives (and as KESTROVANE_HOME for a child).
class TestHome {
public:
    TestHome();
    // A folder named after `nameTemplate` (its XXXXXX made unique) in the
    // temporary folder, for names that must hold blanks or shell characters.
    explicit TestHome(const QString &nameTemplate);
    ~TestHome();
    QString path() const { return m_dir.path(); }
    QString external() const { return m_dir.path() + QStringLiteral("/external"); }

    // Puts the fake tool under `name` into external/; returns its path.
    QString installFake(const QString &name);
    // Writes external/<tool>.scenario/<file> (for example "scanbus.out").
    void scenario(const QString &tool, const QString &file, const QByteArray &content);
    // The argument lines the fakes logged, in order.
    QStringList fakeLog() const;
    void clearFakeLog();
    QByteArray readFile(const QString &relative) const;
    void writeFile(const QString &relative, const QByteArray &content);

private:
    QTemporaryDir m_dir;
};

// The built program started on a TestHome, unattended: message boxes are
// answered by the scripted prompt service and logged to <home>/prompts.log.
class ProgramProcess {
public:
    // `environment`: further "NAME=value" entries for the program.
    explicit ProgramProcess(const TestHome &home, const QStringList &arguments = {},
                            const QStringList &answers = {}, const QStringList &environment = {});
    ~ProgramProcess();
    qint64 pid() const;
    // Sends SIGTERM and waits for the end; returns the exit code (-1: none).
    int terminate(int timeoutMs = 15000);
    // Sends SIGTERM and returns at once.
    void sendTerminate();
    // Waits for the end; returns the exit code (-1: still running or crashed).
    int wait(int timeoutMs);
    bool running() const;
    QByteArray output();
    QStringList prompts() const;

private:
    struct Impl;
    Impl *d;
};

// Waits, keeping the event loop turning, until `done` holds or the time is up.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// Fails the test and closes a dialog (`close`) when it is still open after
// `ms`, so a dialog that waits for ever ends the test.
struct DialogWatchdog {
    QTimer timer;
    explicit DialogWatchdog(std::function<void()> close, int ms = 30000);
};

// Installs a prompt service for one test and puts the previous one back.
template <class Service>
struct UseService {
    Service *service;
    std::unique_ptr<kv::PromptService> previous;
    UseService()
    {
        auto owned = std::make_unique<Service>();
        service = owned.get();
        previous = kv::setPromptService(std::move(owned));
    }
    ~UseService() { kv::setPromptService(std::move(previous)); }
};

// The number of the program error `f` raises, 0 when it raises none.
int errorOf(const std::function<void()> &f);

// A golden settings file from tests/data/settings ("" when missing).
QByteArray settingsGolden(const QString &name);
// `text` with the lines that depend on the run (the version and the window
// position) taken from `written`.
QByteArray withRunValues(QByteArray text, const QByteArray &written);

// Path of the fake tool script in the source tree.
QString fakeToolScript();
// Path of the built program.
QString programBinary();

} // namespace kvtest

namespace kvtest {

// A real Debian tool the test needs, found on PATH; "" when it is missing.
QString findTool(const QString &name);
// True when the suite runs under CI (CI=true): a missing tool then fails.
bool toolsRequired();
// Runs a program to its end (no shell); returns its exit code (-1 when it
// could not start or crashed). Standard output and error go to *output
// when given, merged; `input` is written to its standard input.
int runProgram(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
               const QString &workingFolder = QString(), const QByteArray &input = QByteArray(),
               int timeoutMs = 120000);
// A folder for generated fixtures inside the build tree, made on first use
// (KV_FIXTURES_DIR/<name>).
QString fixtureFolder(const QString &name);

// One step of making a fixture: a real tool found on PATH and its arguments,
// in which "%out" stands for the fixture file being made.
struct ToolStep {
    QString tool;
    QStringList arguments;
};
// Makes the fixture `fileName` in fixtureFolder(folder) by running the steps
// in order on a private temporary name with the same extension, then moves it
// into place, so tests running side by side never see half a file. A fixture
// made earlier by the same steps is kept. Returns its full path; "" when a
// tool is missing or fails (its output then goes to stderr).
QString makeFixture(const QString &folder, const QString &fileName, const QList<ToolStep> &steps);
// The standard output of a real tool run to its end, trimmed ("" when the
// tool is missing or fails).
QString toolAnswer(const QString &tool, const QStringList &arguments);
// A WAV file of `seconds` of silence, 44.1 kHz 16-bit stereo (cdrdao warns of
// tracks shorter than 4 seconds).
QByteArray silentWav(int seconds);
// Copies a file into the generated seeds of a fuzz target
// (build/fixtures/fuzz/<target>/, which scripts/fuzz.sh adds to the corpus).
void addFuzzSeed(const QString &target, const QString &path);

} // namespace kvtest

// Binds `var` to the path of a real tool, or skips the test when it is
// missing (fails it under CI=true).
#define KV_REQUIRE_TOOL(var, name)                                                                       \
    const QString var = ::kvtest::findTool(QStringLiteral(name));                                          \
    if (var.isEmpty()) {                                                                                  \
        if (::kvtest::toolsRequired())                                                                    \
            FAIL() << "missing tool " << name;                                                            \
        else                                                                                              \
            GTEST_SKIP() << "missing tool " << name;                                                      \
    }

namespace kvtest {

// An X server of the test's own (Xvfb) with a window manager (openbox) on it,
// for what only real window frames show. Both live as long as the object.
class WindowManagerDisplay {
public:
    WindowManagerDisplay();
    ~WindowManagerDisplay();
    WindowManagerDisplay(const WindowManagerDisplay &) = delete;
    WindowManagerDisplay &operator=(const WindowManagerDisplay &) = delete;
    // ":<n>" once the server and the window manager are up; "" otherwise,
    // with the reason in error().
    QString display() const { return m_display; }
    QString error() const { return m_error; }
    // Runs this test binary again on the display (platform xcb) with only the
    // tests `gtestFilter` names; returns its exit code, its output in *output.
    int runTests(const QString &gtestFilter, QByteArray *output) const;

private:
    struct Impl;
    Impl *d;
    QString m_display;
    QString m_error;
};

} // namespace kvtest

// Binds `var` to a running WindowManagerDisplay, or skips the test when Xvfb
// or openbox is missing (fails it under CI=true).
#define KV_REQUIRE_WINDOW_MANAGER(var)                                                                   \
    ::kvtest::WindowManagerDisplay var;                                                                   \
    if (var.display().isEmpty()) {                                                                        \
        if (::kvtest::toolsRequired())                                                                    \
            FAIL() << var.error().toStdString();                                                          \
        else                                                                                              \
            GTEST_SKIP() << var.error().toStdString();                                                    \
    }
