/*
 * Builds a small frameless splash window and hands out one shared instance of it. splashWindow()
 * creates the window on demand with the main window as owner, and g_splash remembers it for later
 * calls. splashWindowLoaded() reads the same pointer, so a caller can ask whether the window
 * exists without creating it.
 */
#include "app/frmStartUp.h"

#include "app/frmMain.h"
#include "common/languages.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace kv {

namespace {
// A QPointer becomes null by itself when the window is destroyed, for instance along with its
// parent, so no dangling pointer is handed out.
QPointer<frmStartUp> g_splash;

// Converts twips to pixels at 15 twips per pixel by integer division: tw(840, 180, 4455, 255)
// gives x 56, y 12, width 297, height 17.
QRect tw(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
} // namespace

frmStartUp::frmStartUp(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStartUp"));
    setWindowTitle(QStringLiteral(" kestrovane"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(5430 / 15, 795 / 15);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(tw(0, 0, 5430, 795));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(tw(150, 30, 600, 600));
    imgAbout = new QLabel(frame);
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setGeometry(tw(60, 60, 480, 480));
    imgAbout->setScaledContents(true);
    imgAbout->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(32, 32));

    lblStatus = new QLabel(QStringLiteral("Initialising kestrovane..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(tw(840, 180, 4455, 255));

    prgStatus = new QProgressBar(this);
    prgStatus->setObjectName(QStringLiteral("prgStatus"));
    prgStatus->setGeometry(tw(840, 420, 4455, 180));
    prgStatus->setTextVisible(false);
    prgStatus->setRange(0, 100);
    prgStatus->setValue(0);

    Command1 = new QPushButton(QStringLiteral("X"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(tw(5100, 30, 300, 300));
    Command1->hide();

    // No section of its own in the language files: the character set only.
    registerLanguageWindow(this);
    int codePage = 0;
    setFormCharset(this, codePage);
}

void frmStartUp::showEvent(QShowEvent *e)
{
    // Centred on its owner.
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // Qt::Tool makes this a top-level window despite its parent, so move() takes screen
        // coordinates: an owner at left 100 and 800 wide puts the 362-pixel splash at 319.
        move(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
    }
    QWidget::showEvent(e);
}

frmStartUp *splashWindow()
{
    if (!g_splash)
        g_splash = new frmStartUp(mainWindow());
    return g_splash;
}

bool splashWindowLoaded()
{
    return !g_splash.isNull();
}

} // namespace kv
