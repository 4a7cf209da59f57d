#include "app/frmMain.h"

#include <QCloseEvent>

namespace kv {

namespace {
frmMain *g_main = nullptr;
}

frmMain *mainWindow()
{
    return g_main;
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("kestrovane"));
    g_main = this;
}

frmMain::~frmMain()
{
    if (g_main == this)
        g_main = nullptr;
}

void frmMain::Form_Load() {}

void frmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
}

} // namespace kv
