#pragma once
// Message boxes centred over their window, greying a window's close box, and
// the minimum size of the project windows. Every box goes through the prompt
// service, so tests answer them from a script.
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace kv {

// The caption a box gets when it is asked for without one.
inline constexpr const char *kProgramTitle = "kestrovane";

// Where a box of `box` pixels goes over `owner` (both frame rectangles in
// screen pixels): centred on it, each halving dropping the remainder, then
// kept on `screen`.
QRect msgBoxPlacement(const QRect &owner, const QSize &box, const QRect &screen);

// Moves a rectangle onto the screen, each step once, in this order: a left
// edge off the screen moves it right, a top edge moves it down, then a right
// edge beyond the screen moves it left, a bottom edge moves it up. A box
// wider than the screen ends at its right edge and begins left of it.
QRect keepOnScreen(const QRect &rect, const QRect &screen);

// Shows a message box centred over `hWndOver` (null: the primary screen) and
// returns the button pressed (vbOK = 1 .. vbNo = 7; 0 when its time-out closed
// it). An empty `Title` becomes "kestrovane", in the caller's variable too.
// `Timeout` > 0 closes this box, and only this one, after that many ms.
int msgBoxOverWindow(const QString &Prompt, int Buttons, QString &Title, QWidget *hWndOver, int Timeout = 0);
int msgBoxOverWindow(const QString &Prompt, int Buttons, const QString &Title = QString(),
                     QWidget *hWndOver = nullptr, int Timeout = 0);

// The window a box of `me` belongs to: its top-level window while that is
// visible and not minimised, else null (the desktop).
QWidget *msgBoxOwnerFor(QWidget *me);

// What every window's MsgBoxOverMe does: a box over the window while it is
// visible and not minimised, else over the desktop.
int MsgBoxOverMe(QWidget *me, const QString &Prompt, int Buttons, QString &Title, int Timeout = 0);
int MsgBoxOverMe(QWidget *me, const QString &Prompt, int Buttons, const QString &Title = QString(),
                 int Timeout = 0);

// Greys (enable false) or restores (true) the close box of a top-level
// window. While greyed the window refuses close requests from the user (close
// box, window manager); the title-bar button is dropped where the platform
// draws one. Returns -1 when `hwnd` is no top-level window, else 0 (also
// when the close box already was in the requested state).
qint16 enableCloseButton(QWidget *hwnd, bool enable);
// True while the window's close box is greyed.
bool isCloseButtonGreyed(const QWidget *hwnd);

// The smallest and largest outer size of a project window.
inline constexpr int kMinWindowWidth = 471;
inline constexpr int kMinWindowHeight = 240;
inline constexpr int kMaxWindowExtent = 1000000;

// A proposed outer size, clamped to 471 x 240 .. 1,000,000 x 1,000,000.
QSize minSizeWindowProc(const QSize &proposed);
// Makes a window keep to those limits however it is sized.
void installMinSizeWindowProc(QWidget *window);

} // namespace kv
