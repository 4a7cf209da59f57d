#pragma once
// What the windows of the disc, data, audio and database parts reach of the
// main window: its public state and the procedures they call. frmMain
// implements it; tests install a stand-in (tests/support/fakemainwindow.h),
// so those windows run without a main window and never include frmMain.h.
#include "mainservices/mainState.h"

#include <QString>
#include <QtGlobal>

class QWidget;

namespace kv {

struct DriveOptionValues;

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // The main window's public variables.
    virtual MainState &state() = 0;
    // The main window itself (owner of dialogs, source of the program icon);
    // null in tests without one.
    virtual QWidget *mainWidget() = 0;

    // The only writer of currentMode.
    virtual void ChangeCurrentMode(const QString &Mode) = 0;
    // The main window's busy state (Write turns into Cancel with CancelEnable).
    virtual void enableControls(bool Enable, bool CancelEnable) = 0;
    // A message box centred over the main window.
    virtual int MsgBoxOverMe(const QString &Prompt, int Buttons = 0, const QString &Title = QString(),
                             qintptr hWndOver = 0, int Timeout = 0) = 0;
    // The Write button's Click handler.
    virtual void cmdWrite_Click() = 0;
    // The status line txtStatus (setting it runs its Change handler).
    virtual QString statusText() const = 0;
    virtual void setStatusText(const QString &text) = 0;
    // A panel of the main window's status bar, counted from 1.
    virtual QString statusPanelText(int index) const = 0;
    virtual void setStatusPanelText(int index, const QString &text) = 0;
    // The check mark of a menu item of the main window ("mnuOnTop",
    // "mnuMouseOver", "mnuConfirmWrite", ...).
    virtual bool menuChecked(const QString &name) const = 0;
    // Appends text to the command log file when it is open.
    virtual void writeCommandLog(const QString &text) = 0;
    // Opens the command log file by the tool-output rule (replacing an old
    // file, header first) when it is not open yet; a second instance never
    // opens it.
    virtual void openCommandLog() = 0;
    // Refreshes the medium information of the writers (see the drive layer).
    virtual void updateMediaInfo(bool mediaRemoved, bool ignoreEmpty, bool ForceUpdate) = 0;
    // The maximum of the main window's progress bar ProgressBar1.
    virtual void setProgressBar1Maximum(qint32 maximum) { Q_UNUSED(maximum); }
    // The drive options of the main window's option panel (writer and reader
    // lists, the write and read check boxes).
    virtual DriveOptionValues driveOptionValues() const = 0;
    // Erases the disc in the writer, "minimal" or "full" (the erase dialog).
    virtual void discErase(const QString &eraseMode) = 0;
};

// The installed main window (null when there is none).
MainWindowServices *mainServices();
// Installs (or with null removes) the main window; returns the previous one.
MainWindowServices *setMainServices(MainWindowServices *services);

// A secondary window's load step: registers it for the language files and
// applies its section for the main window's language.
void loadWindowLanguage(QWidget *window);

} // namespace kv
