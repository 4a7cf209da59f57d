// The built program started on damaged settings and language files made from a
// fixed seed, each stopped by SIGTERM at a seeded moment during start-up or
// after it. Error reports are answered Ignore by the script. Every run must end
// with exit code 0 and leave a settings file that reads without a report.
// The seeded runs come in parts of their own, so that ctest runs them side by
// side; every part makes the whole seeded list and runs its share of it.
#include "platform/paths.h"
#include "platform/singleinstance.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Rng = std::mt19937;

int pick(Rng &rng, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(rng);
}

QByteArray randomBytes(Rng &rng, int size)
{
    QByteArray out(size, '\0');
    for (char &c : out)
        c = char(pick(rng, 0, 255));
    return out;
}

QList<QByteArray> splitLines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// One damage of a text file made of "key=value" lines and "[section]" headers.
QByteArray damage(Rng &rng, const QByteArray &text)
{
    static const char *const badValues[] = {"abc",    "",      "-1e308", "1e400",  "99999999999", "-32769",
                                            "65536",  "1,5",   "0x10",   "True1",  "-",           "NaN",
                                            "2147483648", "  7", "3.5",   "\"quoted\""};
    QList<QByteArray> lines = splitLines(text);
    if (lines.isEmpty())
        return text;
    const int at = pick(rng, 0, int(lines.size()) - 1);
    QByteArray &line = lines[at];
    const qsizetype eq = line.indexOf('=');
    switch (pick(rng, 0, 6)) {
    case 0: // a value out of range or not a number
        if (eq >= 0)
            line = line.left(eq + 1) + badValues[pick(rng, 0, int(std::size(badValues)) - 1)];
        break;
    case 1: // binary bytes in a value, or a whole line of them
        if (eq >= 0)
            line = line.left(eq + 1) + randomBytes(rng, pick(rng, 1, 40));
        else
            line = randomBytes(rng, pick(rng, 1, 200));
        break;
    case 2: // a line of 100,000 characters
        line = (eq >= 0 ? line.left(eq + 1) : QByteArray()) + QByteArray(100000, char(pick(rng, 33, 126)));
        break;
    case 3: { // a missing section: its header and every line up to the next one
        qsizetype start = at;
        while (start > 0 && !lines[start].startsWith('['))
            --start;
        qsizetype end = start + 1;
        while (end < lines.size() && !lines[end].startsWith('['))
            ++end;
        if (pick(rng, 0, 1) == 0)
            lines.remove(start, end - start);
        else
            lines.remove(start); // only the header: its keys fall into the section before
        break;
    }
    case 4: // a key without its value or its "="
        if (eq >= 0)
            line = pick(rng, 0, 1) ? line.left(eq) : line.left(eq + 1);
        break;
    case 5: // a duplicated line with another value
        if (eq >= 0)
            lines.insert(at + 1, line.left(eq + 1) + badValues[pick(rng, 0, int(std::size(badValues)) - 1)]);
        break;
    default: // the file cut short
        lines = lines.mid(0, at);
        break;
    }
    return lines.join("\r\n") + "\r\n";
}

// A damaged copy of `text`: one to three damages, then its line ends as CR LF,
// LF only or CR only; now and then an empty file.
QByteArray damagedFile(Rng &rng, const QByteArray &text)
{
    if (pick(rng, 0, 24) == 0)
        return QByteArray();
    QByteArray out = text;
    for (int n = pick(rng, 1, 3); n > 0; --n)
        out = damage(rng, out);
    switch (pick(rng, 0, 2)) {
    case 1: out.replace("\r\n", "\n"); break;
    case 2: out.replace("\r\n", "\r"); break;
    default: break;
    }
    return out;
}

struct DamagedStart {
    QByteArray settings;
    QByteArray language; // empty: no language file
    int stopAfterMs = 0;
};

QByteArray settingsNaming(const QByteArray &settings, const QByteArray &language)
{
    QByteArray out = settings;
    out.replace("\r\nLanguage=English\r\n", "\r\nLanguage=" + language + "\r\n");
    return out;
}

