/*
 * Checks the path from a command line to the lines a tool prints. LineSplitter cuts text that
 * arrives in pieces, splitCommandLine() breaks a command into arguments, and DOSOutputs starts the
 * tool and reports its output through signals while events keep running. Most tests go through
 * run(), which collects these signals; those that act from inside a handler or pass an argument
 * list use DOSOutputs directly. The tools are real ones such as sh, printf and sleep, so the tests
 * need a Unix system, and the kill test needs /proc.
 */
#include "common/errors.h"
#include "runner/DOSOutputs.h"
#include "common/functions.h"
#include "runner/commandline.h"
#include "runner/linesplitter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>

using kv::DOSOutputs;

namespace {

// Holds what one run gave: lines has the lines as signalled, nulls counts the nullOutputs signals,
// and total is the collected text, with CR LF before each line.
struct RunResult {
    bool ok = false;
    QStringList lines;
    int nulls = 0;
    QString total;
};

RunResult run(const QString &commandLine, const QString &dir = QString(), bool out = true, bool err = true)
{
    DOSOutputs dos;
    RunResult r;
    // The handlers are connected before the start because ExecuteCommand() returns only when the
    // run is over, and by then the signals have been sent.
    QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, [&](const QString &l) { r.lines << l; });
    QObject::connect(&dos, &DOSOutputs::nullOutputs, [&] { ++r.nulls; });
    r.ok = dos.ExecuteCommand(commandLine, 256, 1, dir, out, err, true);
    r.total = dos.totalOutput();
    return r;
}

QStringList split(const QList<QString> &chunks)
{
    kv::LineSplitter s;
    QStringList lines;
    for (const QString &c : chunks)
        s.feed(c, [&](QString l) { lines << l; });
    // finish() hands out a last line that has no line end; without it "tail" would be lost.
    s.finish([&](QString l) { lines << l; });
    return lines;
}

} // namespace

TEST(LineSplitter, LinesDoNotDependOnChunking)
{
    struct Case { QList<QString> chunks; QStringList lines; };
    // A CR at the end of a chunk may be half of a CR LF, so "a\r" followed by "\nb" must not give
    // an empty line between a and b. An empty chunk gives no line, while a lone line end gives one
    // empty line.
    const QList<Case> cases = {
        {{"abc", "def\n"}, {"abcdef"}},
        {{"a\rb\r\n"}, {"a", "b"}},
        {{"a\r", "\nb\r\n"}, {"a", "b"}},          // CR LF split across two reads
        {{"a", "\r", "\n", "b"}, {"a", "b"}},
        {{"x\r\n\r\n"}, {"x", ""}},
        {{"x\r\n", "\r\n"}, {"x", ""}},            // a read holding only a line end
        {{"1\r2\r3\r"}, {"1", "2", "3"}},          // progress updates behind lone CRs
        {{"a\n\nb"}, {"a", "", "b"}},
        {{"tail"}, {"tail"}},                      // unterminated last line, once
        {{"\r\n"}, {""}},
        {{""}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(split(c.chunks), c.lines) << c.chunks.join("|").toStdString();
    // Every split of one text gives the same lines.
    const QString text = "one\r\ntwo\rthree\n\r\nfour";
    const QStringList whole = split({text});
    for (int i = 0; i <= text.size(); ++i)
        EXPECT_EQ(split({text.left(i), text.mid(i)}), whole) << i;
}

TEST(CommandLine, SplitsByBlanksAndQuotes)
{
    EXPECT_EQ(kv::splitCommandLine("a  b\tc").arguments, QStringList({"a", "b", "c"}));
    EXPECT_EQ(kv::splitCommandLine("\"/x y/tool\" \"p q\" r").arguments, QStringList({"/x y/tool", "p q", "r"}));
    // Quotes may open in the middle of an argument and the parts are joined, so a"b c"d is one
    // argument. A pair of quotes standing alone is an empty argument and is not dropped.
    EXPECT_EQ(kv::splitCommandLine("t a\"b c\"d \"\"").arguments, QStringList({"t", "ab cd", ""}));
    EXPECT_FALSE(kv::splitCommandLine("t \"open").error.isEmpty());
    // Inside quotes "" is one quote of the argument, so quote() round-trips.
    EXPECT_EQ(kv::splitCommandLine("t \"a\"\"b\" \"\"\"\"\"\" \"x\"\"\"").arguments,
              QStringList({"t", "a\"b", "\"\"", "x\""}));
    for (const QString &text : {QStringLiteral("a\" --eject \"b"), QStringLiteral("\""), QStringLiteral("\"\" x"),
                                QStringLiteral(" $(touch x) `y` 'z' \\")})
        EXPECT_EQ(kv::splitCommandLine("p " + kv::quote(text)).arguments, QStringList({"p", text}));
    // After the a, the two quotes count as one quote character, so the argument is still open at
    // the end and the line is refused. A line of blanks is refused as well, since it names no
    // program.
    EXPECT_FALSE(kv::splitCommandLine("t \"a\"\"").error.isEmpty());
    EXPECT_FALSE(kv::splitCommandLine("   ").error.isEmpty());
}

TEST(DOSOutputs, DeliversLinesAndTotalOutput)
{
    // printf itself turns the escapes into CR and LF. The lone CR ends a line like any other line
    // end, and the total puts CR LF in front of each line whatever the tool wrote, with none at
    // the end.
    const RunResult r = run("printf \"a\\rb\\r\\n\"");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lines, QStringList({"a", "b"}));
    EXPECT_EQ(r.total, QString("\r\na\r\nb"));

    const RunResult tail = run("printf \"x\\ny\"");
    EXPECT_EQ(tail.lines, QStringList({"x", "y"}));
    EXPECT_EQ(tail.total, QString("\r\nx\r\ny"));
}

TEST(DOSOutputs, FailuresAndRefusals)
{
    // An exit code other than 0 makes the result false, but the lines of both streams are still
    // delivered.
    const RunResult failed = run("sh -c \"echo one; echo two >&2; exit 1\"");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.lines, QStringList({"one", "two"}));

    const RunResult missing = run("/nonexistent/tool --x");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.lines.isEmpty());
    EXPECT_TRUE(missing.total.isEmpty());

    const RunResult empty = run("");
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.lines.isEmpty());

    const RunResult unmatched = run("echo \"half");
    EXPECT_FALSE(unmatched.ok);
    EXPECT_TRUE(unmatched.lines.isEmpty());

    DOSOutputs dos;
    // Asking for neither stream is treated differently from a command that cannot run: it raises a
    // ProgramError with number 5 instead of returning false.
    try {
        dos.ExecuteCommand("echo x", 256, 1, QString(), false, false, true);
        FAIL() << "no error raised";
    } catch (const kv::ProgramError &e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST(DOSOutputs, StreamsChosenSeparately)
{
    EXPECT_EQ(run("sh -c \"echo out; echo err >&2\"", {}, true, false).lines, QStringList({"out"}));
    EXPECT_EQ(run("sh -c \"echo out; echo err >&2\"", {}, false, true).lines, QStringList({"err"}));
}

TEST(DOSOutputs, ChildHasEmptyStandardInput)
{
    // cat ends at once only because its input is already at the end; with an open input it would
    // wait and the run would not finish.
    const RunResult r = run("sh -c \"cat; echo done\"");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lines, QStringList({"done"}));
}

