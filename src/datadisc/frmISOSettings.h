#pragma once
// The ISO options dialog of the data disc window: the file-system, session
// and boot options and the volume descriptor texts. It is loaded once and
// only hidden when closed, so it keeps its options for the whole run; the
// mkisofs argument builder and the disc operations read its controls.
#include "datadisc/isoOptions.h"
#include "datadisc/isoCommand.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kv {

// What the dialog reads and sets of the data project window: the kind of
// project and the text of the root node of its folder tree. The default
// reaches the data window itself; tests install their own.
class IsoSettingsProject {
public:
    virtual ~IsoSettingsProject() = default;
    virtual bool blnDVD() const = 0;
    virtual bool blnDVDVideo() const = 0;
    virtual void setRootText(const QString &text) = 0;
};
// Installs a project (null: the data window again); returns the previous one.
IsoSettingsProject *setIsoSettingsProject(IsoSettingsProject *project);
IsoSettingsProject &isoSettingsProject();

class frmISOSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmISOSettings(QWidget *parent = nullptr);
    ~frmISOSettings() override;

    // Full path of the chosen boot image; "" while none is chosen.
    QString strBootImage;

    // File-system boxes, saved with the settings.
    QCheckBox *chkCompliantPVD = nullptr;
    QCheckBox *chkISOLevel2 = nullptr;
    QCheckBox *chkISO1999 = nullptr;
    QCheckBox *chkJoliet = nullptr;
    QCheckBox *chkLongJoliet = nullptr;
    QCheckBox *chkUDF = nullptr;
    QCheckBox *chkRockRidge = nullptr;
    QCheckBox *chkVersionNo = nullptr;
    QCheckBox *chkRelaxISO = nullptr;
    QCheckBox *chkDontRelocate = nullptr;
    // Session options the disc operations read: "Add New Session" and
    // "Import Session".
    QCheckBox *chkMulti = nullptr;
    QCheckBox *chkImport = nullptr;
    // Boot options.
    QCheckBox *chkBootImage = nullptr;
    QCheckBox *chkNoEmulation = nullptr;
    QCheckBox *chkLoadSize = nullptr;
    QLineEdit *txtLoadSize = nullptr;
    QCheckBox *chkBootInfoTable = nullptr;
    QLineEdit *txtBootImage = nullptr;
    QPushButton *cmdBootImage = nullptr;
    QPushButton *cmdOK = nullptr;

    // Volume descriptor texts and their labels.
    QLineEdit *txtLabel = nullptr;
    QLineEdit *txtSysID = nullptr;
    QLineEdit *txtVolSet = nullptr;
    QLineEdit *txtVolNo = nullptr;
    QLineEdit *txtVolSize = nullptr;
    QLineEdit *txtPublisher = nullptr;
    QLineEdit *txtPreparer = nullptr;
    QLineEdit *txtApplication = nullptr;
    QLineEdit *txtAbstract = nullptr;
    QLineEdit *txtBibliographic = nullptr;
    QLineEdit *txtCopyright = nullptr;
    QLabel *lblLabel = nullptr;
    QLabel *lblSysID = nullptr;
    QLabel *lblVolSet = nullptr;
    QLabel *lblVolNo = nullptr;
    QLabel *lblVolSize = nullptr;
    QLabel *lblPublisher = nullptr;
    QLabel *lblPreparer = nullptr;
    QLabel *lblApplication = nullptr;
    QLabel *lblAbstract = nullptr;
    QLabel *lblBibliographic = nullptr;
    QLabel *lblCopyright = nullptr;
    // Never shown.
    QPushButton *cmdClear = nullptr;
    QMenu *mnuTextbox = nullptr;
    QAction *mnuCompliantPVD = nullptr;

    // Sets the boxes for the current kind of project; locks twelve of them
    // for DVD-Video.
    void loadSettings();
    // Stores the ten file-system boxes into the flags of the current kind of
    // project; for DVD-Video stores nothing and unlocks the boxes.
    void saveSettings();
    // Warns of file-system limits; false when the user cancels.
    bool checkSettings();
    int MsgBoxOverMe(const QString &Prompt, int Buttons = 0, const QString &Title = QString(),
                     qintptr hWndOver = 0, int Timeout = 0);
    // Sets the 28 tooltips from the string table, or clears them.
    void enableTooltips(bool enable);

    // Handlers.
    void Form_Activate();
    void cmdOK_Click();
    void cmdBootImage_Click();
    void cmdClear_Click();
    void chkCompliantPVD_Click();
    void chkISOLevel2_Click();
    void chkISO1999_Click();
    void chkJoliet_Click();
    void chkMulti_Click();
    void chkBootImage_Click();
    void chkNoEmulation_Click();
    void chkLoadSize_Click();

    // The controls as the mkisofs argument builder reads them.
    IsoOptions isoOptions() const;

    // The twelve boxes a DVD-Video project locks, in their order.
    QList<QCheckBox *> lockedBoxes() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    struct Field;
    void buildControls();
    void connectRules();
    const Field *fieldOf(const QObject *object) const;
    bool fieldKeyPress(const Field &field, class QKeyEvent *key);
    void fieldValidate(const Field &field);
    void fieldEdited(const Field &field, const QString &text);
    QList<Field> m_fields;
};

// The dialog, loaded (hidden) on first use.
frmISOSettings *isoSettingsWindow();
bool isoSettingsWindowLoaded();
// Unloads it by code: it closes with no further effect.
void unload_frmISOSettings();

} // namespace kv
