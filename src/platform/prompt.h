#pragma once
// Every question to the user goes through one service, so tests can answer
// from a script. Button, icon and result numbers are the classic ones.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QWidget;

namespace kv {

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// One message box as asked: the placement over a window is worked out by the
// caller; `over` is the window it belongs to (null: the desktop).
struct MsgBoxRequest {
    QString prompt;
    int buttons = vbOKOnly;
    QString title;
    QWidget *over = nullptr;
    int timeoutMs = 0; // 0: no time-out
};

struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString filter; // "Text (*.txt)|*.txt|All Files (*.*)|*.*"
    QString initialFolder;
    QString initialName;
    QWidget *parent = nullptr;
};

class PromptService {
public:
    virtual ~PromptService() = default;
    // Shows a message box and returns the button pressed (MsgBoxResult);
    // a box closed by its time-out returns 0.
    virtual int msgBox(const MsgBoxRequest &request) = 0;
    // Returns the text entered, or "" when cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                             QWidget *parent) = 0;
    // Returns the chosen path, or "" when cancelled.
    virtual QString fileDialog(const FileDialogRequest &request) = 0;
    // Opens a file with its associated program, or a web page.
    virtual bool openExternal(const QString &fileOrUrl) = 0;
    // Plays one of the system's sounds by its classic name ("SystemHand", ...).
    virtual void playSound(const QString &name) = 0;
};

// The program-wide service; the real one until a test installs another.
PromptService &prompt();
// Installs a service and returns the one it replaces.
std::unique_ptr<PromptService> setPromptService(std::unique_ptr<PromptService> service);

// The real service, with Qt dialogs.
class QtPromptService : public PromptService {
public:
    int msgBox(const MsgBoxRequest &request) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     QWidget *parent) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool openExternal(const QString &fileOrUrl) override;
    void playSound(const QString &name) override;
};

// The test double: answers from a queue and records every question.
class ScriptedPromptService : public PromptService {
public:
    struct Asked {
        QString kind; // "msgBox", "inputBox", "fileDialog", "openExternal", "playSound"
        QString text; // prompt, file or sound name
        QString title;
        int buttons = 0;
    };
    QList<QVariant> answers; // taken from the front; an int for boxes, a text otherwise
    QList<Asked> asked;
    // When set, every question is also appended to this file as one line
    // "kind<TAB>title<TAB>text" (line breaks in the text as "\n").
    QString logFile;

    int msgBox(const MsgBoxRequest &request) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     QWidget *parent) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool openExternal(const QString &fileOrUrl) override;
    void playSound(const QString &name) override;

    // The default answer of a box with these buttons when the script is empty.
    static int defaultAnswer(int buttons);

private:
    void record(const Asked &a);
};

// Installs the scripted service when the environment asks for it
// (KESTROVANE_PROMPT_LOG names the log file, KESTROVANE_PROMPT_ANSWERS holds
// comma-separated answers): the built program can then run unattended.
void installPromptServiceFromEnvironment();

// Converts a classic filter ("Name (*.a)|*.a|All (*.*)|*.*") to Qt's form.
QString qtFileFilter(const QString &classicFilter);

} // namespace kv
