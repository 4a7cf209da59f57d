#pragma once
// Every question to the user goes through one service, so tests can answer
// from a script. Button, icon and result numbers are the classic ones.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QPoint;
class QSize;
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
    // Where the box goes, from its size in pixels (its top-left corner on the
    // screen); unset: where the toolkit puts it.
    std::function<QPoint(const QSize &boxSize)> place;
};

// A folder chooser: prompt above the folder view, an optional extra check box.
struct FolderDialogRequest {
    QString prompt;
    QString initialFolder; // "" when none
    QWidget *parent = nullptr;
    bool showCheckBox = false;
    QString checkCaption;
    int checkState = 0; // in: initial state of the extra box; out: its state at close (0 or 1)
};

struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString filter; // "Text (*.txt)|*.txt|All Files (*.*)|*.*"
    QString initialFolder;
    QString initialName;
    QWidget *parent = nullptr;
    // Open: several files may be chosen. The answer is then the common
    // dialog's: one file as its full path, several as the folder followed by
    // each name, separated by NUL characters.
    bool multiSelect = false;
    // Save: asks before an existing file is replaced.
    bool overwritePrompt = false;
};

// An input box: the prompt, a preset answer and, when given, the position of
// its top-left corner on the screen in twips.
struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;
    QWidget *parent = nullptr;
    int xPosTwips = -1; // -1: where the toolkit puts it
    int yPosTwips = -1;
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
    // The text entered, or nothing when cancelled (an empty answer is "").
    // The default asks inputBox, which cannot tell the two apart.
    virtual std::optional<QString> inputBoxEx(const InputBoxRequest &request);
    // Returns the chosen path, or "" when cancelled.
    virtual QString fileDialog(const FileDialogRequest &request) = 0;
    // Opens a file with its associated program, or a web page.
    virtual bool openExternal(const QString &fileOrUrl) = 0;
    // Plays one of the system's sounds by its classic name ("SystemHand", ...).
    virtual void playSound(const QString &name) = 0;
    // Returns the chosen folder, or "" when cancelled; leaves the extra box's
    // final state in request.checkState (unchanged when no box was shown).
    virtual QString folderDialog(FolderDialogRequest &request);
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
    std::optional<QString> inputBoxEx(const InputBoxRequest &request) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool openExternal(const QString &fileOrUrl) override;
    void playSound(const QString &name) override;
    QString folderDialog(FolderDialogRequest &request) override;
};

// The test double: answers from a queue and records every question.
class ScriptedPromptService : public PromptService {
public:
    struct Asked {
        Asked() = default;
        Asked(QString kind_, QString text_, QString title_ = QString(), int buttons_ = 0, QWidget *over_ = nullptr,
              int timeoutMs_ = 0)
            : kind(std::move(kind_)), text(std::move(text_)), title(std::move(title_)), buttons(buttons_),
              over(over_), timeoutMs(timeoutMs_)
        {
        }
        QString kind; // "msgBox", "inputBox", "fileDialog", "openExternal", "playSound", "folderDialog"
        QString text; // prompt, file or sound name
        QString title; // folderDialog: the initial folder
        int buttons = 0; // folderDialog: 1 when the extra box was shown
        QWidget *over = nullptr; // msgBox: the window it belongs to; folderDialog: the parent
        int timeoutMs = 0;
        // fileDialog: the initial folder; inputBox: the preset answer.
        QString detail;
    };
    // Taken from the front; an int for boxes, a text otherwise. A folder
    // dialog takes a text (the folder, "" for Cancel) or a list of the folder
    // and the extra box's state at close. inputBoxEx takes a text, or an
    // invalid QVariant() for Cancel; an empty script cancels it.
    QList<QVariant> answers;
    QList<Asked> asked;
    // When set, every question is also appended to this file as one line
    // "kind<TAB>title<TAB>text" (line breaks in the text as "\n").
    QString logFile;

    int msgBox(const MsgBoxRequest &request) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     QWidget *parent) override;
    std::optional<QString> inputBoxEx(const InputBoxRequest &request) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool openExternal(const QString &fileOrUrl) override;
    void playSound(const QString &name) override;
    QString folderDialog(FolderDialogRequest &request) override;

    // The default answer of a box with these buttons when the script is empty.
    static int defaultAnswer(int buttons);

    // Adds to `asked` and to the log file; also for what other windows
    // answer from the script (the error report).
    void record(const Asked &a);
};

// Installs the scripted service when the environment asks for it
// (KESTROVANE_PROMPT_LOG names the log file, KESTROVANE_PROMPT_ANSWERS holds
// comma-separated answers): the built program can then run unattended.
void installPromptServiceFromEnvironment();

// Converts a classic filter ("Name (*.a)|*.a|All (*.*)|*.*") to Qt's form.
QString qtFileFilter(const QString &classicFilter);

} // namespace kv