TEST(DOSOutputs, EventLoopTurnsDuringRun)
{
    bool fired = false;
    // The timer can fire only if events are handled while the tool sleeps, since nothing else in
    // the test runs a loop. The silent tool must also cause at least one nullOutputs.
    QTimer::singleShot(50, [&] { fired = true; });
    const RunResult r = run("sleep 0.4");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(fired);
    EXPECT_GE(r.nulls, 1);
}

TEST(DOSOutputs, KillFromHandlerEndsProcessGroup)
{
    DOSOutputs dos;
    QString bgPid;
    // The first line is the process number of the background sleep, so the kill happens inside the
    // handler, while ExecuteCommand() is still on the stack.
    QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, [&](const QString &l) {
        bgPid = l;
        dos.killInstantly();
    });
    QElapsedTimer t;
    t.start();
    const bool ok = dos.ExecuteCommand("sh -c \"sleep 30 & echo $!; sleep 30\"", 256, 1, {}, true, true, true);
    EXPECT_FALSE(ok);
    // Both sleeps last 30 seconds, so returning within one second shows that the run was cut
    // short.
    EXPECT_LT(t.elapsed(), 1000);
    // An empty number would make the path below point to the system-wide /proc/stat instead of a
    // process.
    ASSERT_FALSE(bgPid.isEmpty());
    // The background sleep is gone too (or at most a zombie waiting to be
    // reaped) within the second.
    auto gone = [&] {
        QFile stat("/proc/" + bgPid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QString s = QString::fromLatin1(stat.readAll());
        // The state letter follows the program name, which stands in brackets and may itself hold
        // a bracket; hence the search for the last one. In "12 (sleep) Z 1" the letter is two
        // characters after it.
        return s.mid(s.lastIndexOf(')') + 2, 1) == "Z";
    };
    QElapsedTimer wait;
    wait.start();
    while (!gone() && wait.elapsed() < 1000)
        QThread::msleep(10);
    EXPECT_TRUE(gone());
    dos.killInstantly(); // idle: nothing happens
    EXPECT_FALSE(dos.isRunning());
}

