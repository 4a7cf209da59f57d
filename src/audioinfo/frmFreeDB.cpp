#include "audioinfo/frmFreeDB.h"

#include "app/frmMain.h"

#include <QPointer>

namespace kv {

namespace {
QPointer<frmFreeDB> g_window;
}

frmFreeDB::frmFreeDB(QWidget *parent) : QDialog(parent ? parent : mainWindow())
{
    setObjectName(QStringLiteral("frmFreeDB"));
    setWindowTitle(QStringLiteral("CD Database"));
    frmMain::loadWindowLanguage(this);
}

frmFreeDB *freeDBWindow()
{
    if (!g_window)
        g_window = new frmFreeDB;
    return g_window;
}

bool freeDBWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmFreeDB()
{
    delete g_window.data();
}

} // namespace kv
