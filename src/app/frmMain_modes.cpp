// The operation mode, the busy state and the settings panel.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/msgbox.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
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
        cmdWrite->setText(hasValue1(chkSimulate) ? str(QStringLiteral("msgSimulate")) : strWriteCaption);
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
    // The menu bar and the frame may have changed since start-up measured them.
    measureWindowChrome();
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
    // The area of the controls, between the menu bar and the status bar. A
    // window not shown lays its bars out for its present size first (it
    // does so itself only when shown), so they have their real heights
    // rather than provisional ones.
    if (QLayout *l = layout()) {
        l->activate();
        if (!isVisible())
            l->setGeometry(rect());
    }
    return centralWidget()->height() * 15;
}

void frmMain::setWindowHeightTwips(int twips)
{
    const int decorations = frameGeometry().height() - height();
    resize(width(), qMax(1, twips / 15 - decorations));
}

void frmMain::measureWindowChrome()
{
    intChromeHeight = toInt16(qint64(windowHeightTwips()) - innerHeightTwips() - 725);
    intHeightCollapsed = intChromeHeight + 2120;
    intHeightExpanded = intChromeHeight + 5565;
    m_chromeMeasured = true;
}

void frmMain::refitWindowHeight()
{
    if (!m_chromeMeasured || m_unloaded || isMinimized() || isMaximized() || isFullScreen())
        return;
    const bool expanded = frameReader->isVisibleTo(this);
    measureWindowChrome();
    const int wanted = (expanded ? 4840 : 1395) / 15;
    if (centralWidget()->height() != wanted)
        setWindowHeightTwips(expanded ? intHeightExpanded : intHeightCollapsed);
}

void frmMain::autoHideSettings()
{
    if (hasValue1(chkAutoHide) && menuChecked(QStringLiteral("mnuDeviceSettings"))) {
        setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
        showSettings(false);
    }
}

} // namespace kv
