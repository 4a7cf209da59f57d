// The error report dialog and the error trap of the larger procedures.
#include "common/errortrap.h"
#include "common/frmErrorReport.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Checks how an error becomes a report and what the user's answer does to the running procedure.
// The text functions are tested alone; then a fixture swaps in a scripted prompt service and
// report hooks, so that frmErrorReport can be answered by clicks on its own buttons. ErrorTrap is
// tested on top of that: it runs numbered steps, reports a failure, and goes on or stops by the
// answer. Real termination needs a process of its own, so the last test starts this executable
// again and examines the files it leaves.
TEST(ErrorReportText, DetailsLaidOut)
{
    // The line number is appended only when positive: 12 ends the location with ":12", while 0 and
    // -3 add nothing.
    const struct {
        int number;
        const char *description;
        int line;
        const char *expected;
    } cases[] = {
        {6, "Overflow", 12,
         "Error 6: Overflow\r\nError occurred in: frmMain:scanbus:12\r\n\r\nApp Version: 1.2b\tWindows Version: 5.1.2600"},
        {6, "Overflow", 0,
         "Error 6: Overflow\r\nError occurred in: frmMain:scanbus\r\n\r\nApp Version: 1.2b\tWindows Version: 5.1.2600"},
        {13, "Type mismatch", -3,
         "Error 13: Type mismatch\r\nError occurred in: frmMain:scanbus\r\n\r\nApp Version: 1.2b\tWindows Version: 5.1.2600"},
        {5, "", 1, "Error 5: \r\nError occurred in: frmMain:scanbus:1\r\n\r\nApp Version: 1.2b\tWindows Version: 5.1.2600"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorDetailsText(c.number, QString::fromLatin1(c.description), QStringLiteral("frmMain"),
                                   QStringLiteral("scanbus"), c.line, QStringLiteral("1.2b"),
                                   QStringLiteral("5.1.2600")),
                  QString::fromLatin1(c.expected));

    // The third number becomes a letter, 1 for "a" and 2 for "b", and 0 adds none; an extra text
    // follows after a space.
    EXPECT_EQ(appVersionText(1, 2, 0), QStringLiteral("1.2"));
    EXPECT_EQ(appVersionText(1, 2, 2), QStringLiteral("1.2b"));
    EXPECT_EQ(appVersionText(1, 2, 1, QStringLiteral("RC-07")), QStringLiteral("1.2a RC-07"));
}

// A scripted prompt service, the report's hooks and a fixed label text for
// one test; everything is put back afterwards.
class ErrorReportTest : public ::testing::Test {
protected:
    // Saves each hook or service before a test can change it, since these are shared by the whole
    // process.
    void SetUp() override
    {
        auto owned = std::make_unique<ScriptedPromptService>();
        // The raw pointer is taken before ownership moves to setPromptService, so the tests can
        // still read what was asked.
        service = owned.get();
        previousService = setPromptService(std::move(owned));
        previousHooks = errorReportHooks();
        // Fixed version texts make the expected details independent of the machine.
        errorReportHooks().appVersion = [] { return QStringLiteral("1.2"); };
        errorReportHooks().windowsVersion = [] { return QStringLiteral("6.1.7601"); };
        // The text starts with a space because the dialog puts the program name in front of it.
        dicStrings().insert(QStringLiteral("msgErrorReport"),
                            QStringLiteral(" has encountered an unexpected error.\r\nPlease include the details below in any report."));
        previousTerminate = terminateHook();
    }
    // The form goes first, while the hooks and service it was used with are still in place.
    // Restoring the old service also drops the scripted one, so the service pointer must not be
    // used after this.
    void TearDown() override
    {
        frmErrorReport::unload();
        errorReportHooks() = previousHooks;
        terminateHook() = previousTerminate;
        setPromptService(std::move(previousService));
    }
    // Each report presses the next of these buttons; what the dialog showed is kept.
    void answerWith(QStringList buttons)
    {
        // The lambda is mutable because it uses up its own copy of the list. There must be an
        // entry for every report, as takeFirst needs a non-empty list. Names joined by "+" are
        // clicked in order within one dialog.
        errorReportHooks().runModal = [this, buttons](frmErrorReport &dialog) mutable {
            // Recorded before the clicks, because a click can end the dialog and the form is
            // unloaded after the report.
            shown.append({dialog.txtErrorDetails->toPlainText(), dialog.lblErrorReport->text(),
                          dialog.windowTitle()});
            for (const QString &name : buttons.takeFirst().split(QLatin1Char('+')))
                dialog.findChild<QPushButton *>(name)->click();
        };
    }
    // Counts over the whole log since SetUp, so the expected numbers within a test add up and
    // never start again.
    int soundsPlayed() const
    {
        int n = 0;
        for (const auto &a : service->asked)
            n += a.kind == QLatin1String("playSound") && a.text == QLatin1String("SystemHand");
        return n;
    }

    struct Shown {
        QString details, label, caption;
    };
    // Also keeps growing when answerWith is called again, so an index counts all reports of the
    // test.
    QList<Shown> shown;
    ScriptedPromptService *service = nullptr;
    std::unique_ptr<PromptService> previousService;
    ErrorReportHooks previousHooks;
    std::function<void()> previousTerminate;
};

TEST_F(ErrorReportTest, DialogShowsDetailsCopiesAndAnswers)
{
    answerWith({QStringLiteral("cmdCopy+cmdIgnore"), QStringLiteral("cmdTerminate")});
    // A known old text, so that finding the details later proves that cmdCopy put them there.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));

    // True means the user chose to ignore the error, false to terminate.
    EXPECT_TRUE(frmErrorReport::ErrorReport(ProgramError(errOverflow), QStringLiteral("frmMain"),
                                            QStringLiteral("scanbus"), 12));
    EXPECT_FALSE(frmErrorReport::isLoaded());
    const QString details = QStringLiteral(
        "Error 6: Overflow\r\nError occurred in: frmMain:scanbus:12\r\n\r\nApp Version: 1.2\tWindows Version: 6.1.7601");
    ASSERT_EQ(shown.size(), 1);
    // QPlainTextEdit returns bare "\n" line ends, so they are turned back into "\r\n" before
    // comparing. The clipboard text needs no such step.
    EXPECT_EQ(shown[0].details.replace(QLatin1Char('\n'), QLatin1String("\r\n")), details);
    EXPECT_EQ(shown[0].label, QStringLiteral("kestrovane has encountered an unexpected error.\r\n"
                                             "Please include the details below in any report."));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Error Report"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), details); // kept after the dialog closed

    EXPECT_FALSE(frmErrorReport::ErrorReport(ProgramError(errFileNotFound), QStringLiteral("frmDeviceInfo"),
                                             QStringLiteral("Tabstrip1_Click"), 0));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].details.startsWith(
        QStringLiteral("Error 53: File not found\nError occurred in: frmDeviceInfo:Tabstrip1_Click\n\n")));
    EXPECT_EQ(soundsPlayed(), 2); // every fresh load

    // Loaded beforehand (as the language template writer does): that load
    // plays the sound, the report that follows plays none.
    frmErrorReport &loaded = frmErrorReport::load();
    for (const char *name : {"Picture1", "lblErrorReport", "txtErrorDetails", "cmdCopy", "cmdIgnore", "cmdTerminate"})
        EXPECT_NE(loaded.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(soundsPlayed(), 3);
    answerWith({QStringLiteral("cmdIgnore")});
    EXPECT_TRUE(frmErrorReport::ErrorReport(ProgramError(errOverflow), QStringLiteral("frmMain"),
                                            QStringLiteral("Form_Load"), 3));
    EXPECT_EQ(soundsPlayed(), 3);
}

