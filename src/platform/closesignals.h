#pragma once
// SIGTERM and SIGINT arrive as a close request of the main window.
#include <functional>

class QObject;

namespace kv::platform {

// Installs the handlers once; `onSignal` runs in the event loop, never inside
// the signal handler. The watch belongs to `owner` (the application): it
// ends with it, and a later call may install a new one.
void installCloseSignals(QObject *owner, std::function<void()> onSignal);

} // namespace kv::platform
