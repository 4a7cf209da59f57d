#include "common/msgbox.h"

#include "platform/prompt.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace kv {

// Rectangles here follow the edge arithmetic of window rectangles: right and
// bottom lie just outside (right = left + width).
namespace {
struct Edges {
    int left, top, right, bottom;
};

Edges edgesOf(const QRect &r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QRect rectOf(const Edges &e)
{
    return QRect(e.left, e.top, e.right - e.left, e.bottom - e.top);
}

QRect primaryScreenRect()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return QRect(0, 0, 800, 600);
}
} // namespace

QRect keepOnScreen(const QRect &rect, const QRect &screen)
{
    Edges r = edgesOf(rect);
    const Edges s = edgesOf(screen);
    if (r.left < s.left) {
        r.right += s.left - r.left;
        r.left = s.left;
    }
    if (r.top < s.top) {
        r.bottom += s.top - r.top;
        r.top = s.top;
    }
    if (r.right > s.right) {
        r.left = s.right - (r.right - r.left);
        r.right = s.right;
    }
    if (r.bottom > s.bottom) {
        r.top = s.bottom - (r.bottom - r.top);
        r.bottom = s.bottom;
    }
    return rectOf(r);
}

QRect msgBoxPlacement(const QRect &owner, const QSize &box, const QRect &screen)
{
    // Integer halvings that drop the remainder, as the sizes are whole pixels.
    const int left = owner.x() + owner.width() / 2 - box.width() / 2;
    const int top = owner.y() + owner.height() / 2 - box.height() / 2;
    return keepOnScreen(QRect(left, top, box.width(), box.height()), screen);
}

int msgBoxOverWindow(const QString &Prompt, int Buttons, QString &Title, QWidget *hWndOver, int Timeout)
{
    if (Title.isEmpty())
        Title = QString::fromLatin1(kProgramTitle);
    QPointer<QWidget> owner = hWndOver ? hWndOver->window() : nullptr;

    MsgBoxRequest request;
    request.prompt = Prompt;
    request.buttons = Buttons;
    request.title = Title;
    request.over = owner;
    request.timeoutMs = Timeout > 0 ? Timeout : 0;
    const bool overDesktop = hWndOver == nullptr;
    request.place = [owner, overDesktop](const QSize &boxSize) {
        const QRect screen = primaryScreenRect();
        // An owner that has gone meanwhile leaves the desktop to centre on.
        const QRect ownerRect = (!overDesktop && owner) ? owner->frameGeometry() : screen;
        return msgBoxPlacement(ownerRect, boxSize, screen).topLeft();
    };
    return prompt().msgBox(request);
}

int msgBoxOverWindow(const QString &Prompt, int Buttons, const QString &Title, QWidget *hWndOver, int Timeout)
{
    QString title = Title;
    return msgBoxOverWindow(Prompt, Buttons, title, hWndOver, Timeout);
}

QWidget *msgBoxOwnerFor(QWidget *me)
{
    if (!me)
        return nullptr;
    QWidget *window = me->window();
    if (!window->isVisible() || (window->windowState() & Qt::WindowMinimized))
        return nullptr;
    return window;
}

int MsgBoxOverMe(QWidget *me, const QString &Prompt, int Buttons, QString &Title, int Timeout)
{
    return msgBoxOverWindow(Prompt, Buttons, Title, msgBoxOwnerFor(me), Timeout);
}

int MsgBoxOverMe(QWidget *me, const QString &Prompt, int Buttons, const QString &Title, int Timeout)
{
    QString title = Title;
    return MsgBoxOverMe(me, Prompt, Buttons, title, Timeout);
}

// --- the close box ------------------------------------------------------------

namespace {
const char *const kCloseGuardName = "kvCloseGuard";

// Refuses the user's close requests to the window it watches. Code that
// closes the window itself is not stopped.
class CloseGuard : public QObject {
public:
    explicit CloseGuard(QWidget *window) : QObject(window), originalFlags(window->windowFlags())
    {
        setObjectName(QLatin1String(kCloseGuardName));
    }
    const Qt::WindowFlags originalFlags; // the window's flags before greying

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

CloseGuard *closeGuardOf(const QWidget *window)
{
    return window->findChild<CloseGuard *>(QLatin1String(kCloseGuardName), Qt::FindDirectChildrenOnly);
}

// Sets a window's flags (here: with or without the title-bar close button).
// Changing a shown window's flags re-creates its native window, so it is
// shown again where it was, without taking the focus. A shown dialog or
// modal window keeps its flags: hiding it would end its modal run.
void setWindowFlagsInPlace(QWidget *window, Qt::WindowFlags flags)
{
    if (flags == window->windowFlags())
        return;
    const bool wasVisible = window->isVisible();
    if (wasVisible && (qobject_cast<QDialog *>(window) || window->isModal()))
        return;
    const QRect geometry = window->geometry();
    const bool hadNoActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlags(flags);
    if (wasVisible) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->setGeometry(geometry);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, hadNoActivate);
    }
}
} // namespace

qint16 enableCloseButton(QWidget *hwnd, bool enable)
{
    if (!hwnd || !hwnd->isWindow())
        return -1;
    CloseGuard *guard = closeGuardOf(hwnd);
    if (enable) {
        if (!guard)
            return 0;
        const Qt::WindowFlags original = guard->originalFlags;
        hwnd->removeEventFilter(guard);
        delete guard;
        setWindowFlagsInPlace(hwnd, original);
        return 0;
    }
    if (guard)
        return 0;
    guard = new CloseGuard(hwnd);
    hwnd->installEventFilter(guard);
    setWindowFlagsInPlace(hwnd, (hwnd->windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    return 0;
}

bool isCloseButtonGreyed(const QWidget *hwnd)
{
    return hwnd && closeGuardOf(hwnd) != nullptr;
}

// --- minimum size -------------------------------------------------------------

QSize minSizeWindowProc(const QSize &proposed)
{
    return QSize(qBound(kMinWindowWidth, proposed.width(), kMaxWindowExtent),
                 qBound(kMinWindowHeight, proposed.height(), kMaxWindowExtent));
}

void installMinSizeWindowProc(QWidget *window)
{
    if (!window)
        return;
    // The limits hold for the client area, so the outer size (client plus
    // frame) never drops below them whichever way the window is sized.
    window->setMinimumSize(kMinWindowWidth, kMinWindowHeight);
    window->setMaximumSize(kMaxWindowExtent, kMaxWindowExtent);
}

} // namespace kv