TEST_F(ErrorReportTest, RealDialogEndsOnlyByItsButtons)
{
    // Without this hook the report runs its real modal dialog.
    errorReportHooks().runModal = nullptr;
    bool openAfterEscape = false, openAfterClose = false;
    // Has to be queued first: ErrorReport doesn't return until a button is clicked, and the timer
    // fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("frmErrorReport"));
        // Escape and close() would normally end a QDialog. The visibility after each is stored and
        // checked once the report has returned.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
        openAfterEscape = dialog->isVisible();
        dialog->close();
        openAfterClose = dialog->isVisible();
        dialog->findChild<QPushButton *>(QStringLiteral("cmdIgnore"))->click();
    });
    EXPECT_TRUE(frmErrorReport::ErrorReport(ProgramError(errOverflow), QStringLiteral("frmMain"),
                                            QStringLiteral("scanbus"), 12));
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
}

TEST_F(ErrorReportTest, TrapReportsStepAndGoesOnAfterIgnore)
{
    answerWith({QStringLiteral("cmdIgnore"), QStringLiteral("cmdIgnore")});
    int a = 0, b = 0, c = 0;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("scanbus"));
    EXPECT_TRUE(trap.step(11, [&] { a = 1; }));
    // The throw leaves the step before the assignment, so b stays 0. The step returns false, but
    // after cmdIgnore the following steps still run.
    EXPECT_FALSE(trap.step(12, [&] {
        throw ProgramError(errOverflow);
        b = 1;
    }));
    // A standard exception is translated too: out_of_range is reported as error 9, like a
    // program's own subscript error.
    EXPECT_FALSE(trap.step(13, [&] { throw std::out_of_range("index"); }));
    EXPECT_TRUE(trap.step(14, [&] { c = 1; }));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0); // the failing statement produced nothing
    EXPECT_EQ(c, 1);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].details.startsWith(QStringLiteral("Error 6: Overflow\nError occurred in: frmMain:scanbus:12\n")));
    EXPECT_TRUE(shown[1].details.startsWith(
        QStringLiteral("Error 9: Subscript out of range\nError occurred in: frmMain:scanbus:13\n")));
    // The successful step 14 does not clear the error of step 13.
    EXPECT_EQ(trap.lastError(), errSubscript);

    // An expected error passes without a report.
    ErrorTrap quiet(QStringLiteral("frmMain"), QStringLiteral("getDrivers"));
    // A passed error still makes its step return false, but no dialog appears, so the count of
    // reports stays at 2.
    quiet.passError(errFileNotFound);
    EXPECT_FALSE(quiet.step(1, [] { throw ProgramError(errFileNotFound); }));
    EXPECT_TRUE(quiet.step(2, [] {}));
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(ErrorReportTest, TrapStopsAtTerminate)
{
    answerWith({QStringLiteral("cmdTerminate")});
    int terminated = 0;
    // A counter in place of the real hook lets the test outlive the termination. Since the hook
    // returns here, the trap itself has to skip the later steps.
    terminateHook() = [&] { ++terminated; };
    bool after = false;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("Form_Load"));
    trap.step(1, [] { throw ProgramError(errTypeMismatch); });
    trap.step(2, [&] { after = true; });
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(after);
}

