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

// Minimised, maximised and full-screen windows have a place given by their state, so
// showProjectWindow does not move them.
bool isNormalState(const QWidget *w)
{
    return !w->isMinimized() && !w->isMaximized() && !w->isFullScreen();
}

} // namespace

// Hands out a reference into the data project window, so a caller can set the flag directly. The
// reference must not be kept beyond that window's life.
bool &frmMain::dataDiscCacheInodes()
{
    return dataCDWindow()->blnCacheInodes;
}

// The steps both project windows share: the settings panel and the log
// window out of the way, the project window shown modally over the hidden
// main window, and the main window back at exactly its place afterwards.
void frmMain::showProjectWindow(ErrorTrap &trap, QWidget *project, const std::function<void()> &afterShow)
{
    // Both values are taken in step 8 and used in step 11, so they live outside the steps. The
    // numbering starts at 4 because openDataCD uses 1 to 3 itself.
    QRect myGeometry;
    bool wasVisible = false;
    trap.step(4, [&] {
        if (hasValue1(chkAutoHide)) {
            setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
            showSettings(false);
        }
    });
    trap.step(5, [&] { logWindow()->hide(); });
    // Cleared before the window is shown, so that step 14 starts a write only if the flag was set
    // after this point, not by an earlier visit.
    trap.step(6, [&] { blnDoAutoWrite = false; });
    trap.step(7, [&] {
        if (isNormalState(project))
            placeOverMe(project, 0);
    });
    trap.step(8, [&] {
        // Place and visibility are recorded before hiding; afterwards isVisible would be false and
        // step 11 would leave the main window hidden.
        myGeometry = geometry();
        wasVisible = isVisible();
        hide();
    });
    // Returns once the project window has closed or been hidden, so the steps below see the user's
    // finished choices.
    trap.step(9, [&] { showModal(project); });
    trap.step(10, [&] {
        if (afterShow)
            afterShow();
    });
    trap.step(11, [&] {
        if (wasVisible)
            show();
        // Set after show, so that any place the window system chose on showing is overridden.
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

void frmMain::openDataCD(bool blnDVD, bool blnDVDVideo)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("openDataCD"));
    frmDataCD *data = nullptr;
    bool oldDVD = false;
    bool oldDVDVideo = false;
    bool cancelled = false;

    trap.step(1, [&] {
        data = dataCDWindow();
        // Kept so that Cancel in step 3 can put the project back to its former type.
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
            // A changed CD project (false, false) opened as a DVD (true, false) raises the
            // question, and OK empties it. Opened as a CD again, it keeps its list and nothing is
            // asked.
            if (oldDVD != blnDVD || oldDVDVideo != blnDVDVideo) {
                if (MsgBoxOverMe(str(QStringLiteral("msgNewDataJob")), vbInformation + vbOKCancel, QString()) ==
                    vbCancel) {
                    data->blnDVD = oldDVD;
                    data->blnDVDVideo = oldDVDVideo;
                    cancelled = true;
                    // This leaves the step alone, not openDataCD; the cancelled flag carries the
                    // decision out to the test below.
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
    showProjectWindow(trap, data, [data] { data->saveSettings(); });
}

void frmMain::mnuAudioCD_Click()
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("mnuAudioCD_Click"));
    frmAudioCD *audio = nullptr;

    trap.step(1, [&] { audio = audioCDWindow(); });
    if (!audio)
        return;
    showProjectWindow(trap, audio, nullptr);
}

} // namespace kv
