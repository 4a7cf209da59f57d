/*
 * Shows one notification-area icon and passes mouse actions on it to the handler as the shell's
 * message numbers. The desktop service receives whole clicks from Qt and expands each into button
 * messages; the fake stores what it is given, counts the calls and lets a test produce the
 * messages. createTrayService() chooses through a replaceable factory, so a test installs its own
 * before the service is created.
 */
#include "platform/tray.h"

#include <QSystemTrayIcon>

namespace kv {

// --- the desktop's tray ----------------------------------------------------------

QtTrayService::QtTrayService()
{
    m_icon = new QSystemTrayIcon(this);
    // QSystemTrayIcon reports clicks, not button messages: each becomes the
    // messages the shell would send for it.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            deliver(TrayLButtonDown, m_id);
            deliver(TrayLButtonUp, m_id);
            break;
        case QSystemTrayIcon::Context:
            deliver(TrayRButtonDown, m_id);
            deliver(TrayRButtonUp, m_id);
            break;
        // Sends just the closing pair of a double click, whereas the fake's leftDoubleClick()
        // sends all four messages.
        case QSystemTrayIcon::DoubleClick:
            deliver(TrayLButtonDblClk, m_id);
            deliver(TrayLButtonUp, m_id);
            break;
        case QSystemTrayIcon::MiddleClick:
            deliver(TrayMButtonDown, m_id);
            deliver(TrayMButtonUp, m_id);
            break;
        case QSystemTrayIcon::Unknown:
            break;
        }
    });
}

QtTrayService::~QtTrayService() = default;

void QtTrayService::add(qint32 iconId, const QIcon &icon, const QString &tip)
{
    // Later clicks report this id; the modify and remove calls ignore theirs, as there is a single
    // icon.
    m_id = iconId;
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->show();
}

void QtTrayService::modifyIcon(qint32, const QIcon &icon)
{
    m_icon->setIcon(icon);
}

void QtTrayService::modifyTip(qint32, const QString &tip)
{
    m_icon->setToolTip(tip);
}

void QtTrayService::remove(qint32)
{
    // The icon object is kept, so a later add() can show it again.
    m_icon->hide();
}

bool QtTrayService::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// --- the test double -------------------------------------------------------------------

void FakeTrayService::add(qint32 id, const QIcon &newIcon, const QString &newTip)
{
    ++adds;
    shown = true;
    iconId = id;
    icon = newIcon;
    tip = newTip;
    hasTip = !newTip.isEmpty();
}

void FakeTrayService::modifyIcon(qint32, const QIcon &newIcon)
{
    ++iconChanges;
    icon = newIcon;
}

void FakeTrayService::modifyTip(qint32, const QString &newTip)
{
    ++tipChanges;
    tip = newTip;
    hasTip = !newTip.isEmpty();
}

void FakeTrayService::remove(qint32)
{
    // Icon, tip and id stay as they were, so a test can still inspect them.
    ++removes;
    shown = false;
}

void FakeTrayService::send(int mouseMessage)
{
    // Messages carry the id given to the last add(); a hidden icon sends nothing.
    if (shown)
        deliver(mouseMessage, iconId);
}

void FakeTrayService::leftClick()
{
    send(TrayLButtonDown);
    send(TrayLButtonUp);
}

void FakeTrayService::rightClick()
{
    send(TrayRButtonDown);
    send(TrayRButtonUp);
}

void FakeTrayService::middleClick()
{
    send(TrayMButtonDown);
    send(TrayMButtonUp);
}

void FakeTrayService::leftDoubleClick()
{
    // Gives 0x201, 0x202, 0x203, 0x202: a handler acting on button-up runs twice.
    send(TrayLButtonDown);
    send(TrayLButtonUp);
    send(TrayLButtonDblClk);
    send(TrayLButtonUp);
}

void FakeTrayService::rightDoubleClick()
{
    send(TrayRButtonDown);
    send(TrayRButtonUp);
    send(TrayRButtonDblClk);
    send(TrayRButtonUp);
}

// --- the factory -------------------------------------------------------------------------

namespace {
TrayServiceFactory &factory()
{
    // Built on first use, so it is ready even for a call during static initialisation; it starts
    // empty.
    static TrayServiceFactory f;
    return f;
}
} // namespace

TrayServiceFactory setTrayServiceFactory(TrayServiceFactory f)
{
    // Handed back so that a test can reinstall it afterwards.
    TrayServiceFactory old = std::move(factory());
    factory() = std::move(f);
    return old;
}

std::unique_ptr<TrayService> createTrayService()
{
    // The first call fetches the stored factory, the second runs it.
    if (factory())
        return factory()();
    return std::make_unique<QtTrayService>();
}

} // namespace kv
