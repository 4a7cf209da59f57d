#pragma once
// The erase dialog.
#include <QDialog>
#include <QIcon>

namespace kv {

class frmEraseCD : public QDialog {
    Q_OBJECT
public:
    explicit frmEraseCD(QWidget *parent = nullptr);
    // The dialog's icon; the main window shows it while an operation runs.
    static QIcon formIcon();
};

// The dialog, loaded (hidden) on first use.
frmEraseCD *eraseCDWindow();
bool eraseCDWindowLoaded();
// Unloads it by code: it closes with no further effect.
void unload_frmEraseCD();

} // namespace kv
