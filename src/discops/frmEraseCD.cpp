/*
 * Shows a small modal dialog that asks for a quick or a full erase and passes the answer to the
 * main window's services. showEraseCD drops a leftover dialog, makes a new one, runs it modally
 * and destroys it afterwards. The buttons only hide the dialog and clear g_window, as their
 * handlers still run inside it; the erase itself runs in such a handler, so showEraseCD returns
 * after it. Cancelling is told through the cancelErase flag in the main window's state, which is
 * set here but not reset.
 */
#include "discops/frmEraseCD.h"

#include "mainservices/mainServices.h"
#include "platform/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace kv {

namespace {
// The one loaded dialog, or null; a QPointer turns null by itself when the dialog is destroyed
// elsewhere, for instance with its parent.
QPointer<frmEraseCD> g_window;

QRect tw(int left, int top, int width, int height)
{
    // Whole-number division by 15 gives the widget's units: a 1215 by 375 button becomes 81 by 25.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

void setTag(QWidget *control, const QString &tag)
{
    control->setProperty("Tag", tag);
}
} // namespace

frmEraseCD::frmEraseCD(QWidget *parent)
    : QDialog(parent ? parent : (mainServices() ? mainServices()->mainWidget() : nullptr),
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmEraseCD"));
    setWindowTitle(QStringLiteral("Erase CDRW"));
    setWindowIcon(formIcon());
    setFixedSize(3840 / 15, 1095 / 15);

    chkMinimal = new QCheckBox(QStringLiteral("&Quick Erase - recommended for normal use."), this);
    chkMinimal->setObjectName(QStringLiteral("chkMinimal"));
    chkMinimal->setGeometry(tw(120, 120, 3600, 255));
    chkMinimal->setChecked(true);
    cmdErase = new QPushButton(QStringLiteral("&Erase"), this);
    cmdErase->setObjectName(QStringLiteral("cmdErase"));
    cmdErase->setGeometry(tw(1080, 480, 1215, 375));
    setTag(cmdErase, QStringLiteral("tagged"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(tw(2400, 480, 1215, 375));
    setTag(cmdCancel, QStringLiteral("tagged"));
    connect(cmdErase, &QPushButton::clicked, this, [this] { cmdErase_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    Form_Load();
}

void frmEraseCD::Form_Load()
{
    loadWindowLanguage(this);
}

void frmEraseCD::Form_Activate()
{
    MainWindowServices *main = mainServices();
    platform::setStaysOnTopInPlace(this, main && main->menuChecked(QStringLiteral("mnuOnTop")));
}

void frmEraseCD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmEraseCD::changeEvent(QEvent *event)
{
    // The event comes on losing activation too, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QDialog::changeEvent(event);
}

void frmEraseCD::closeEvent(QCloseEvent *event)
{
    // The close box runs neither button; only the disc status counts it as
    // Cancel, so that its dialog cannot come back for ever.
    if (closeIsCancel && mainServices())
        mainServices()->state().cancelErase = true;
    QDialog::closeEvent(event);
}

void frmEraseCD::unloadMe()
{
    // Hidden and forgotten here; the one who showed it destroys it once its
    // modal display has ended (the button's signal is still on the stack).
    hide();
    // From here eraseCDWindowLoaded() is false and eraseCDWindow() makes a new dialog; showEraseCD
    // still holds the old one through its guard.
    if (g_window == this)
        g_window = nullptr;
}

void frmEraseCD::cmdCancel_Click()
{
    unloadMe();
    if (mainServices())
        mainServices()->state().cancelErase = true;
}

void frmEraseCD::cmdErase_Click()
{
    // Read into a local first; after processEvents() the handler uses no member of the dialog.
    const QString mode = chkMinimal->checkState() == Qt::Checked ? QStringLiteral("minimal") : QStringLiteral("full");
    unloadMe();
    // Lets the dialog vanish from the screen before the erase starts.
    QApplication::processEvents();
    // The erase runs to its end here, inside the button's handler.
    if (mainServices())
        mainServices()->discErase(mode);
}

QIcon frmEraseCD::formIcon()
{
    // A disc with a red hub, drawn once.
    static const QIcon icon = [] {
        // A QPixmap needs the GUI application object, so the first call must come after that
        // exists.
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.setBrush(QColor(0xc0, 0xc0, 0xd0));
        painter.drawEllipse(1, 1, 30, 30);
        painter.setBrush(QColor(0xd0, 0x20, 0x20));
        painter.drawEllipse(10, 10, 12, 12);
        painter.end();
        return QIcon(pixmap);
    }();
    return icon;
}

frmEraseCD *eraseCDWindow()
{
    if (!g_window)
        g_window = new frmEraseCD;
    return g_window;
}

bool eraseCDWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmEraseCD()
{
    // Deleting null does nothing, and a delete sends no close event, so cancelErase stays as it
    // is.
    delete g_window.data();
}

void showEraseCD(bool closeIsCancel)
{
    // Each showing loads the dialog afresh: captions from the language file,
    // Quick Erase ticked again.
    unload_frmEraseCD();
    frmEraseCD *dialog = eraseCDWindow();
    dialog->closeIsCancel = closeIsCancel;
    // exec() runs an event loop in which the dialog may be destroyed; the guard is then null and
    // nothing is deleted twice.
    QPointer<frmEraseCD> guard(dialog);
    if (QWidget *owner = dialog->parentWidget()) {
        const QRect o = owner->frameGeometry();
        dialog->move(o.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog->exec();
    if (guard) {
        // After a button g_window is already null, and it may hold a newer dialog, which must
        // stay.
        if (g_window == guard)
            g_window = nullptr;
        delete guard.data();
    }
}

} // namespace kv
