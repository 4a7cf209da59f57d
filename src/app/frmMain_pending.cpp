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
void frmMain::scanbus(bool) {}
void frmMain::getDrivers() {}
void frmMain::resetDeviceOptions(const QString &, bool) {}
void frmMain::cmbWriterDevice_Click() {}
void frmMain::cmbReaderDevice_Click() {}
void frmMain::StripDriverOptions() {}
void frmMain::disableTextbox() {}
void frmMain::updateMediaInfo(bool, bool, bool) {}
bool frmMain::loadLanguage(bool) { return false; }
void frmMain::writeLanguageTemplate() {}
void frmMain::fillDriveLists() {}
void frmMain::reselectSavedDrives() {}
void frmMain::hideSplash() {}

QString frmMain::systemLanguageName() const
{
    return QLocale::languageToString(QLocale::system().language());
}

QString frmMain::preReleaseCaption() const
{
    return QString();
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
