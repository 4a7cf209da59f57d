// Running tools from the main window and routing their output lines.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/cdtime.h"
#include "common/errors.h"
#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "runner/DOSOutputs.h"

#include <QProgressBar>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <limits>

namespace kv {

using platform::externalFolder;
using platform::programFolder;
using platform::programPath;

namespace {
const QString kDashes(62, QLatin1Char('-'));
// The longest stretch of tool lines between two event passes: short enough
// for Cancel to answer at once, long enough that a flood of lines is cheap.
constexpr qint64 kEventPassMs = 5;

bool isWriteMode(const QString &mode)
{
    static const QStringList modes = {
        QStringLiteral("READ CD"),  QStringLiteral("AUDIO CD"), QStringLiteral("WRITE CD"),
        QStringLiteral("ERASE CD"), QStringLiteral("COPY CD"),  QStringLiteral("DATA CD"),
        QStringLiteral("DATA DVD"), QStringLiteral("WRITE DVD"),
    };
    return modes.contains(mode);
}
} // namespace

// The header's version line: the run of five blanks is widened so the line is
// 62 characters long; a longer text is kept as it is.
QString commandLogHeaderLine(const QString &versionInfo)
{
    const qsizetype extra = 62 - versionInfo.size();
    if (extra <= 0)
        return versionInfo;
    QString line = versionInfo;
    const QString five(5, QLatin1Char(' '));
    const qsizetype at = line.indexOf(five);
    if (at >= 0)
        line.insert(at + 5, QString(extra, QLatin1Char(' ')));
    return line;
}

void frmMain::setModeParser(const QString &mode, ModeParser parser)
{
    m_parsers.insert(mode, std::move(parser));
}

void frmMain::setNullOutputsHandler(const QString &mode, std::function<void()> handler)
{
    m_nullHandlers.insert(mode, std::move(handler));
}

void frmMain::writeCommandLog(const QString &text)
{
    if (commandLog && commandLog->isOpen())
        commandLog->write(text.toUtf8());
}

void frmMain::openCommandLog()
{
    if (blnPrevInstance || commandLog || blnCommandLogFailed)
        return;
    try {
        createCommandLog();
    } catch (const ProgramError &) {
        // Reported by the output router when it is the one that fails.
    }
}

void frmMain::createCommandLog()
{
    const QString path = programPath(QStringLiteral("\\external\\TEMP\\output.txt"));
    auto *file = new QFile(path, this);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        blnCommandLogFailed = true;
        throw ProgramError(QFileInfo(path).absoluteDir().exists() ? errPermissionDenied : errPathNotFound);
    }
    commandLog = file;
    writeCommandLog(commandLogHeaderLine(strVersionInfo) + QLatin1String("\r\n") + kDashes +
                    QLatin1String("\r\n\r\n"));
}

bool frmMain::commandExecute(const QString &cdrcommand, const QString &workingFolder)
{
    writeCommandLog(QLatin1String("\r\n") + kDashes + QLatin1String("\r\n\r\n"));
    strOutputs.clear();
    bool ok = false;
    const QString folder =
        workingFolder.isEmpty() ? programPath(addAppPath + QStringLiteral("\\external")) : workingFolder;
    try {
        ok = objDOS && objDOS->ExecuteCommand(cdrcommand, 256, 1, folder, true, true, true);
    } catch (...) {
        ok = false;
    }
    if (commandLog)
        commandLog->flush();
    if (ok)
        strOutputs = objDOS->totalOutput();
    return ok;
}

void frmMain::passEvents(int times)
{
    if (m_eventPass.isValid() && m_eventPass.elapsed() < kEventPassMs)
        return;
    // The runner is not re-entered: its pipes are socket notifiers.
    for (int n = 0; n < times; ++n)
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    m_eventPass.start();
}

void frmMain::objDOS_ReceiveOutputs(const QString &CommandOutputs)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("objDOS_ReceiveOutputs"));
    trap.passError(errOverflow);
    trap.step(1, [&] {
        // A file that cannot be made is reported once; the lines route on.
        if (!commandLog && !blnPrevInstance && !blnCommandLogFailed)
            createCommandLog();
    });
    trap.step(2, [&] {
        if (!blnPrevInstance)
            writeCommandLog(CommandOutputs + QLatin1String("\r\n"));
    });
    // Lets a click (Cancel) in between lines; the runner holds back further
    // output until this handler has returned. A pass costs far more than a
    // line, so it runs at most every few milliseconds, never once per line.
    trap.step(3, [this] { passEvents(1); });

    QString line = CommandOutputs;
    trap.step(4, [&] {
        if (!strCygwinExternal.isEmpty()) {
            line.remove(strCygwinExternal + QLatin1String("/mkisofs: "), Qt::CaseInsensitive);
            line.remove(strCygwinExternal + QLatin1String("/dvdrecord: "), Qt::CaseInsensitive);
        }
    });

    bool hidden = false;
    const QString mode = currentMode;
    trap.step(5, [&] {
        if (mode == QLatin1String("HIDE ME"))
            hidden = true;
        else if (const auto it = m_parsers.constFind(mode); it != m_parsers.cend() && *it)
            hidden = (*it)(line);
    });

    trap.step(6, [&] {
        if (isWriteMode(mode) && dtmOperationStart.isValid()) {
            const qint64 secs =
                QDateTime::currentDateTime().toSecsSinceEpoch() - dtmOperationStart.toSecsSinceEpoch();
            sbStatusBar.setText(5, secondsToMinSec(toInt32(secs)));
        }
    });

    trap.step(7, [&] {
        if (line.contains(QLatin1String("Initializing")) && mode != QLatin1String("SCANBUS"))
            hidden = true;
        if (line.contains(QLatin1String("Using driver: ")))
            hidden = true;
        if (line.contains(QLatin1String("That data below may not reflect the real status of the inserted medium")))
            hidden = true;
        if (line.contains(QLatin1String("if a simulation run was performed before. Reload the medium in this case.")))
            line = QStringLiteral("Media should be reloaded if a simulation was performed before.");
    });

    trap.step(8, [&] {
        if (!hidden)
            logWindow()->appendLine(line);
    });
}

void frmMain::objDOS_nullOutputs()
{
    const auto it = m_nullHandlers.constFind(currentMode);
    if (it != m_nullHandlers.cend() && *it)
        (*it)();
}

// --- the command parser --------------------------------------------------------

void frmMain::cmdSwitches_Click()
{
    i = cmdSwitches->text();
    parseCommand();
}

void frmMain::setProgressBar1Maximum(qint32 maximum)
{
    ProgressBar1->setMaximum(maximum);
}

} // namespace kv

// For tests of the header rule.
QString commandLogHeaderLineForTest(const QString &versionInfo)
{
    return kv::commandLogHeaderLine(versionInfo);
}
