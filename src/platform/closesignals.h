#pragma once
// SIGTERM and SIGINT arrive as a close request of the main window.
#include <functional>

class QObject;

namespace kv::platform {

// Installs the handlers once; `onSignal` runs in the event loop, never inside
// the signal handler. The watch belongs to `owner` (the application): it
// ends with it, and a later call may install a new one.
void installCloseSignals(QObject *owner, std::function<void()> onSignal);

// For a later start, which only hands its command line over: it holds nothing
// that a shutdown would put away (no settings, no command log, no temporary
// files), so SIGTERM and SIGINT end it at once with exit code 0, wherever its
// hand-over stands (connecting, or waiting for the running instance's answer).
void endOnCloseSignals();

} // namespace kv::platform
