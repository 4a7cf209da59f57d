// The single-instance hand-over: a later start passes its command line to the
// running instance, which carries it out through the hidden cmdSwitches button
// exactly as it handled its own command line at the end of its start-up.
//
// Test seam: when KESTROVANE_COMMAND_LOG names a file, the running instance
// appends one line per event to it: "ready" once it accepts commands,
// "command<TAB>text" for each handed-over command it carries out, and
// "ignored<TAB>text" for one it refuses because it is busy.
#include "app/frmMain.h"
#include "platform/singleinstance.h"

#include <QFile>
#include <QPushButton>

namespace kv {

namespace {
const QString kReady = QStringLiteral("Ready for command");
// A handed-over command is being carried out.
bool g_handingOver = false;

void logHandOver(const QString &line)
{
    const QString path = qEnvironmentVariable("KESTROVANE_COMMAND_LOG");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((line + QLatin1Char('\n')).toUtf8());
}
} // namespace

void frmMain::activatePrevInstance()
{
    // Hands the command line over and waits until the running instance has
    // carried it out. An instance still starting accepts nothing, and the
    // command line is dropped; this instance ends all the same.
    platform::sendToRunningInstance(commandLineArguments.join(QLatin1Char(' ')));
}

void frmMain::sendCommandLine()
{
    cmdSwitches->setText(commandLineArguments.join(QLatin1Char(' ')));
    cmdSwitches_Click();
    cmdSwitches->setText(kReady);
    // From here on a later start may hand its command line over.
    auto *server = findChild<platform::InstanceServer *>();
    if (!server)
        server = new platform::InstanceServer([this](const QString &command) { receiveCommand(command); }, this);
    if (server->listen())
        logHandOver(QStringLiteral("ready"));
}

bool frmMain::acceptsCommands() const
{
    const auto *server = findChild<platform::InstanceServer *>();
    return server && server->isListening();
}

void frmMain::restoreWindow()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void frmMain::receiveCommand(const QString &command)
{
    restoreWindow();
    // Nothing may reach the command parser while an operation runs or while
    // an earlier hand-over is still being carried out.
    if (!m_closeEnabled || operationRunning() || g_handingOver) {
        logHandOver(QStringLiteral("ignored\t") + command);
        return;
    }
    g_handingOver = true;
    logHandOver(QStringLiteral("command\t") + command);
    cmdSwitches->setText(command);
    cmdSwitches_Click();
    cmdSwitches->setText(kReady);
    g_handingOver = false;
}

} // namespace kv