TEST(DOSOutputs, ArgumentsArriveLiterally)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("with blank");
    const QString script = dir.path() + "/with blank/args.sh";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$#\"\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
    // The script must be written out and closed before it is run: its text could still be in the
    // buffer, and Linux refuses to execute a file that is open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The path needs quotes because of the blank in its folder. If a shell read the line, the
    // substitutions would create the two files and ";z" would start a new command.
    const RunResult r = run("\"" + script + "\" \"x y\" \"$(touch made)\" \"`touch made2`\" ;z", dir.path());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lines, QStringList({"4", "[x y]", "[$(touch made)]", "[`touch made2`]", "[;z]"}));
    EXPECT_FALSE(QFile::exists(dir.path() + "/made"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/made2"));

    // The working folder is the one asked for.
    EXPECT_EQ(run("pwd", dir.path()).lines, QStringList({QDir(dir.path()).canonicalPath()}));

    // An argument list goes to the tool as it is: quotes, an unmatched one
    // included, and blanks stay inside their argument.
    DOSOutputs dos;
    QStringList lines;
    QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, [&](const QString &l) { lines << l; });
    // As a command line, half" would be refused for its unmatched quote; in a list it is plain
    // text. The empty string counts as an argument too, which makes four.
    EXPECT_TRUE(dos.ExecuteArguments({script, "it's \"x\"", "half\"", "", "$(touch made3)"}, 512, 1, dir.path(),
                                     true, true, true));
    EXPECT_EQ(lines, QStringList({"4", "[it's \"x\"]", "[half\"]", "[]", "[$(touch made3)]"}));
    EXPECT_FALSE(QFile::exists(dir.path() + "/made3"));
    EXPECT_FALSE(dos.ExecuteArguments({}, 512, 1, QString(), true, true, true));
}

TEST(DOSOutputs, DecodesUtf8AcrossReads)
{
    // The two bytes of one character arrive 0.2 seconds apart, so the first must be kept until the
    // second is read. Decoded separately, neither would be a valid character.
    const RunResult r = run("sh -c \"printf '\\303'; sleep 0.2; printf '\\251t\\n'\"");
    EXPECT_EQ(r.lines, QStringList({QString::fromUtf8("\xc3\xa9t")}));
}

// A handler that lets events run (the main window's does, and a message box
// runs a whole loop) must not be handed the next output inside its own call:
// lines stay whole and in order, as cdrdao's "ERROR: " written on its own
// before the rest of the message.
TEST(DOSOutputs, HandlerThatLetsEventsRunIsNotReentered)
{
    QTemporaryDir dir;
    const QString flag = dir.path() + "/written";
    DOSOutputs dos;
    QStringList seen;
    int depth = 0;
    bool nested = false;
    QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, [&](const QString &l) {
        // depth is above 0 only while an outer call is still running, and nested stays true once
        // that has been seen.
        nested = nested || depth > 0;
        ++depth;
        seen << l;
        if (l == "first") {
            // Events run (as the main window's handler lets them) until the
            // tool has written the rest, and a while more; then a whole loop.
            QElapsedTimer t;
            t.start();
            qint64 written = -1;
            // Waits until the flag file shows that the tool has written everything, then 200 ms
            // more so that the output is ready to be read. The 5 seconds keep the test from
            // hanging if the flag does not appear.
            while (t.elapsed() < 5000 && (written < 0 || t.elapsed() - written < 200)) {
                QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
                QThread::msleep(5);
                if (written < 0 && QFile::exists(flag))
                    written = t.elapsed();
            }
            // This loop handles socket notifiers too, which the calls above leave out, so output
            // could reach the handler here if nothing held it back.
            QEventLoop loop;
            QTimer::singleShot(150, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    });
    // The first piece ends in the middle of a line, after "ERROR: ", and the rest follows 0.1
    // seconds later while the handler is still busy. The flag is touched last, so its presence
    // means that all output is written.
    const QString script = "printf 'first\\nERROR: '; sleep 0.1; printf 'Cannot setup device /dev/sr0.\\n'; "
                           "printf 'ERROR: '; printf 'last\\n'; touch '" + flag + "'";
    EXPECT_TRUE(dos.ExecuteCommand("sh -c \"" + script + "\"", 256, 1, QString(), true, true, true));
    EXPECT_FALSE(nested);
    EXPECT_EQ(seen, QStringList({"first", "ERROR: Cannot setup device /dev/sr0.", "ERROR: last"}));
    EXPECT_EQ(dos.totalOutput(), QString("\r\nfirst\r\nERROR: Cannot setup device /dev/sr0.\r\nERROR: last"));
}