// The template the program writes, as the base of the language files.
QByteArray languageTemplate()
{
    kvtest::TestHome home;
    home.installFake("mkisofs");
    kvtest::ProgramProcess p(home, {"/langtemplate"});
    const QString path = home.path() + QStringLiteral("/languages/Template.txt");
    kvtest::waitUntil([&] { return QFileInfo::exists(path) && QFileInfo(path).size() > 0; }, 60000);
    QThread::msleep(200);
    p.terminate(60000);
    return home.readFile("languages/Template.txt");
}

bool sanitizerReport(const QByteArray &output)
{
    return output.contains("ERROR: AddressSanitizer") || output.contains("ERROR: LeakSanitizer") ||
           output.contains("runtime error:");
}

struct Started {
    kvtest::TestHome *home = nullptr;
    std::unique_ptr<kvtest::ProgramProcess> process;
    QElapsedTimer clock;
    int stopAfterMs = 0;
    bool stopped = false;
    int rc = -1;
    QByteArray output;
};

// True once the process blocks or handles SIGTERM: a signal before that
// meets a program still being loaded, before any of its own code has run.
bool handlesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true; // ended already
    quint64 mask = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:") || line.startsWith("SigCgt:"))
            mask |= line.mid(7).trimmed().toULongLong(nullptr, 16);
    return mask & (quint64(1) << (SIGTERM - 1));
}

// The socket of the instance channel on `home`: it is there once start-up
// has finished.
QString readySocket(const kvtest::TestHome &home)
{
    kv::platform::setProgramFolderOverride(home.path());
    const QString path = kv::platform::instanceSocketPath();
    kv::platform::setProgramFolderOverride(QString());
    return path;
}

