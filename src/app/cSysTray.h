#pragma once
// cSysTray: one icon in the notification area, its picture and tip kept up to
// date while it is shown, and the icon's mouse actions raised as events.
#include "platform/tray.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <memory>

namespace kv {

class cSysTray : public QObject {
    Q_OBJECT
public:
    // The callback message the icon's mouse actions arrive with.
    static constexpr int kCallbackMessage = 0x465;
    // The tip field holds at most this many characters.
    static constexpr int kTipLength = 63;

    explicit cSysTray(std::unique_ptr<TrayService> service, QObject *parent = nullptr);
    ~cSysTray() override;

    bool InTray() const { return m_inTray; }
    void setInTray(bool value);
    QIcon TrayIcon() const { return m_trayIcon; }
    // A null icon is ignored; so is a plain bitmap, which is not an icon.
    void setTrayIcon(const QIcon &icon);
    void setTrayIcon(const QPixmap &bitmap);
    QString TrayTip() const { return m_trayTip; }
    void setTrayTip(const QString &tip);

    // The icon is registered with the tray at this moment.
    bool isShown() const { return m_shown; }
    TrayService *service() const { return m_service.get(); }

    // The tip as the tray gets it: cut to 63 characters.
    static QString tipField(const QString &tip);

    // One callback message of the icon: wParam the icon id, lParam the mouse message.
    void trayWindowProc(int message, qint32 wParam, int lParam);

signals:
    void MouseMove(qint32 Id);
    void MouseDown(qint16 Button, qint32 Id);
    void MouseUp(qint16 Button, qint32 Id);
    void MouseDblClick(qint16 Button, qint32 Id);

private:
    void addTrayIcon(qint32 iconId, const QString &tip, const QIcon &icon);
    void removeTrayIcon(qint32 iconId);
    void raiseMouseEvent(int mouseMessage, qint32 iconId);

    std::unique_ptr<TrayService> m_service;
    bool m_inTray = false;
    bool m_shown = false;
    QIcon m_trayIcon;
    QString m_trayTip = QStringLiteral("SysTray Control");
    const qint32 m_iconId = 0;
};

} // namespace kv
