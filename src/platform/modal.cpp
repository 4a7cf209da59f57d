/*
 * Holds callbacks back until no modal loop runs. whenNoModalLoop lists a callback and queues a
 * check; the check runs the list when free, and otherwise the end of the outermost ModalScope, or
 * of a watched window, queues the next one. The state is global and without locks, so it belongs
 * to the GUI thread.
 */
#include "platform/modal.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace kv::platform {

namespace {
// Scopes nest: with two open this is 2, and only the step back to 0 queues a check.
int g_depth = 0;

struct Waiter {
    QPointer<QObject> context;
    std::function<void()> run;
};
std::vector<Waiter> &waiters()
{
    static std::vector<Waiter> list;
    return list;
}

void scheduleCheck();

// Watches a shown modal window that no ModalScope announced: its hiding or
// its end is the moment to look again.
class HideWatch : public QObject {
public:
    void watch(QWidget *modal)
    {
        if (m_watched == modal)
            return;
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = modal;
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, [] { scheduleCheck(); });
    }
    // Returning false lets the window handle its events as usual. The filter and the connection
    // are dropped at the first hide, so its later destruction queues no second check.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == m_watched) {
            watched->removeEventFilter(this);
            disconnect(watched, nullptr, this, nullptr);
            m_watched = nullptr;
            scheduleCheck();
        }
        return false;
    }

private:
    QPointer<QWidget> m_watched;
};
HideWatch &hideWatch()
{
    static HideWatch *watch = new HideWatch;
    return *watch;
}


void runWaitersIfFree()
{
    if (modalLoopRunning()) {
        // A window without a scope: look again when it goes.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && g_depth == 0)
            hideWatch().watch(modal);
        return;
    }
    // The list is emptied before the callbacks run, so one that calls whenNoModalLoop adds to the
    // new list and does not disturb this loop.
    std::vector<Waiter> due;
    due.swap(waiters());
    for (Waiter &w : due)
        if (w.context)
            w.run();
}

void scheduleCheck()
{
    // A queued pass, so the loop that just returned has unwound first.
    QTimer::singleShot(0, qApp, [] { runWaitersIfFree(); });
}

} // namespace

ModalScope::ModalScope()
{
    ++g_depth;
}

ModalScope::~ModalScope()
{
    if (--g_depth == 0 && !waiters().empty())
        scheduleCheck();
}

bool modalLoopRunning()
{
    return g_depth > 0 || QApplication::activeModalWidget() != nullptr;
}

void whenNoModalLoop(QObject *context, std::function<void()> f)
{
    waiters().push_back({context, std::move(f)});
    scheduleCheck();
}

// overrideWindowFlags only stores the flags, where setWindowFlags would hide the window. The
// native window, if there is one yet, is therefore told separately.
void setStaysOnTopInPlace(QWidget *window, bool onTop)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

} // namespace kv::platform
