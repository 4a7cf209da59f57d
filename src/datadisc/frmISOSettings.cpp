#include "datadisc/frmISOSettings.h"

#include "app/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPointer>

namespace kv {

namespace {
QPointer<frmISOSettings> g_window;
}

frmISOSettings::frmISOSettings(QWidget *parent) : QDialog(parent ? parent : mainWindow())
{
    setObjectName(QStringLiteral("frmISOSettings"));
    setWindowTitle(QStringLiteral("ISO Settings"));
    chkMulti = new QCheckBox(QStringLiteral("Add New Session"), this);
    chkMulti->setObjectName(QStringLiteral("chkMulti"));
    chkImport = new QCheckBox(QStringLiteral("Import Session"), this);
    chkImport->setObjectName(QStringLiteral("chkImport"));
    frmMain::loadWindowLanguage(this);
}

void frmISOSettings::closeEvent(QCloseEvent *event)
{
    // The close box only hides the dialog.
    event->ignore();
    hide();
}

frmISOSettings *isoSettingsWindow()
{
    if (!g_window)
        g_window = new frmISOSettings;
    return g_window;
}

bool isoSettingsWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmISOSettings()
{
    delete g_window.data();
}

} // namespace kv
