#pragma once
// The track properties dialog of the audio project window.
#include <QDialog>

namespace kv {

class frmTrackProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmTrackProperties(QWidget *parent = nullptr);
};

// The dialog, loaded (hidden) on first use.
frmTrackProperties *trackPropertiesWindow();
bool trackPropertiesWindowLoaded();
// Unloads it by code: it closes with no further effect.
void unload_frmTrackProperties();

} // namespace kv