// The child half of the test below: run only when asked for by it.
const char *const kChildEnv = "KV_ERRORREPORT_TERMINATE_CHILD";

TEST_F(ErrorReportTest, DISABLED_TerminateChild)
{
    // The variable both marks the run as the child's and names the folder for its marker files.
    const QString marks = qEnvironmentVariable(kChildEnv);
    if (marks.isEmpty())
        GTEST_SKIP() << "runs as the child of TerminateEndsProcessAtOnce";
    // Opening for writing is enough to create the file; its name tells the parent which code was
    // reached.
    const auto mark = [marks](const char *name) {
        QFile f(marks + QLatin1Char('/') + QLatin1String(name));
        (void)f.open(QIODevice::WriteOnly);
    };
    // std::atexit takes a plain function pointer, so its lambda can't capture the path and reads
    // it from a static.
    static QString atExitMarks;
    atExitMarks = marks;
    std::atexit([] {
        QFile f(atExitMarks + QStringLiteral("/atexit"));
        (void)f.open(QIODevice::WriteOnly);
    });
    // Leaves a marker if the stack is unwound or the test returns normally.
    struct OnUnwind {
        std::function<void()> run;
        ~OnUnwind() { run(); }
    } unwind{[&] { mark("cleanup"); }};

    terminateHook() = previousTerminate; // the real one
    answerWith({QStringLiteral("cmdTerminate")});
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("scanbus"));
    trap.step(1, [&] { mark("step1"); });
    // The process must end inside this step, so neither the statements below nor the destructor
    // and exit handler above may leave a marker.
    trap.step(2, [] { throw ProgramError(errOverflow); });
    trap.step(3, [&] { mark("step3"); });
    mark("after");
}

TEST(ErrorReportTerminate, TerminateEndsProcessAtOnce)
{
    kvtest::TestHome home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same folder serves as marker folder and program home, so a file written to its top level
    // on the way out would also show up in the listing.
    env.insert(QString::fromLatin1(kChildEnv), home.path());
    env.insert(QStringLiteral("KESTROVANE_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // Runs this same executable with a filter for the one child test; the second flag is needed
    // because gtest skips DISABLED_ tests otherwise.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ErrorReportTest.DISABLED_TerminateChild"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // gtest also exits with 1 when a test fails, so this code alone proves little; the list of
    // files below settles it.
    EXPECT_EQ(child.exitCode(), 1);
    const QStringList left = QDir(home.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("step1")}); // no settings, no clean-up, nothing after
}

} // namespace
