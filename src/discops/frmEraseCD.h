#pragma once
// The erase dialog: a quick or a full erase of the rewritable disc in the
// writer. Erase hands the choice to the main window's discErase, which runs
// inside the button's handler; Cancel (and, when the disc status shows the
// dialog, the close box) sets the main window's cancelErase.
#include <QDialog>
#include <QIcon>

class QCheckBox;
class QPushButton;

namespace kv {

class frmEraseCD : public QDialog {
    Q_OBJECT
public:
    explicit frmEraseCD(QWidget *parent = nullptr);
    // The dialog's icon; the main window shows it while an operation runs.
    static QIcon formIcon();

    QCheckBox *chkMinimal = nullptr;
    QPushButton *cmdErase = nullptr;
    QPushButton *cmdCancel = nullptr;
    // The close box counts as Cancel (set while the disc status shows it).
    bool closeIsCancel = false;

    void Form_Load();
    void Form_Activate();
    void cmdErase_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Hides and destroys the dialog once its modal display has ended.
    void unloadMe();
};

// The dialog, loaded (hidden) on first use.
frmEraseCD *eraseCDWindow();
bool eraseCDWindowLoaded();
// Unloads it by code: it closes with no further effect.
void unload_frmEraseCD();
// Loads the dialog afresh and shows it modally over the main window; returns
// when it is gone (an erase chosen in it has run by then).
void showEraseCD(bool closeIsCancel);

} // namespace kv
