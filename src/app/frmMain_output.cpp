// Running tools from the main window and routing their output lines.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/cdtime.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "runner/DOSOutputs.h"

#include <QCheckBox>
#include <QComboBox>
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
    if (!blnPrevInstance && !commandLog)
        createCommandLog();
}

void frmMain::createCommandLog()
{
    auto *file = new QFile(programPath(QStringLiteral("\\external\\TEMP\\output.txt")), this);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        return;
    }
    commandLog = file;
    writeCommandLog(commandLogHeaderLine(strVersionInfo) + QLatin1String("\r\n") + kDashes +
                    QLatin1String("\r\n\r\n"));
}

bool frmMain::commandExecute(const QString &cdrcommand)
{
    writeCommandLog(QLatin1String("\r\n") + kDashes + QLatin1String("\r\n\r\n"));
    strOutputs.clear();
    bool ok = false;
    try {
        ok = objDOS->ExecuteCommand(cdrcommand, 256, 1, programPath(addAppPath + QStringLiteral("\\external")),
                                    true, true, true);
    } catch (...) {
        ok = false;
    }
    if (commandLog)
        commandLog->flush();
    if (ok)
        strOutputs = objDOS->totalOutput();
    return ok;
}

void frmMain::objDOS_ReceiveOutputs(const QString &CommandOutputs)
{
    if (!blnPrevInstance) {
        openCommandLog();
        writeCommandLog(CommandOutputs + QLatin1String("\r\n"));
    }

    QString line = CommandOutputs;
    if (!strCygwinExternal.isEmpty()) {
        line.remove(strCygwinExternal + QLatin1String("/mkisofs: "), Qt::CaseInsensitive);
        line.remove(strCygwinExternal + QLatin1String("/dvdrecord: "), Qt::CaseInsensitive);
    }

    bool hidden = false;
    const QString mode = currentMode;
    if (mode == QLatin1String("HIDE ME")) {
        hidden = true;
    } else if (mode == QLatin1String("SCANBUS")) {
        hidden = false;
    } else if (const auto it = m_parsers.constFind(mode); it != m_parsers.cend() && *it) {
        hidden = (*it)(line);
    }

    if (isWriteMode(mode) && dtmOperationStart.isValid()) {
        const qint64 secs = dtmOperationStart.secsTo(QDateTime::currentDateTime());
        if (secs >= 0 && secs <= std::numeric_limits<qint32>::max())
            sbStatusBar.setText(5, secondsToMinSec(qint32(secs)));
    }

    if (line.contains(QLatin1String("Initializing")) && mode != QLatin1String("SCANBUS"))
        hidden = true;
    if (line.contains(QLatin1String("Using driver: ")))
        hidden = true;
    if (line.contains(QLatin1String("That data below may not reflect the real status of the inserted medium")))
        hidden = true;
    if (line.contains(QLatin1String("if a simulation run was performed before. Reload the medium in this case.")))
        line = QStringLiteral("Media should be reloaded if a simulation was performed before.");

    if (!hidden)
        logWindow()->appendLine(line);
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

void frmMain::parseCommand()
{
    if (i.isEmpty() || !cmdWrite->isEnabled())
        return;
    QString command = i;
    if (!command.startsWith(QLatin1Char('-')))
        command = QStringLiteral("-i ") + command;
    if (command.startsWith(QLatin1String("-i ")) || command.startsWith(QLatin1String("-w "))) {
        QString path = command.mid(3).trimmed();
        path.remove(QLatin1Char('"'));
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            strFilename = path;
            currentFolder = QFileInfo(path).absolutePath();
            ChangeCurrentMode(QStringLiteral("WRITE CD"));
        } else {
            ChangeCurrentMode(QString());
        }
    }
    const QString own = commandLineArguments.join(QLatin1Char(' '));
    if (own.startsWith(QLatin1String("-w ")) && !strFilename.isEmpty()) {
        if (enableGUI)
            cmdWrite_Click();
        else
            blnAutoWritePending = true;
    }
}

void frmMain::cmdWrite_Click()
{
    if (cmdWrite->text() == str(QStringLiteral("msgCancel"))) {
        objDOS->killInstantly();
        return;
    }
    if (cmbWriterDevice->currentText().isEmpty()) {
        MsgBoxOverMe(str(QStringLiteral("msgSelectWriter")), 64);
        setMenuChecked(QStringLiteral("mnuDeviceSettings"), true);
        showSettings(true);
        return;
    }
    if (currentMode.isEmpty())
        return;
    enableControls(false, true);
    if (onWrite)
        onWrite();
    enableControls(true, false);
}

} // namespace kv

// For tests of the header rule.
QString commandLogHeaderLineForTest(const QString &versionInfo)
{
    return kv::commandLogHeaderLine(versionInfo);
}
