/*
 * Keeps one icon in the notification area through the TrayService it owns and turns that service's
 * mouse callbacks into signals. setInTray registers and removes the icon; picture and tip changes
 * are stored and, while the icon is registered, also passed on at once. m_inTray is the requested
 * state and m_shown the registered one: without a service the first can be true while the second
 * stays false.
 */
#include "app/cSysTray.h"

namespace kv {

cSysTray::cSysTray(std::unique_ptr<TrayService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
    setObjectName(QStringLiteral("cSysTray"));
}

cSysTray::~cSysTray()
{
    // Destroying the control takes its icon out of the tray.
    if (m_inTray)
        setInTray(false);
}

QString cSysTray::tipField(const QString &tip)
{
    return tip.left(kTipLength);
}

void cSysTray::setInTray(bool value)
{
    if (value == m_inTray)
        return;
    if (value) {
        if (m_service) {
            // The handler goes in before the icon, so a mouse message of the new icon finds it in
            // place; removal takes them out in the opposite order.
            m_service->setMessageHandler(
                [this](int mouseMessage, qint32 iconId) { trayWindowProc(kCallbackMessage, iconId, mouseMessage); });
            addTrayIcon(m_iconId, m_trayTip, m_trayIcon);
            m_shown = true;
        }
    } else if (m_shown) {
        removeTrayIcon(m_iconId);
        m_service->setMessageHandler({});
        m_shown = false;
    }
    m_inTray = value;
}

void cSysTray::setTrayIcon(const QIcon &icon)
{
    if (icon.isNull())
        return;
    if (m_shown)
        m_service->modifyIcon(m_iconId, icon);
    m_trayIcon = icon;
}

void cSysTray::setTrayIcon(const QPixmap &)
{
    // Only icons go into the tray.
}

void cSysTray::setTrayTip(const QString &tip)
{
    if (m_shown)
        m_service->modifyTip(m_iconId, tipField(tip));
    // The whole tip is kept, so TrayTip returns it uncut; tipField shortens just what the tray
    // gets.
    m_trayTip = tip;
}

void cSysTray::addTrayIcon(qint32 iconId, const QString &tip, const QIcon &icon)
{
    m_service->add(iconId, icon, tip.isEmpty() ? QString() : tipField(tip));
}

void cSysTray::removeTrayIcon(qint32 iconId)
{
    m_service->remove(iconId);
}

void cSysTray::trayWindowProc(int message, qint32 wParam, int lParam)
{
    if (message == kCallbackMessage)
        raiseMouseEvent(lParam, wParam);
}

void cSysTray::raiseMouseEvent(int mouseMessage, qint32 iconId)
{
    // Button 1 is the left one, 2 the right; other messages raise nothing.
    switch (mouseMessage) {
    case TrayMouseMove:
        emit MouseMove(iconId);
        break;
    case TrayLButtonDown:
        emit MouseDown(1, iconId);
        break;
    case TrayLButtonUp:
        emit MouseUp(1, iconId);
        break;
    case TrayLButtonDblClk:
        emit MouseDblClick(1, iconId);
        break;
    case TrayRButtonDown:
        emit MouseDown(2, iconId);
        break;
    case TrayRButtonUp:
        emit MouseUp(2, iconId);
        break;
    case TrayRButtonDblClk:
        emit MouseDblClick(2, iconId);
        break;
    default:
        break;
    }
}

} // namespace kv
