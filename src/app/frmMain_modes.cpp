// The operation mode, the busy state and the settings panel.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace kv {

int frmMain::MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title, qintptr hWndOver, int Timeout)
{
    Q_UNUSED(hWndOver);
    return kv::MsgBoxOverMe(this, Prompt, Buttons, Title, Timeout);
}

void frmMain::ChangeCurrentMode(const QString &Mode)
{
    currentMode = Mode;
}

void frmMain::enableControls(bool Enable, bool CancelEnable)
{
    const bool cancelState = !Enable && CancelEnable;
    if (!Enable)
        blnMediaInserted = false;
    if (cancelState) {
        setTag(cmdWrite, QString());
        cmdWrite->setText(str(QStringLiteral("msgCancel")));
        cmdWrite->setEnabled(true);
    } else {
        setTag(cmdWrite, QStringLiteral("tagged"));
        cmdWrite->setText(chkSimulate->isChecked() ? str(QStringLiteral("msgSimulate")) : strWriteCaption);
    }
    for (const char *name : {"mnuFile", "mnuSettings", "mnuHelp", "mnuTools", "mnuMastering", "mnuReadCopy"})
        if (QAction *a = menuItem(QString::fromLatin1(name)))
            a->setEnabled(Enable);
    for (QWidget *w : allControls())
        if (tagOf(w) == QLatin1String("tagged"))
            w->setEnabled(Enable);
    m_closeEnabled = Enable;
    enableCloseButton(this, Enable);
    if (Enable && blnMediaInserted)
        updateMediaInfo(false, true, false);
}

void frmMain::showSettings(bool enabled)
{
    frameReader->setVisible(enabled);
    setWindowHeightTwips(enabled ? intHeightExpanded : intHeightCollapsed);
    QApplication::processEvents();
    if (enabled)
        logWindow()->hide();
    else
        showLog(menuChecked(QStringLiteral("mnuLog")));
    QApplication::processEvents();
}

int frmMain::windowHeightTwips() const
{
    return frameGeometry().height() * 15;
}

int frmMain::innerHeightTwips() const
{
    return (height() - menuBar()->height()) * 15;
}

void frmMain::setWindowHeightTwips(int twips)
{
    const int decorations = frameGeometry().height() - height();
    resize(width(), qMax(1, twips / 15 - decorations));
}

void frmMain::autoHideSettings()
{
    if (chkAutoHide->isChecked() && menuChecked(QStringLiteral("mnuDeviceSettings"))) {
        setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
        showSettings(false);
    }
}

} // namespace kv
