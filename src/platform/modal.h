#pragma once
// Modal windows that run an event loop of their own (exec()). Whatever
// arrives through that loop and would tear windows down, such as a close
// request, waits until every such loop has returned: no window whose exec()
// is still on the stack is ever deleted under it.
#include <functional>

class QObject;
class QWidget;

namespace kv::platform {

// Marks the time a modal window's loop runs: put one around every exec() of a
// modal window of the program.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

// True while a ModalScope is open or a modal window of the program is shown.
bool modalLoopRunning();

// Runs `f` from the event loop once no modal loop runs any more (on the next
// pass when none runs now). Dropped when `context` is destroyed first.
void whenNoModalLoop(QObject *context, std::function<void()> f);

// Puts a window above all others or back among them, in place: neither moved,
// sized nor activated, and not re-created, which would end a modal show.
void setStaysOnTopInPlace(QWidget *window, bool onTop);

} // namespace kv::platform
