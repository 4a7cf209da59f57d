#pragma once
// Device-change notifications (a disc inserted or removed) behind a small
// interface. The default source reports nothing; tests send events through
// the fake.
#include <QObject>
#include <memory>

namespace kv {

// The device-change event numbers the program looks at.
constexpr quint32 DBT_DEVICEARRIVAL = 0x8000;
constexpr quint32 DBT_DEVICEREMOVECOMPLETE = 0x8004;

class DeviceNotificationSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceNotificationSource() override = default;

signals:
    // One device-change notification with its event number.
    void deviceChange(quint32 event);
};

// The test double.
class FakeDeviceNotificationSource : public DeviceNotificationSource {
    Q_OBJECT
public:
    using DeviceNotificationSource::DeviceNotificationSource;
    void send(quint32 event) { emit deviceChange(event); }
    void arrival() { send(DBT_DEVICEARRIVAL); }
    void removeComplete() { send(DBT_DEVICEREMOVECOMPLETE); }
};

// The program-wide source (the silent default until one is installed).
DeviceNotificationSource &deviceNotifications();
// Installs a source and returns the one it replaces (null: the default).
std::unique_ptr<DeviceNotificationSource> setDeviceNotificationSource(std::unique_ptr<DeviceNotificationSource> source);

} // namespace kv
