#pragma once
// The notification-area icon behind a small interface, so the program can run
// (and be tested) without a desktop tray. The icon reports mouse actions as
// the shell's mouse message numbers.
#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace kv {

// Mouse messages reported for the tray icon.
enum TrayMouseMessage : int {
    TrayMouseMove = 0x200,
    TrayLButtonDown = 0x201,
    TrayLButtonUp = 0x202,
    TrayLButtonDblClk = 0x203,
    TrayRButtonDown = 0x204,
    TrayRButtonUp = 0x205,
    TrayRButtonDblClk = 0x206,
    TrayMButtonDown = 0x207,
    TrayMButtonUp = 0x208,
    TrayMButtonDblClk = 0x209,
};

class TrayService {
public:
    // Receives (mouse message, icon id) for every mouse action on the icon.
    using MessageHandler = std::function<void(int mouseMessage, qint32 iconId)>;

    virtual ~TrayService() = default;
    // Puts the icon into the notification area; a null icon or an empty tip
    // leaves that part out.
    virtual void add(qint32 iconId, const QIcon &icon, const QString &tip) = 0;
    virtual void modifyIcon(qint32 iconId, const QIcon &icon) = 0;
    virtual void modifyTip(qint32 iconId, const QString &tip) = 0;
    virtual void remove(qint32 iconId) = 0;
    // The desktop has a notification area to put the icon in (many have
    // none): without one the icon can be added but is never seen.
    virtual bool isAvailable() const = 0;

    // The receiver of the icon's mouse messages (none: they are dropped).
    void setMessageHandler(MessageHandler handler) { m_handler = std::move(handler); }
    bool hasMessageHandler() const { return bool(m_handler); }

protected:
    void deliver(int mouseMessage, qint32 iconId)
    {
        if (m_handler)
            m_handler(mouseMessage, iconId);
    }

private:
    MessageHandler m_handler;
};

// The desktop's tray through QSystemTrayIcon.
class QtTrayService : public QObject, public TrayService {
    Q_OBJECT
public:
    QtTrayService();
    ~QtTrayService() override;
    void add(qint32 iconId, const QIcon &icon, const QString &tip) override;
    void modifyIcon(qint32 iconId, const QIcon &icon) override;
    void modifyTip(qint32 iconId, const QString &tip) override;
    void remove(qint32 iconId) override;
    bool isAvailable() const override;

private:
    QSystemTrayIcon *m_icon = nullptr;
    qint32 m_id = 0;
};

// The test double: keeps what the shell would show and lets a test click.
class FakeTrayService : public TrayService {
public:
    bool shown = false;
    QIcon icon;
    QString tip;
    bool hasTip = false;
    int adds = 0;
    int removes = 0;
    int iconChanges = 0;
    int tipChanges = 0;
    qint32 iconId = -1;
    // A test of a desktop without a notification area sets this false.
    bool available = true;

    void add(qint32 id, const QIcon &icon, const QString &tip) override;
    void modifyIcon(qint32 id, const QIcon &icon) override;
    void modifyTip(qint32 id, const QString &tip) override;
    void remove(qint32 id) override;
    bool isAvailable() const override { return available; }

    // Sends a mouse message as the shell would (only while shown).
    void send(int mouseMessage);
    void leftClick();
    void rightClick();
    void middleClick();
    // Down, up, double click, up, as the shell sends them.
    void leftDoubleClick();
    void rightDoubleClick();
};

// Makes the tray services the program creates; a test installs one that
// hands out fakes. Returns the previous factory. An empty factory restores
// the desktop's.
using TrayServiceFactory = std::function<std::unique_ptr<TrayService>()>;
TrayServiceFactory setTrayServiceFactory(TrayServiceFactory factory);
std::unique_ptr<TrayService> createTrayService();

} // namespace kv
