#include "support/testsupport.h"

#include "platform/paths.h"

#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <QFileInfo>

namespace kvtest {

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
    QString promptLog;
};

ProgramProcess::ProgramProcess(const TestHome &home, const QStringList &arguments, const QStringList &answers)
    : d(new Impl)
{
    d->promptLog = home.path() + QStringLiteral("/prompts.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTROVANE_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KESTROVANE_PROMPT_LOG"), d->promptLog);
    env.insert(QStringLiteral("KESTROVANE_PROMPT_ANSWERS"), answers.join(QLatin1Char(',')));
    d->process.setProcessEnvironment(env);
    d->process.setProcessChannelMode(QProcess::MergedChannels);
    d->process.start(programBinary(), arguments);
    d->process.waitForStarted();
}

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

int ProgramProcess::wait(int timeoutMs)
{
    if (!d->process.waitForFinished(timeoutMs))
        return -1;
    return d->process.exitStatus() == QProcess::NormalExit ? d->process.exitCode() : -1;
}

int ProgramProcess::terminate(int timeoutMs)
{
    if (d->process.state() == QProcess::NotRunning)
        return d->process.exitStatus() == QProcess::NormalExit ? d->process.exitCode() : -1;
    ::kill(pid_t(d->process.processId()), SIGTERM);
    return wait(timeoutMs);
}

QByteArray ProgramProcess::output()
{
    return d->process.readAll();
}

QStringList ProgramProcess::prompts() const
{
    QFile f(d->promptLog);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

TestHome::TestHome()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("external/TEMP"));
    kv::platform::setProgramFolderOverride(m_dir.path());
}

TestHome::~TestHome()
{
    kv::platform::setProgramFolderOverride(QString());
}

QString TestHome::installFake(const QString &name)
{
    const QString target = external() + QLatin1Char('/') + name;
    QFile::remove(target);
    QFile::link(fakeToolScript(), target);
    QDir(external()).mkpath(name + QStringLiteral(".scenario"));
    return target;
}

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
    QFile f(external() + QStringLiteral("/fake.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestHome::clearFakeLog()
{
    QFile::remove(external() + QStringLiteral("/fake.log"));
}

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
