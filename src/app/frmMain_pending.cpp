// Steps of the main window whose work is done by other parts of the program;
// each does the least the start-up needs of it until that part takes over.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/strings.h"

#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QtGlobal>

namespace kv {

void frmMain::activatePrevInstance() {}
void frmMain::preloadSettings() {}
void frmMain::loadSettings() {}
void frmMain::saveSettings() {}
void frmMain::subclassForm() {}
void frmMain::disableTextbox() {}
bool frmMain::loadLanguage(bool) { return false; }
void frmMain::writeLanguageTemplate() {}
void frmMain::setupTray() {}
void frmMain::hideSplash() {}
void frmMain::splashShow(int) {}
void frmMain::splashStatus(const QString &) {}
void frmMain::splashAdvance() {}
void frmMain::refreshDeviceInfoWindow(bool) {}

QString frmMain::systemLanguageName() const
{
    return QLocale::languageToString(QLocale::system().language());
}

QString frmMain::preReleaseCaption() const
{
    return QString();
}

void frmMain::showLog(bool show)
{
    if (show && enableGUI) {
        dockLogWindow();
        logWindow()->show();
    } else if (!show) {
        logWindow()->hide();
    }
}

void frmMain::sendCommandLine()
{
    cmdSwitches->setText(commandLineArguments.join(QLatin1Char(' ')));
    cmdSwitches_Click();
    cmdSwitches->setText(QStringLiteral("Ready for command"));
}

void frmMain::reportStepError(const QString &module, const QString &procedure, int line, const std::exception &error)
{
    qWarning("%s.%s line %d: %s", qPrintable(module), qPrintable(procedure), line, error.what());
}

} // namespace kv
