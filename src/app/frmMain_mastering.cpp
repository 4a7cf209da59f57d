// Opening the project windows of the Mastering menu.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "audiodisc/frmAudioCD.h"
#include "common/errortrap.h"
#include "common/strings.h"
#include "datadisc/frmDataCD.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCheckBox>

namespace kv {

namespace {

bool isNormalState(const QWidget *w)
{
    return !w->isMinimized() && !w->isMaximized() && !w->isFullScreen();
}

} // namespace

bool &frmMain::dataDiscCacheInodes()
{
    return dataCDWindow()->blnCacheInodes;
}

void frmMain::openDataCD(bool blnDVD, bool blnDVDVideo)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("openDataCD"));
    frmDataCD *data = nullptr;
    bool oldDVD = false;
    bool oldDVDVideo = false;
    bool cancelled = false;
    QRect myGeometry;
    bool wasVisible = false;

    trap.step(1, [&] {
        data = dataCDWindow();
        oldDVD = data->blnDVD;
        oldDVDVideo = data->blnDVDVideo;
    });
    if (!data)
        return;
    trap.step(2, [&] {
        data->blnDVD = blnDVD;
        data->blnDVDVideo = blnDVDVideo;
    });
    trap.step(3, [&] {
        if (data->blnDirty) {
            if (oldDVD != blnDVD || oldDVDVideo != blnDVDVideo) {
                if (MsgBoxOverMe(str(QStringLiteral("msgNewDataJob")), vbInformation + vbOKCancel, QString()) ==
                    vbCancel) {
                    data->blnDVD = oldDVD;
                    data->blnDVDVideo = oldDVDVideo;
                    cancelled = true;
                    return;
                }
                data->ClearList();
            }
        } else {
            // An empty project always restarts afresh.
            data->ClearList();
        }
    });
    if (cancelled)
        return;
    trap.step(4, [&] {
        if (chkAutoHide->isChecked()) {
            setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
            showSettings(false);
        }
    });
    trap.step(5, [&] { logWindow()->hide(); });
    trap.step(6, [&] { blnDoAutoWrite = false; });
    trap.step(7, [&] {
        if (isNormalState(data))
            placeOverMe(data, 0);
    });
    // Out of sight while the project window is shown: hidden, and back at
    // exactly its place afterwards.
    trap.step(8, [&] {
        myGeometry = geometry();
        wasVisible = isVisible();
        hide();
    });
    trap.step(9, [&] { showModal(data); });
    trap.step(10, [&] { data->saveSettings(); });
    trap.step(11, [&] {
        if (wasVisible)
            show();
        setGeometry(myGeometry);
    });
    trap.step(12, [&] { showLog(menuChecked(QStringLiteral("mnuLog"))); });
    trap.step(13, [&] {
        raise();
        activateWindow();
    });
    trap.step(14, [&] {
        if (blnDoAutoWrite)
            cmdWrite_Click();
    });
}

void frmMain::mnuAudioCD_Click()
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("mnuAudioCD_Click"));
    frmAudioCD *audio = nullptr;
    QRect myGeometry;
    bool wasVisible = false;

    trap.step(1, [&] { audio = audioCDWindow(); });
    if (!audio)
        return;
    trap.step(4, [&] {
        if (chkAutoHide->isChecked()) {
            setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
            showSettings(false);
        }
    });
    trap.step(5, [&] { logWindow()->hide(); });
    trap.step(6, [&] { blnDoAutoWrite = false; });
    trap.step(7, [&] {
        if (isNormalState(audio))
            placeOverMe(audio, 0);
    });
    trap.step(8, [&] {
        myGeometry = geometry();
        wasVisible = isVisible();
        hide();
    });
    trap.step(9, [&] { showModal(audio); });
    trap.step(11, [&] {
        if (wasVisible)
            show();
        setGeometry(myGeometry);
    });
    trap.step(12, [&] { showLog(menuChecked(QStringLiteral("mnuLog"))); });
    trap.step(13, [&] {
        raise();
        activateWindow();
    });
    trap.step(14, [&] {
        if (blnDoAutoWrite)
            cmdWrite_Click();
    });
}

} // namespace kv
