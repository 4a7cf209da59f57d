// The main window's side of the command log window: showing and docking it,
// View Command Log and Always on Top, and device changes.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "platform/devicenotify.h"
#include "platform/modal.h"

#include <QAction>
#include <QCheckBox>

namespace kv {

void frmMain::showLog(bool show)
{
    // Nothing is shown before start-up has finished.
    if (!enableGUI)
        return;
    frmLog *log = logWindow();
    if (show) {
        dockLogWindow();
        log->show();
    } else {
        log->hide();
    }
    activateWindow();
    setFocus();
}

void frmMain::dockLogWindow()
{
    const QRect frame = frameGeometry();
    logWindow()->matchOuterWidth(frame.width());
    logWindow()->moveTwips(double(frame.left()) * 15, double(frame.top() + frame.height()) * 15);
}

void frmMain::subclassForm()
{
    kv::subclassForm(this);
}

void frmMain::unsubclassForm()
{
    if (isSubclassed(this))
        kv::unsubclassForm(this);
}

void frmMain::dockDeviceChange(quint32 wParam)
{
    if (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE)
        return;
    const bool mediaRemoved = wParam == DBT_DEVICEREMOVECOMPLETE;
    if (mediaInfoHook)
        mediaInfoHook(mediaRemoved, true, false);
    updateMediaInfo(mediaRemoved, true, false);
}

void frmMain::mnuLog_Click()
{
    setMenuChecked(QStringLiteral("mnuLog"), !menuChecked(QStringLiteral("mnuLog")));
    showLog(menuChecked(QStringLiteral("mnuLog")));
}

void frmMain::mnuOnTop_Click()
{
    setMenuChecked(QStringLiteral("mnuOnTop"), !menuChecked(QStringLiteral("mnuOnTop")));
    const bool onTop = menuChecked(QStringLiteral("mnuOnTop"));
    if (menuChecked(QStringLiteral("mnuLog"))) {
        frmLog *log = logWindow();
        platform::setStaysOnTopInPlace(log, onTop);
        log->show();
    }
    platform::setStaysOnTopInPlace(this, onTop);
    show();
}

void frmMain::placeLogOnActivate(bool onTop)
{
    frmLog *log = logWindow();
    platform::setStaysOnTopInPlace(log, onTop);
    // The shown settings panel keeps the log window hidden (the window system
    // activates the window far more often than a click inside the program),
    // and nothing shows before start-up has finished.
    const bool panelHides = menuChecked(QStringLiteral("mnuDeviceSettings"));
    if (enableGUI && !panelHides && !log->isVisible())
        log->show();
}

} // namespace kv
