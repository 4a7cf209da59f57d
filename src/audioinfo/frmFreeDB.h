#pragma once
// The CD database lookup dialog.
#include <QDialog>

namespace kv {

class frmFreeDB : public QDialog {
    Q_OBJECT
public:
    explicit frmFreeDB(QWidget *parent = nullptr);
};

// The dialog, loaded (hidden) on first use.
frmFreeDB *freeDBWindow();
bool freeDBWindowLoaded();
// Unloads it by code: it closes with no further effect.
void unload_frmFreeDB();

} // namespace kv
