#pragma once
// The data disc project window (data CD, data DVD, DVD-Video). For now it
// holds what the main window reads and sets; the project itself comes later.
#include "datadisc/dataProject.h"

#include <QWidget>

class QAction;
class QMenu;

namespace kv {

class frmDataCD : public QWidget {
    Q_OBJECT
public:
    explicit frmDataCD(QWidget *parent = nullptr);
    ~frmDataCD() override;

    // The project the window shows.
    DataProject project;
    // The project kind: data CD both False, data DVD only blnDVD,
    // DVD-Video both True.
    bool &blnDVD = project.blnDVD;
    bool &blnDVDVideo = project.blnDVDVideo;
    // The project holds something the user added.
    bool &blnDirty = project.blnDirty;
    // mkisofs gains "-cache-inodes " (not for DVD-Video); set by the settings.
    bool &blnCacheInodes = project.blnCacheInodes;

    // The hidden pop-up menu of the project list and its hidden items.
    QMenu *mnuDataCD = nullptr;
    QAction *mnuAddFiles = nullptr;
    QAction *mnuAddFolder = nullptr;
    // Confirm Settings and Automatic Write.
    QAction *mnuISOSettings = nullptr;
    QAction *mnuAutoWrite = nullptr;

    bool writeChecksumEnabled = true;

    // The path list of the project (written before a compile).
    QString strFileList;
    // The mkisofs arguments of the last getIsoCommand.
    QString strIsoCommand;
    // Builds strIsoCommand from the ISO options dialog and the project;
    // returns "True".
    QString getIsoCommand();

    // Empties the project and starts it afresh under a new volume label.
    void ClearList();
    // Shows the text as the root's (the volume label); Key and Tag stay.
    void setRootText(const QString &text);
    // Copies the window's settings into the main window's variables.
    void saveSettings();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The window, created (hidden) on first use and kept until exit.
frmDataCD *dataCDWindow();
bool dataCDWindowLoaded();
// Unloads it (at exit).
void unloadDataCDWindow();

} // namespace kv
