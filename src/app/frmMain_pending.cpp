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

void frmMain::scanbus(bool) {}
void frmMain::getDrivers() {}
void frmMain::resetDeviceOptions(const QString &, bool) {}
void frmMain::cmbWriterDevice_Click() {}
void frmMain::cmbReaderDevice_Click() {}
void frmMain::StripDriverOptions() {}
void frmMain::subclassForm() {}
void frmMain::updateMediaInfo(bool, bool, bool) {}
bool frmMain::loadLanguage(bool) { return false; }
void frmMain::writeLanguageTemplate() {}
void frmMain::fillDriveLists() {}
void frmMain::reselectSavedDrives() {}
void frmMain::setupTray() {}
void frmMain::setInTray(bool) {}
QWidget *frmMain::languageWindow() { return nullptr; }
QWidget *frmMain::deviceInfoWindow() { return nullptr; }
void frmMain::ShowDeviceInfo() {}

QString frmMain::systemLanguageName() const
{
    return QLocale::languageToString(QLocale::system().language());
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


} // namespace kv