// Runs the program on each home, up to eight at a time, and sends each its
// SIGTERM after its time (with `untilReady`: once its start-up has finished);
// returns exit codes and output in the same order.
std::vector<Started> runAll(const std::vector<kvtest::TestHome *> &homes, const std::vector<int> &stopAfterMs,
                            bool untilReady = false)
{
    std::vector<Started> all(homes.size());
    const int parallel = 8;
    size_t next = 0;
    std::vector<size_t> running;
    while (next < homes.size() || !running.empty()) {
        while (next < homes.size() && int(running.size()) < parallel) {
            Started &s = all[next];
            s.home = homes[next];
            s.stopAfterMs = stopAfterMs[next];
            QFile::remove(s.home->path() + QStringLiteral("/prompts.log"));
            s.process = std::make_unique<kvtest::ProgramProcess>(*s.home);
            // The moments count from the program's first own step.
            kvtest::waitUntil([&] { return handlesSigterm(s.process->pid()); }, 30000);
            s.clock.start();
            running.push_back(next++);
        }
        QThread::msleep(10);
        for (auto it = running.begin(); it != running.end();) {
            Started &s = all[*it];
            const bool due = untilReady ? QFileInfo::exists(readySocket(*s.home)) : s.clock.elapsed() >= s.stopAfterMs;
            if (!s.stopped && due) {
                s.process->sendTerminate();
                s.stopped = true;
            }
            const bool ended = s.stopped && (s.process->wait(0) != -1 || !s.process->running());
            if (ended || s.clock.elapsed() > s.stopAfterMs + 60000) {
                s.rc = s.process->wait(1000);
                s.output = s.process->output();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    return all;
}

} // namespace

// 100 runs on a damaged settings file, then 100 on a damaged language file.
constexpr int kRuns = 200;
constexpr int kParts = 10;
constexpr int kRunsPerPart = kRuns / kParts;

class RandomStartUp : public ::testing::TestWithParam<int> {};

TEST_P(RandomStartUp, DamagedFilesAndASigtermAtAnyMomentEndCleanly)
{
    const QByteArray defaults = kvtest::settingsGolden("defaults_no_drives.ini");
    ASSERT_FALSE(defaults.isEmpty());
    const QByteArray base = languageTemplate();
    ASSERT_TRUE(base.contains("[Global Messages]")) << base.left(400).toStdString();

    Rng rng(20111119);
    std::vector<DamagedStart> all;
    for (int n = 0; n < kRuns / 2; ++n)
        all.push_back({damagedFile(rng, defaults), QByteArray(), pick(rng, 0, pick(rng, 0, 1) ? 2000 : 400)});
    for (int n = 0; n < kRuns / 2; ++n)
        all.push_back({settingsNaming(defaults, "Damaged"), damagedFile(rng, base), pick(rng, 0, pick(rng, 0, 1) ? 2000 : 400)});
    const int first = GetParam() * kRunsPerPart;
    const std::vector<DamagedStart> runs(all.begin() + first, all.begin() + first + kRunsPerPart);

    std::vector<std::unique_ptr<kvtest::TestHome>> homes;
    std::vector<kvtest::TestHome *> firstHomes;
    std::vector<int> moments;
    for (const DamagedStart &r : runs) {
        homes.push_back(std::make_unique<kvtest::TestHome>());
        kvtest::TestHome &home = *homes.back();
        home.installFake("mkisofs");
        home.writeFile("kestrovane.ini", r.settings);
        if (first + (&r - runs.data()) >= kRuns / 2)
            home.writeFile("languages/Damaged.txt", r.language);
        firstHomes.push_back(&home);
        moments.push_back(r.stopAfterMs);
    }
    QElapsedTimer phase;
    phase.start();
    const std::vector<Started> started = runAll(firstHomes, moments);
    std::cout << "[ figures  ] " << started.size() << " damaged starts in " << phase.restart() << " ms" << std::endl;

    // The runs that got past start-up rewrote the file: it must read without
    // a report at the next start (without the damaged language file).
    std::vector<kvtest::TestHome *> again;
    std::vector<size_t> againOf;
    for (size_t n = 0; n < started.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "run " << first + int(n) << ", SIGTERM after " << runs[n].stopAfterMs
                                        << " ms");
        EXPECT_EQ(started[n].rc, 0) << started[n].output.toStdString();
        EXPECT_FALSE(sanitizerReport(started[n].output)) << started[n].output.toStdString();
        if (homes[n]->readFile("kestrovane.ini") == runs[n].settings)
            continue; // stopped before start-up had finished: not rewritten
        QDir(homes[n]->path() + QStringLiteral("/languages")).removeRecursively();
        again.push_back(homes[n].get());
        againOf.push_back(n);
    }
    const std::vector<Started> second = runAll(again, std::vector<int>(again.size(), 30000), true);
    std::cout << "[ figures  ] " << second.size() << " next starts in " << phase.restart() << " ms" << std::endl;
    for (size_t k = 0; k < second.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "next start after run " << first + int(againOf[k]));
        EXPECT_EQ(second[k].rc, 0) << second[k].output.toStdString();
        EXPECT_FALSE(sanitizerReport(second[k].output)) << second[k].output.toStdString();
        for (const QString &line : second[k].process->prompts())
            EXPECT_FALSE(line.startsWith(QLatin1String("errorReport\t"))) << line.left(300).toStdString();
    }
    // The seeded moments reach both sides of the end of start-up: every part
    // has starts that got past it, and the seeded list stops starts within
    // the program's first milliseconds (which part holds such a start that
    // ended before start-up had finished depends on the machine's speed).
    EXPECT_GT(second.size(), 0u);
    int earliest = all.front().stopAfterMs;
    for (const DamagedStart &r : all)
        earliest = std::min(earliest, r.stopAfterMs);
    EXPECT_LT(earliest, 20);
}

INSTANTIATE_TEST_SUITE_P(Seeded, RandomStartUp, ::testing::Range(0, kParts), [](const testing::TestParamInfo<int> &info) {
    const int from = info.param * kRunsPerPart;
    return "runs" + std::to_string(from) + "to" + std::to_string(from + kRunsPerPart - 1);
});
