// Window state and shutdown: the close request, minimising and restoring, and
// the unload steps every way of quitting ends in.
#include "app/frmAbout.h"
#include "app/frmLog.h"
#include "app/cSysTray.h"
#include "app/frmMain.h"
#include "app/frmStartUp.h"
#include "audiodisc/frmAudioCD.h"
#include "audiodisc/frmTrackProperties.h"
#include "audioinfo/frmFreeDB.h"
#include "common/errortrap.h"
#include "common/folderDelete.h"
#include "common/frmErrorReport.h"
#include "common/strings.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/frmISOSettings.h"
#include "discops/frmEraseCD.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace kv {

namespace {
// Set while the hidden window is put back to its normal state on its way into
// the tray: the state change must not show the log window.
bool g_parkingInTray = false;

} // namespace

// --- the close request -------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent *e)
{
    // A request that arrives while a modal window runs its own loop (an error
    // report, a message box) waits until that window has returned, then goes
    // its normal way; unloading now would delete windows under that loop.
    if (platform::modalLoopRunning()) {
        e->ignore();
        if (!m_closeDeferred) {
            m_closeDeferred = true;
            platform::whenNoModalLoop(this, [this] {
                m_closeDeferred = false;
                if (!m_unloaded)
                    close();
            });
        }
        return;
    }
    // While a tool runs nothing may close the window: an exit would cut
    // into a running write.
    if (!m_closeEnabled || operationRunning()) {
        e->ignore();
        emit closeRefused();
        return;
    }
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    Form_Unload();
}

bool frmMain::Form_QueryUnload()
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("Form_QueryUnload"));
    int answer = vbYes;
    bool cancel = false;
    trap.step(1, [&] { answer = vbYes; });
    trap.step(2, [&] {
        // Only a folder that may be deleted is offered for deletion.
        if (strTempName.isEmpty() || deletableFolder(strTempName, strTempFolder).isEmpty())
            return;
        if (blnConfirmTemp)
            answer = MsgBoxOverMe(str(QStringLiteral("msgDeleteTemp")) + strTempName + QStringLiteral("?"),
                                  vbQuestion + vbYesNoCancel, QString());
        if (answer == vbYes)
            deleteFolderInside(strTempName, strTempFolder); // a failure is ignored
        else if (answer == vbCancel)
            cancel = true;
    });
    return !cancel;
}

bool frmMain::deleteFolderInside(const QString &folder, const QString &container)
{
    return kv::deleteFolderInside(folder, container);
}

// --- minimising and restoring ------------------------------------------------------------

void frmMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::Form_Resize()
{
    if (m_unloaded || g_parkingInTray)
        return;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("Form_Resize"));
    if (isMinimized()) {
        trap.step(1, [&] {
            if (m_log)
                m_log->hide();
        });
        trap.step(2, [&] {
            // Without a notification area the hidden window could never be
            // brought back: it then minimises as without the setting, which
            // is kept for a desktop that has one.
            TrayService *tray = cSysTray1()->service();
            if (hasValue1(chkMinToTray) && tray && tray->isAvailable()) {
                hide();
                cSysTray1()->setInTray(true);
                // Back to the normal state while hidden, so that Restore
                // brings the window back as it was.
                g_parkingInTray = true;
                setWindowState(windowState() & ~Qt::WindowMinimized);
                g_parkingInTray = false;
            }
        });
        return;
    }
    trap.step(3, [&] {
        if (!(hasValue1(chkAutoHide) && menuChecked(QStringLiteral("mnuDeviceSettings"))))
            showLog(menuChecked(QStringLiteral("mnuLog")));
    });
    trap.step(4, [&] {
        if (enableGUI)
            logWindow()->setVisible(menuChecked(QStringLiteral("mnuLog")));
    });
}

// --- the unload ------------------------------------------------------------------------------

void frmMain::purgeToolTempFolder(const QString &folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() || entry.fileName() == QLatin1String("output.txt"))
            continue;
        QFile::remove(entry.absoluteFilePath()); // a link goes, not what it points to
    }
}

void frmMain::unloadOtherWindows()
{
    delete m_log;
    m_log = nullptr;
    unloadAudioCDWindow();
    unloadDataCDWindow();
    unload_frmISOSettings();
    unload_frmTrackProperties();
    unload_frmFreeDB();
    unload_frmEraseCD();
    frmErrorReport::unload();
    if (aboutBoxLoaded())
        delete aboutBox();
    if (splashWindowLoaded())
        delete splashWindow();
}

void frmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Each step that fails is skipped without a message.
    auto step = [](const std::function<void()> &body) {
        try {
            body();
        } catch (...) {
        }
    };
    step([&] {
        if (objDOS) {
            objDOS->killInstantly();
            disconnect(objDOS, nullptr, this, nullptr);
        }
    });
    step([&] { unsubclassForm(); });
    step([&] { enableTextbox(); });
    step([&] { cSysTray1()->setInTray(false); });
    step([&] {
        if (enableGUI)
            saveSettings();
    });
    step([&] { enableGUI = false; });
    step([&] {
        if (commandLog) {
            commandLog->close();
            delete commandLog;
            commandLog = nullptr;
        }
    });
    step([&] {
        // The files of a running instance are not ours to delete.
        if (!blnPrevInstance)
            purgeToolTempFolder(platform::programPath(QStringLiteral("\\external\\TEMP")));
    });
    step([&] { unloadOtherWindows(); });
    emit unloaded();
}

} // namespace kv
