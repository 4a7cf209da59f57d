// The main window's menus, the Write button's keys, the tray gestures, the
// status bar's double click, the splash window and the inert status box.
#include "app/frmAbout.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "app/frmStartUp.h"
#include "common/strings.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include <functional>

namespace kv {

// The donation page, opened by both Make a Donation items.
inline constexpr const char *kDonationAddress =
    "https://kestrovane.example.org/forums/index.php?act=ST&f=1&t=1";

namespace {

const QString kDashes(62, QLatin1Char('-'));

// Runs a handler for the events of one object; the handler returns true to
// consume an event.
class EventHook : public QObject {
public:
    EventHook(QObject *watched, std::function<bool(QObject *, QEvent *)> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_handler(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_handler;
};

// The status box takes no clicks, keys or clipboard commands and keeps its
// pointer, while its text still changes and repaints.
class InertTextFilter : public QObject {
public:
    explicit InertTextFilter(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::ShortcutOverride:
            // Cut, copy and paste must not be claimed by the box.
            event->ignore();
            return true;
        case QEvent::FocusIn:
            // A line edit selects its text when tabbed into: undo that.
            if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
                edit->removeEventFilter(this);
                QApplication::sendEvent(edit, event);
                edit->installEventFilter(this);
                edit->deselect();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

QPointer<InertTextFilter> g_inertText;

int shiftState(Qt::KeyboardModifiers m)
{
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

} // namespace

// --- wiring ------------------------------------------------------------------------

void frmMain::connectMenuHandlers()
{
    const std::pair<const char *, void (frmMain::*)()> handlers[] = {
        {"mnuLoad", &frmMain::mnuLoad_Click},
        {"mnuExit", &frmMain::mnuExit_Click},
        {"mnuDeviceSettings", &frmMain::mnuDeviceSettings_Click},
        {"mnuLanguages", &frmMain::mnuLanguages_Click},
        {"mnuConfirmWrite", &frmMain::mnuConfirmWrite_Click},
        {"mnuMouseOver", &frmMain::mnuMouseOver_Click},
        {"mnuDeviceInfo", &frmMain::mnuDeviceInfo_Click},
        {"mnuResetWriter", &frmMain::mnuResetWriter_Click},
        {"mnuErase", &frmMain::mnuErase_Click},
        {"mnuReadCD", &frmMain::mnuReadCD_Click},
        {"mnuCopyCD", &frmMain::mnuCopyCD_Click},
        {"mnuVerify", &frmMain::mnuVerify_Click},
        {"mnuAudioCD", &frmMain::mnuAudioCD_Click},
        {"mnuDataCD", &frmMain::mnuDataCD_Click},
        {"mnuDataDVD", &frmMain::mnuDataDVD_Click},
        {"mnuDVDVideo", &frmMain::mnuDVDVideo_Click},
        {"mnuHelpContents", &frmMain::mnuHelpContents_Click},
        {"mnuExternal", &frmMain::mnuExternal_Click},
        {"mnuDonate", &frmMain::mnuDonate_Click},
        {"mnuAbout", &frmMain::mnuAbout_Click},
        {"mnuDonate2", &frmMain::mnuDonate2_Click},
        {"mnuSysTrayAbout", &frmMain::mnuSysTrayAbout_Click},
        {"mnuSysTrayExit", &frmMain::mnuSysTrayExit_Click},
    };
    for (const auto &[name, handler] : handlers) {
        QAction *a = menuItem(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, a, handler = handler] {
            // A check item's handler flips the mark itself: undo Qt's flip.
            if (a->isCheckable()) {
                const QSignalBlocker block(a);
                a->setChecked(!a->isChecked());
            }
            (this->*handler)();
        });
    }
    // Mouseover Help applies whenever its mark changes once the window is up.
    connect(menuItem(QStringLiteral("mnuMouseOver")), &QAction::toggled, this, [this](bool on) {
        if (enableGUI)
            enableTooltips(on);
    });

    new EventHook(cmdWrite, [this](QObject *, QEvent *e) {
        if (e->type() == QEvent::KeyRelease) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (!k->isAutoRepeat())
                cmdWrite_KeyUp(k->key(), shiftState(k->modifiers()));
        }
        return false;
    });
    new EventHook(sbStatusBarWidget, [this](QObject *, QEvent *e) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            sbStatusBar_DblClick();
            return true;
        }
        return false;
    });
}

// --- File ------------------------------------------------------------------------------

void frmMain::mnuLoad_Click()
{
    openImageDialog();
}

void frmMain::mnuExit_Click()
{
    close();
}

// --- Settings -----------------------------------------------------------------------------

void frmMain::mnuDeviceSettings_Click()
{
    setMenuChecked(QStringLiteral("mnuDeviceSettings"), !menuChecked(QStringLiteral("mnuDeviceSettings")));
    showSettings(menuChecked(QStringLiteral("mnuDeviceSettings")));
}

void frmMain::mnuLanguages_Click()
{
    if (hasValue1(chkAutoHide)) {
        setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
        showSettings(false);
    }
    QWidget *chooser = languageWindow();
    if (!chooser)
        return;
    placeOverMe(chooser, 400);
    showModal(chooser);
    activateWindow();
}

void frmMain::mnuConfirmWrite_Click()
{
    setMenuChecked(QStringLiteral("mnuConfirmWrite"), !menuChecked(QStringLiteral("mnuConfirmWrite")));
}

void frmMain::mnuMouseOver_Click()
{
    setMenuChecked(QStringLiteral("mnuMouseOver"), !menuChecked(QStringLiteral("mnuMouseOver")));
    // Once the window is up the mark's change has applied it already.
    if (!enableGUI)
        enableTooltips(menuChecked(QStringLiteral("mnuMouseOver")));
}

// --- Tools ---------------------------------------------------------------------------------

// --- Read/Copy -------------------------------------------------------------------------------

void frmMain::mnuCopyCD_Click()
{
    const QString previousMode = currentMode;
    ChangeCurrentMode(QStringLiteral("COPY CD"));
    cmdWrite_Click();
    enableControls(true, false);
    ChangeCurrentMode(previousMode);
}

// --- Mastering --------------------------------------------------------------------------------

void frmMain::mnuDataCD_Click()
{
    openDataCD(false, false);
}

void frmMain::mnuDataDVD_Click()
{
    openDataCD(true, false);
}

void frmMain::mnuDVDVideo_Click()
{
    openDataCD(true, true);
}

// --- Help --------------------------------------------------------------------------------------

void frmMain::mnuHelpContents_Click()
{
    // The help file opens in the system's viewer for it; a missing viewer
    // is not reported.
    prompt().openExternal(strHelpFilePath);
}

void frmMain::mnuDonate_Click()
{
    QApplication::processEvents();
    prompt().openExternal(QString::fromLatin1(kDonationAddress));
}

void frmMain::mnuDonate2_Click()
{
    mnuDonate_Click();
}

void frmMain::mnuAbout_Click()
{
    // Closing the box unloads it; the next opening loads it afresh.
    QPointer<frmAbout> box = aboutBox();
    {
        platform::ModalScope modal;
        box->exec();
    }
    if (box)
        box->close();
}

// --- the tray menu and the tray icon ------------------------------------------------------------

void frmMain::mnuSysTrayAbout_Click()
{
    aboutBox()->show();
}

void frmMain::mnuSysTrayExit_Click()
{
    close();
}

// --- the Write button's keys and the status bar --------------------------------------------------

void frmMain::cmdWrite_KeyUp(int KeyCode, int Shift)
{
    // Ctrl+Shift+T reads the disc's table of contents into a TOC file.
    if (KeyCode == 84 && Shift == 3)
        readTOCToFile();
}

void frmMain::sbStatusBar_DblClick()
{
    mnuDeviceSettings_Click();
}

// --- placing and showing windows over the main window ------------------------------------------------

void frmMain::placeOverMe(QWidget *window, int topOffsetTwips)
{
    if (!window)
        return;
    const QRect me = frameGeometry();
    const double leftTwips = me.left() * 15.0 + (me.width() * 15.0 - window->frameGeometry().width() * 15.0) / 2;
    const int topTwips = me.top() * 15 + topOffsetTwips;
    window->move(int(leftTwips / 15), topTwips / 15);
}

void frmMain::showModal(QWidget *window)
{
    if (!window)
        return;
    platform::ModalScope modal;
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    const Qt::WindowModality previous = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    // The loop ends when the window is hidden or destroyed; a minimised
    // window is still shown.
    auto *hook = new EventHook(window, [&loop, guard](QObject *, QEvent *e) {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            QMetaObject::invokeMethod(
                &loop, [&loop, guard] { if (!guard || !guard->isVisible()) loop.quit(); }, Qt::QueuedConnection);
        return false;
    });
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (window->isVisible())
        loop.exec();
    if (guard) {
        delete hook;
        guard->setWindowModality(previous);
    }
}

// --- operations of the disc subsystems ----------------------------------------------------------------

void frmMain::openImageDialog()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.filter = QStringLiteral("Image Files (*.cue;*.toc;*.iso)|*.cue;*.toc;*.iso");
    r.initialFolder = currentFolder;
    r.parent = this;
    const QString chosen = prompt().fileDialog(r);
    if (chosen.isEmpty())
        return;
    i = chosen;
    QDir::setCurrent(platform::programFolder());
    parseCommand();
}

namespace {
void runDiscOperation(const frmMain &main, const char *name)
{
    const auto found = main.discOperations.constFind(QString::fromLatin1(name));
    if (found != main.discOperations.constEnd() && *found)
        (*found)();
}
} // namespace

void frmMain::mnuVerify_Click()
{
    runDiscOperation(*this, "mnuVerify_Click");
}

// --- the splash window --------------------------------------------------------------------------------

void frmMain::splashShow(int maximum)
{
    frmStartUp *splash = splashWindow();
    if (maximum > 0)
        splash->show();
    if (splash->isVisible()) {
        if (maximum > 0)
            splash->prgStatus->setRange(0, maximum);
        splash->prgStatus->setValue(0);
    }
}

void frmMain::splashStatus(const QString &text)
{
    if (splashWindowLoaded() && splashWindow()->isVisible())
        splashWindow()->lblStatus->setText(text);
}

void frmMain::splashAdvance()
{
    if (!splashWindowLoaded() || !splashWindow()->isVisible())
        return;
    QProgressBar *bar = splashWindow()->prgStatus;
    if (bar->value() < bar->maximum())
        bar->setValue(bar->value() + 1);
}

void frmMain::hideSplash()
{
    frmStartUp *splash = splashWindow();
    splash->prgStatus->setValue(0);
    splash->hide();
}

// --- the about box's pre-release label and the status box ------------------------------------------------

QString frmMain::preReleaseCaption() const
{
    frmAbout *box = aboutBox();
    return box->lblPreRelease->isVisibleTo(box) ? box->lblPreRelease->text() : QString();
}

void frmMain::disableTextbox()
{
    if (g_inertText)
        return;
    txtStatus->setCursor(Qt::ArrowCursor);
    g_inertText = new InertTextFilter(txtStatus);
    txtStatus->installEventFilter(g_inertText);
}

void frmMain::enableTextbox()
{
    delete g_inertText.data();
}

} // namespace kv
