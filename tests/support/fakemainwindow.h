#pragma once
// A stand-in for the main window, for tests of the windows that reach it
// only through MainWindowServices: it holds a MainState, records what is
// asked of it and installs itself while it lives.
#include "mainservices/mainServices.h"
#include "drives/deviceargs.h"
#include "platform/prompt.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

namespace kvtest {

struct FakeMainWindow : kv::MainWindowServices {
    kv::MainState main;
    QStringList modes;          // every ChangeCurrentMode, in order
    QList<QPair<bool, bool>> busy; // every enableControls(Enable, CancelEnable)
    int writes = 0;             // cmdWrite_Click calls
    std::function<void()> onWrite;
    QString status;             // txtStatus
    QHash<int, QString> panels; // status bar panels
    QSet<QString> checkedMenus = {QStringLiteral("mnuConfirmWrite"), QStringLiteral("mnuMouseOver")};
    QString commandLogText;     // what writeCommandLog wrote while "open"
    bool commandLogOpen = false;
    QList<QList<bool>> mediaRefreshes; // updateMediaInfo arguments
    QStringList erases;                // discErase arguments
    QList<qint32> progressMaximums;    // setProgressBar1Maximum arguments
    kv::DriveOptionValues driveOptions; // the option panel

    FakeMainWindow() { m_previous = kv::setMainServices(this); }
    ~FakeMainWindow() override { kv::setMainServices(m_previous); }

    kv::MainState &state() override { return main; }
    QWidget *mainWidget() override { return nullptr; }
    void ChangeCurrentMode(const QString &Mode) override
    {
        main.currentMode = Mode;
        modes << Mode;
    }
    void enableControls(bool Enable, bool CancelEnable) override { busy.append({Enable, CancelEnable}); }
    int MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title, qintptr, int Timeout) override
    {
        kv::MsgBoxRequest r;
        r.prompt = Prompt;
        r.buttons = Buttons;
        r.title = Title;
        r.timeoutMs = Timeout;
        return kv::prompt().msgBox(r);
    }
    void cmdWrite_Click() override
    {
        ++writes;
        if (onWrite)
            onWrite();
    }
    QString statusText() const override { return status; }
    void setStatusText(const QString &text) override { status = text; }
    QString statusPanelText(int index) const override { return panels.value(index); }
    void setStatusPanelText(int index, const QString &text) override { panels[index] = text; }
    bool menuChecked(const QString &name) const override { return checkedMenus.contains(name); }
    void writeCommandLog(const QString &text) override
    {
        if (commandLogOpen)
            commandLogText += text;
    }
    void openCommandLog() override { commandLogOpen = true; }
    void updateMediaInfo(bool mediaRemoved, bool ignoreEmpty, bool ForceUpdate) override
    {
        mediaRefreshes.append({mediaRemoved, ignoreEmpty, ForceUpdate});
    }
    void setProgressBar1Maximum(qint32 maximum) override { progressMaximums.append(maximum); }
    kv::DriveOptionValues driveOptionValues() const override { return driveOptions; }
    void discErase(const QString &eraseMode) override
    {
        main.cancelErase = false;
        erases << eraseMode;
    }

private:
    kv::MainWindowServices *m_previous = nullptr;
};

} // namespace kvtest
