#include "audiodisc/frmTrackProperties.h"

#include "app/frmMain.h"

#include <QPointer>

namespace kv {

namespace {
QPointer<frmTrackProperties> g_window;
}

frmTrackProperties::frmTrackProperties(QWidget *parent) : QDialog(parent ? parent : mainWindow())
{
    setObjectName(QStringLiteral("frmTrackProperties"));
    setWindowTitle(QStringLiteral("Track Properties"));
    frmMain::loadWindowLanguage(this);
}

frmTrackProperties *trackPropertiesWindow()
{
    if (!g_window)
        g_window = new frmTrackProperties;
    return g_window;
}

bool trackPropertiesWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmTrackProperties()
{
    delete g_window.data();
}

} // namespace kv
