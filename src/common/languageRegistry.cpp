/*
 * Keeps one process-wide list of windows together with functions that read and replace their
 * captions, so that callers can handle texts without knowing the widget types. A window is
 * registered with a ready entry or with an automatic one, which walks the object tree whenever its
 * controls are asked for. Entries are found by the window's address and leave the list when the
 * window is destroyed. The list has no lock and belongs to the GUI thread, like the widgets it
 * describes.
 */
#include "common/languageRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace kv {

namespace {

// Qt clears a QPointer before it emits destroyed(), so the guard alone could not find the entry to
// remove. The bare address does that; it is only compared, never dereferenced.
struct Registration {
    QPointer<QWidget> widget;
    const QObject *key = nullptr; // still valid for the comparison while the widget is being destroyed
    LanguageWindow entry;
};

QList<Registration> &registrations()
{
    static QList<Registration> list;
    return list;
}

qsizetype indexOf(const QObject *window)
{
    const QList<Registration> &list = registrations();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].key == window)
            return i;
    return -1;
}

// An address that is not in the list is no error, so an explicit unregister may be followed by the
// window's destroyed() signal.
void removeKey(const QObject *window)
{
    const qsizetype i = indexOf(window);
    if (i >= 0)
        registrations().removeAt(i);
}

// Wraps a getter and a setter of any widget or action class in one uniform control. Both closures
// hold a guard, so a control that outlives its object reads as an empty text and ignores new
// captions.
template <class T, class Get, class Set>
LanguageControl captioned(T *object, const QString &name, int index, Get get, Set set)
{
    QPointer<T> guard(object);
    LanguageControl c;
    c.name = name;
    c.index = index;
    c.caption = [guard, get] { return guard ? (guard.data()->*get)() : QString(); };
    c.setCaption = [guard, set](const QString &text) {
        if (guard)
            (guard.data()->*set)(text);
    };
    return c;
}

void collect(QObject *object, QObject *root, LanguageControlList &out)
{
    // The root itself is left out: its text is the window title, which LanguageWindow carries
    // separately.
    if (object != root) {
        // A QMenu is a popup and thus counts as a window, but its texts belong to the window that
        // owns it. For other windows the return skips the whole subtree.
        if (auto *w = qobject_cast<QWidget *>(object)) {
            // Another window parented to this one has its own section.
            if (w->isWindow() && !qobject_cast<QMenu *>(w))
                return;
        }
        const QString objectName = object->objectName();
        // Objects without a name and Qt's internal "qt_" ones are not listed, but their children
        // are still visited below.
        if (!objectName.isEmpty() && !objectName.startsWith(QLatin1String("qt_"))) {
            QString name;
            int index = -1;
            splitControlName(objectName, name, index);
            if (auto *b = qobject_cast<QAbstractButton *>(object)) {
                out.append(captioned(b, name, index, &QAbstractButton::text, &QAbstractButton::setText));
            } else if (auto *l = qobject_cast<QLabel *>(object)) {
                out.append(captioned(l, name, index, &QLabel::text, &QLabel::setText));
            } else if (auto *g = qobject_cast<QGroupBox *>(object)) {
                out.append(captioned(g, name, index, &QGroupBox::title, &QGroupBox::setTitle));
            } else if (auto *m = qobject_cast<QMenu *>(object)) {
                out.append(captioned(m, name, index, &QMenu::title, &QMenu::setTitle));
            } else if (auto *a = qobject_cast<QAction *>(object); a && a->isSeparator()) {
                // A separator's caption is "-"; it shows no text and takes none.
                out.append({name, index, [] { return QStringLiteral("-"); }, [](const QString &) {}});
            } else if (auto *a = qobject_cast<QAction *>(object)) {
                // A menu's own action stands for the menu, which is listed
                // under its own name when it has one.
                const QMenu *menu = a->menu<QMenu *>();
                if (!menu || menu->objectName().isEmpty())
                    out.append(captioned(a, name, index, &QAction::text, &QAction::setText));
            }
        }
    }
    // Depth first: a container's entry comes before those of its contents.
    for (QObject *child : object->children())
        collect(child, root, out);
}

} // namespace

void splitControlName(const QString &objectName, QString &name, int &index)
{
    // Set the fallback first: each early return below then leaves the whole name and index -1.
    name = objectName;
    index = -1;
    const qsizetype sep = objectName.lastIndexOf(QLatin1Char('_'));
    // "cmdStart_2" splits into "cmdStart" and 2, while "_2" and "cmdStart_" stay whole. At most
    // nine digits are accepted, so the value, 999999999 at the highest, fits an int.
    if (sep <= 0 || sep + 1 >= objectName.size() || objectName.size() - sep - 1 > 9)
        return;
    int value = 0;
    for (qsizetype i = sep + 1; i < objectName.size(); ++i) {
        const QChar c = objectName[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return;
        value = value * 10 + (c.unicode() - '0');
    }
    name = objectName.left(sep);
    index = value;
}

LanguageControlList collectLanguageControls(QObject *root)
{
    LanguageControlList out;
    if (root)
        collect(root, root, out);
    return out;
}

LanguageWindow automaticLanguageWindow(QWidget *window, const QString &name)
{
    QPointer<QWidget> guard(window);
    LanguageWindow entry;
    // The object name is read once, here; renaming the window later does not change its entry.
    entry.name = name.isEmpty() && window ? window->objectName() : name;
    entry.caption = [guard] { return guard ? guard->windowTitle() : QString(); };
    entry.setCaption = [guard](const QString &text) {
        if (guard)
            guard->setWindowTitle(text);
    };
    // Collected at each call, so controls added after registration are included; once the window
    // is gone the root is null and the list empty.
    entry.controls = [guard] { return collectLanguageControls(guard.data()); };
    return entry;
}

void registerLanguageWindow(QWidget *window, const QString &name)
{
    registerLanguageWindow(window, automaticLanguageWindow(window, name));
}

void registerLanguageWindow(QWidget *window, LanguageWindow entry)
{
    if (!window)
        return;
    const qsizetype i = indexOf(window);
    // Registering again replaces the entry in place, which keeps its position and avoids a second
    // destroyed() connection.
    if (i >= 0) {
        registrations()[i].entry = std::move(entry);
        return;
    }
    registrations().append(Registration{QPointer<QWidget>(window), window, std::move(entry)});
    QObject::connect(window, &QObject::destroyed, [](QObject *gone) { removeKey(gone); });
}

void unregisterLanguageWindow(QWidget *window)
{
    removeKey(window);
}

QList<LanguageWindow> loadedLanguageWindows()
{
    // The caller gets copies, so its loop is not disturbed when windows register or close
    // meanwhile.
    QList<LanguageWindow> out;
    for (const Registration &r : registrations())
        if (r.widget)
            out.append(r.entry);
    return out;
}

QStringList loadedLanguageWindowNames()
{
    QStringList out;
    for (const Registration &r : registrations())
        if (r.widget)
            out.append(r.entry.name);
    return out;
}

std::optional<LanguageWindow> registeredLanguageWindow(const QWidget *window)
{
    const qsizetype i = indexOf(window);
    // A window in the middle of its destruction may still have an entry, but its guard is null; it
    // is reported as not registered.
    if (i < 0 || !registrations()[i].widget)
        return std::nullopt;
    return registrations()[i].entry;
}

QWidget *registeredWindowByName(const QString &name)
{
    // When several windows share a name, the one registered first is returned.
    for (const Registration &r : registrations())
        if (r.widget && r.entry.name == name)
            return r.widget.data();
    return nullptr;
}

} // namespace kv
