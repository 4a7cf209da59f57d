#include "discops/frmEraseCD.h"

#include "app/frmMain.h"

#include <QPointer>

namespace kv {

namespace {
QPointer<frmEraseCD> g_window;
}

frmEraseCD::frmEraseCD(QWidget *parent) : QDialog(parent ? parent : mainWindow())
{
    setObjectName(QStringLiteral("frmEraseCD"));
    setWindowTitle(QStringLiteral("Erase Disc"));
    frmMain::loadWindowLanguage(this);
}

frmEraseCD *eraseCDWindow()
{
    if (!g_window)
        g_window = new frmEraseCD;
    return g_window;
}

bool eraseCDWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmEraseCD()
{
    delete g_window.data();
}

} // namespace kv
