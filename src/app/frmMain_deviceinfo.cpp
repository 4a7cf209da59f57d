// The main window's side of the device information window: opening it for
// Tools > Device Info, and refreshing its medium page on media changes.
#include "app/frmMain.h"
#include "common/strings.h"
#include "drives/frmDeviceInfo.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include <memory>

namespace kv {

void frmMain::mnuDeviceInfo_Click()
{
    if (cmbWriterDevice->currentText().isEmpty()) {
        MsgBoxOverMe(str(QStringLiteral("msgSelectWriter")), vbInformation + vbOKOnly, QString());
        return;
    }
    if (hasValue1(chkAutoHide)) {
        setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
        showSettings(false);
    }

    // Loaded afresh at each opening and unloaded when closed.
    auto form = std::make_unique<frmDeviceInfo>(this);
    deviceInfoForm = form.get();
    const QRect me = frameGeometry();
    form->move(me.left() + (me.width() - form->frameGeometry().width()) / 2, me.top());
    form->ShowDeviceInfo();
    form.reset();

    raise();
    activateWindow();
    if (commandLog && commandLog->isOpen())
        writeCommandLog(QString(62, QLatin1Char('-')) + QLatin1String("\r\n"));
}

void frmMain::refreshDeviceInfoWindow(bool mediaRemoved)
{
    if (deviceInfoForm && deviceInfoForm->isVisible())
        deviceInfoForm->MediaInfo(mediaRemoved);
}

} // namespace kv
