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
void frmMain::scanbus(bool) {}
void frmMain::getDrivers() {}
void frmMain::resetDeviceOptions(const QString &, bool) {}
void frmMain::cmbWriterDevice_Click() {}
void frmMain::cmbReaderDevice_Click() {}
void frmMain::StripDriverOptions() {}
void frmMain::updateMediaInfo(bool, bool, bool) {}
bool frmMain::loadLanguage(bool) { return false; }
void frmMain::writeLanguageTemplate() {}
void frmMain::fillDriveLists() {}
void frmMain::reselectSavedDrives() {}
QWidget *frmMain::languageWindow() { return nullptr; }
QWidget *frmMain::deviceInfoWindow() { return nullptr; }
void frmMain::ShowDeviceInfo() {}

QString frmMain::systemLanguageName() const
{
    return QLocale::languageToString(QLocale::system().language());
}

void frmMain::sendCommandLine()
{
    cmdSwitches->setText(commandLineArguments.join(QLatin1Char(' ')));
    cmdSwitches_Click();
    cmdSwitches->setText(QStringLiteral("Ready for command"));
}


} // namespace kv
