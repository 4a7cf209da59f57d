#pragma once
// The audio CD project window. For now it holds what the main window reads
// and sets; the project itself comes later.
#include <QWidget>

class QAction;
class QMenu;

namespace kv {

class frmAudioCD : public QWidget {
    Q_OBJECT
public:
    explicit frmAudioCD(QWidget *parent = nullptr);
    ~frmAudioCD() override;

    // The hidden pop-up menu of the track list and its hidden items.
    QMenu *mnuList = nullptr;
    QAction *mnuAddFiles = nullptr;
    QAction *mnuAddFolder = nullptr;
    QAction *mnuTrackUp = nullptr;
    QAction *mnuTrackDown = nullptr;
    // Automatic Write.
    QAction *mnuAutoWrite = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The window, created (hidden) on first use and kept until exit.
frmAudioCD *audioCDWindow();
bool audioCDWindowLoaded();
// Unloads it (at exit): its size goes to the main window's authorWidth and
// authorHeight.
void unloadAudioCDWindow();

} // namespace kv
