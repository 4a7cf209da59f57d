#pragma once
// The ISO options dialog of the data disc window.
#include <QDialog>

class QCheckBox;

namespace kv {

class frmISOSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmISOSettings(QWidget *parent = nullptr);

    // Session options the disc operations read: "Add New Session" and
    // "Import Session".
    QCheckBox *chkMulti = nullptr;
    QCheckBox *chkImport = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The dialog, loaded (hidden) on first use.
frmISOSettings *isoSettingsWindow();
bool isoSettingsWindowLoaded();
// Unloads it by code: it closes with no further effect.
void unload_frmISOSettings();

} // namespace kv
