#pragma once
// The windows whose captions a language file can translate, in the order in
// which they were loaded, each with its own caption and its ordered list of
// translatable controls (menu items included).
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace kv {

// One translatable control: its name, its index in a control array (-1 when
// it is no array element) and its caption. A control without a caption
// property has no getter and no setter.
struct LanguageControl {
    QString name;
    int index = -1;
    std::function<QString()> caption;
    std::function<void(const QString &)> setCaption;
};
using LanguageControlList = QList<LanguageControl>;

// One window as the language files see it. `controls` is asked each time, so
// controls created after the window registered are found as well.
struct LanguageWindow {
    QString name; // "frmMain", "frmLog", ...
    std::function<QString()> caption;
    std::function<void(const QString &)> setCaption;
    std::function<LanguageControlList()> controls;
};

// Splits an objectName into control name and array index: "chkReadFeature_2"
// is element 2 of chkReadFeature; a name without a trailing "_<digits>" is
// returned whole with index -1.
void splitControlName(const QString &objectName, QString &name, int &index);

// The translatable controls below `root`, in tree order (each object's
// children in the order they joined it): buttons, check boxes and option
// buttons, labels, group boxes (title), menus (title) and menu items
// (QAction text). Objects without an objectName, Qt's own "qt_" objects and
// other top-level windows below `root` (except pop-up menus) are left out.
LanguageControlList collectLanguageControls(QObject *root);

// The description of a window built from its widget tree: caption is the
// window title, controls are collected anew on every call. An empty `name`
// takes the window's objectName.
LanguageWindow automaticLanguageWindow(QWidget *window, const QString &name = QString());

// Registers a window from its widget tree (see automaticLanguageWindow).
void registerLanguageWindow(QWidget *window, const QString &name = QString());
// Registers a window with an explicit description.
void registerLanguageWindow(QWidget *window, LanguageWindow entry);
// A window registered again keeps its place in the load order and takes the
// new description; a destroyed window is removed by itself.
void unregisterLanguageWindow(QWidget *window);

// The registered windows in load order.
QList<LanguageWindow> loadedLanguageWindows();
// The names of the registered windows in load order.
QStringList loadedLanguageWindowNames();
// The registration of a window, if it has one.
std::optional<LanguageWindow> registeredLanguageWindow(const QWidget *window);
// The registered window of that name (the first one), or null.
QWidget *registeredWindowByName(const QString &name);

} // namespace kv
