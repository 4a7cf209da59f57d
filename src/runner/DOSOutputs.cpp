#include "runner/DOSOutputs.h"

#include "common/errors.h"
#include "runner/commandline.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace kv {

namespace {
// nullOutputs tells the owner that a wait passed without output; waking more
// often than this would cost CPU for nothing.
constexpr int kMinQuietMs = 100;
} // namespace

DOSOutputs::DOSOutputs(QObject *parent) : QObject(parent) {}

DOSOutputs::~DOSOutputs()
{
    killInstantly();
}

void DOSOutputs::killInstantly()
{
    if (!m_process || m_pid <= 0)
        return;
    m_killed = true;
    // The tool runs in a process group of its own: end all of it, so a
    // pipeline behind a shell stops writing too.
    ::kill(-pid_t(m_pid), SIGKILL);
    ::kill(pid_t(m_pid), SIGKILL);
}

void DOSOutputs::deliver(QString line)
{
    m_totalOutput += QLatin1String("\r\n");
    m_totalOutput += line;
    emit ReceiveOutputs(line);
}

// Handlers let events run (a message box, Cancel), and the event loop can
// hand the runner the next output inside a handler's call, whatever flags it
// was asked with. Reading then would deliver the next lines before the
// current one's handler has ended and feed the splitter in the middle of a
// chunk, so lines would come apart ("ERROR: " written on its own) and out of
// order. So output is read only outside handlers: a read asked for inside
// one is made when the outermost delivery has ended.
void DOSOutputs::readAvailable()
{
    if (!m_process || m_delivering)
        return;
    for (;;) {
        const QByteArray bytes = m_process ? m_process->readAll() : QByteArray();
        if (bytes.isEmpty())
            return;
        QStringList lines;
        const QString text = m_decoder.decode(bytes);
        m_splitter.feed(text, [&lines](QString line) { lines.append(std::move(line)); });
        deliverLines(lines);
    }
}

void DOSOutputs::deliverLines(QStringList &lines)
{
    struct Delivering {
        bool &flag;
        explicit Delivering(bool &f) : flag(f) { flag = true; }
        ~Delivering() { flag = false; }
    } delivering(m_delivering);
    for (QString &line : lines)
        deliver(std::move(line));
}

bool DOSOutputs::ExecuteCommand(const QString &sCommandLine, int buffSize, int MillisecondRefreshRate,
                                const QString &sStartingDirectory, bool fStdOut, bool fStdErr, bool fOEMConvert)
{
    Q_UNUSED(buffSize);
    Q_UNUSED(fOEMConvert); // the console code page is UTF-8 here
    m_totalOutput.clear();
    m_lastError.clear();
    m_killed = false;
    m_lastCommandLine = sCommandLine;
    if (sCommandLine.isEmpty())
        return false;
    if (!fStdOut && !fStdErr)
        throw ProgramError(errInvalidArgument);
    if (m_process)
        return false; // one run at a time on one runner

    const SplitCommand cmd = splitCommandLine(sCommandLine);
    if (!cmd.error.isEmpty()) {
        m_lastError = cmd.error;
        qWarning("%s", qPrintable(cmd.error));
        return false;
    }
    return ExecuteArguments(cmd.arguments, buffSize, MillisecondRefreshRate, sStartingDirectory, fStdOut, fStdErr,
                            fOEMConvert);
}

bool DOSOutputs::ExecuteArguments(const QStringList &arguments, int buffSize, int MillisecondRefreshRate,
                                  const QString &sStartingDirectory, bool fStdOut, bool fStdErr, bool fOEMConvert)
{
    Q_UNUSED(buffSize);
    Q_UNUSED(fOEMConvert);
    m_totalOutput.clear();
    m_lastError.clear();
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    if (!fStdOut && !fStdErr)
        throw ProgramError(errInvalidArgument);
    if (m_process)
        return false;

    QProcess process;
    m_process = &process;
    m_pid = 0;
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
    m_splitter.reset();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    if (fStdOut && fStdErr) {
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else if (fStdOut) {
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setReadChannel(QProcess::StandardError);
    }
    if (!sStartingDirectory.isEmpty())
        process.setWorkingDirectory(sStartingDirectory);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.setProgram(arguments.first());
    process.setArguments(arguments.mid(1));

    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        m_process = nullptr;
        return false;
    }
    m_pid = process.processId();

    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(false);
    quiet.setInterval(qMax(MillisecondRefreshRate, kMinQuietMs));
    bool ended = false;
    auto onRead = [this, &quiet] {
        quiet.start();
        readAvailable();
    };
    connect(&process, &QProcess::readyReadStandardOutput, this, onRead);
    connect(&process, &QProcess::readyReadStandardError, this, onRead);
    connect(&quiet, &QTimer::timeout, this, [this] { emit nullOutputs(); });
    connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    quiet.start();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    quiet.stop();
    // Read whatever the ended tool left, to the end of the pipe.
    readAvailable();
    QStringList last;
    m_splitter.finish([&last](QString line) { last.append(std::move(line)); });
    const QString tail = m_decoder.decode(QByteArray());
    if (!tail.isEmpty())
        last.append(tail);
    deliverLines(last);
    Q_UNUSED(ended);

    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    process.disconnect(this);
    m_process = nullptr;
    m_pid = 0;
    return ok;
}

} // namespace kv
