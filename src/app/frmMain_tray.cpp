// The main window's tray icon: minimising into the tray, the icon's mouse
// actions and the tray menu's Restore.
#include "app/cSysTray.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "platform/tray.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QStyle>

namespace kv {

void frmMain::connectLogAndTrayMenus()
{
    // A check item's trigger has flipped its mark already; the handlers flip
    // it themselves, so it is put back first.
    auto checkItem = [this](const char *name, void (frmMain::*handler)()) {
        const QString item = QString::fromLatin1(name);
        connect(menuItem(item), &QAction::triggered, this, [this, item, handler] {
            setMenuChecked(item, !menuChecked(item));
            (this->*handler)();
        });
    };
    checkItem("mnuLog", &frmMain::mnuLog_Click);
    checkItem("mnuOnTop", &frmMain::mnuOnTop_Click);
    connect(menuItem(QStringLiteral("mnuRestore")), &QAction::triggered, this, [this] { mnuRestore_Click(); });
}

cSysTray *frmMain::cSysTray1()
{
    auto *tray = findChild<cSysTray *>(QStringLiteral("cSysTray1"), Qt::FindDirectChildrenOnly);
    if (!tray) {
        tray = new cSysTray(createTrayService(), this);
        tray->setObjectName(QStringLiteral("cSysTray1"));
        tray->setTrayTip(QStringLiteral("SysTray Control"));
        connect(tray, &cSysTray::MouseUp, this, [this](qint16 button, qint32 id) { cSysTray1_MouseUp(button, id); });
        connect(tray, &cSysTray::MouseDblClick, this,
                [this](qint16 button, qint32 id) { cSysTray1_MouseDblClick(button, id); });
    }
    return tray;
}

void frmMain::setupTray()
{
    // The about box shows the program's icon; the tray shows the same.
    QIcon icon = windowIcon();
    if (icon.isNull())
        icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DriveCDIcon);
    cSysTray1()->setTrayIcon(icon);
    cSysTray1()->setTrayTip(QStringLiteral("kestrovane"));
}

void frmMain::cSysTray1_MouseUp(int Button, int)
{
    raise();
    activateWindow();
    if (Button == 2) {
        mnuSysTray->setDefaultAction(menuItem(QStringLiteral("mnuRestore")));
        mnuSysTray->popup(QCursor::pos());
    }
}

void frmMain::cSysTray1_MouseDblClick(int, int)
{
    mnuRestore_Click();
}

void frmMain::mnuRestore_Click()
{
    cSysTray1()->setInTray(false);
    if (!isVisible())
        setVisible(true);
    raise();
    activateWindow();
}


} // namespace kv
