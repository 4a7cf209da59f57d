#pragma once
// SIGTERM and SIGINT arrive as a close request of the main window.
#include <functional>

namespace kv::platform {

// Installs the handlers once; `onSignal` runs in the event loop, never inside
// the signal handler.
void installCloseSignals(std::function<void()> onSignal);

} // namespace kv::platform
