#pragma once
// The language chooser: "English" and every language file of the languages
// folder; the choice is stored for the next start and the program ends.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

// What the chooser takes from the main window; it fills these in, tests
// replace them.
struct LanguageChooserHooks {
    // The main window's strLanguage.
    std::function<QString()> currentLanguage;
    // Stores a new strLanguage.
    std::function<void(const QString &)> setLanguage;
    // Unloads the main window (which saves the settings and ends the program).
    std::function<void()> unloadMainWindow;
    // True while the main window's Always on Top carries its check mark.
    std::function<bool()> alwaysOnTop;
};
LanguageChooserHooks &languageChooserHooks();

// True when one of the first ten lines of the text is the template's title
// line, compared exactly.
bool hasLanguageTitleLine(const QStringList &lines);
// "English", then the base name of every "*.txt" file in `folder` that holds
// the title line, in the folder's listing order (by name).
QStringList languageList(const QString &folder);

class frmLanguage : public QDialog {
    Q_OBJECT
public:
    // Loads the window (its load step runs at once); it deletes itself when
    // it is unloaded, so create it with new and show it modally.
    explicit frmLanguage(QWidget *parent = nullptr);

    QLabel *lblLanguage = nullptr;
    QListWidget *listLanguage = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdOK = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    int MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title = QString());

protected:
    void changeEvent(QEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
};

} // namespace kv
