/*
 * Holds the one program-wide source of device-change events, made on first use and exchangeable.
 */
#include "platform/devicenotify.h"

namespace kv {

namespace {
std::unique_ptr<DeviceNotificationSource> &current()
{
    static std::unique_ptr<DeviceNotificationSource> source;
    return source;
}
} // namespace

DeviceNotificationSource &deviceNotifications()
{
    if (!current())
        current() = std::make_unique<DeviceNotificationSource>();
    return *current();
}

// Connections stay with the replaced object, so listeners must connect again to the new source.
std::unique_ptr<DeviceNotificationSource> setDeviceNotificationSource(std::unique_ptr<DeviceNotificationSource> source)
{
    std::unique_ptr<DeviceNotificationSource> old = std::move(current());
    current() = std::move(source);
    return old;
}

} // namespace kv
