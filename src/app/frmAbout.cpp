#include "app/frmAbout.h"

#include "app/frmMain.h"
#include "common/languages.h"
#include "common/strings.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

namespace kv {

namespace {
// Turns null by itself when the closed dialog is deleted, so aboutBox can tell that it must build
// a new one.
QPointer<frmAbout> g_about;

QRect tw(int left, int top, int width, int height)
{
    // 15 twips make a pixel and the division drops the rest: tw(840, 1020, 4000, 255) gives 56,
    // 68, 266, 17.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

void makeBlueBold(QLabel *l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #0000ff;"));
}
} // namespace

QString aboutVersionText(const QString &msgVersion, int major, int minor, int revision)
{
    QString text = msgVersion.toLower() + QLatin1Char(' ') + QString::number(major) + QLatin1Char('.') +
                   QString::number(minor);
    // Revision 2 gives code 98, the letter b; 1 to 26 cover a to z, and 0 adds nothing.
    if (revision != 0)
        text += QChar(revision + 96);
    return text;
}

QString aboutCopyrightText(const QString &legalCopyright)
{
    QString text = legalCopyright;
    text.replace(QLatin1String("(c)"), QString(QChar(0x00A9)), Qt::CaseSensitive);
    return text;
}

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    // A close deletes the dialog rather than hiding it, which clears g_about; a pointer kept from
    // aboutBox is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(4950 / 15, 1455 / 15);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(tw(120, 120, 600, 600));
    imgAbout = label(frame, "imgAbout", QString(), tw(60, 60, 480, 480));
    imgAbout->setScaledContents(true);
    imgAbout->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(32, 32));

    Label4 = label(this, "Label4", QStringLiteral("kestrovane"), tw(840, 120, 1500, 255));
    makeBlueBold(Label4);
    lblVersion = label(this, "lblVersion", QStringLiteral("version x.x.x.x"), tw(2400, 120, 1500, 255));
    makeBlueBold(lblVersion);
    lblPreRelease = label(this, "lblPreRelease", QStringLiteral("RC-07"), tw(3960, 120, 900, 255));
    makeBlueBold(lblPreRelease);
    lblPreRelease->hide();
    lblDesciption = label(this, "lblDesciption", QStringLiteral("Integrated GUI for disc reading and writing tools"),
                          tw(840, 420, 4000, 255));
    lblWebsite = label(this, "lblWebsite", QString(), tw(840, 720, 4000, 255));
    lblWebsite->setStyleSheet(QStringLiteral("color: #0000ff; text-decoration: underline;"));
    lblWebsite->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse releases are caught in eventFilter.
    lblWebsite->installEventFilter(this);
    lblCopyright = label(this, "lblCopyright", QString(), tw(840, 1020, 4000, 255));

    // Last, because it writes into the labels made above.
    Form_Load();
}

void frmAbout::Form_Load()
{
    // No section of its own in the language files: the character set only.
    registerLanguageWindow(this);
    int codePage = 0;
    setFormCharset(this, codePage);
    lblVersion->setText(aboutVersionText(str(QStringLiteral("msgVersion")), kVersionMajor, kVersionMinor,
                                         kVersionRevision));
    if (frmMain *main = mainWindow())
        setWindowIcon(main->windowIcon());
    lblCopyright->setText(aboutCopyrightText(QString::fromUtf8(kLegalCopyright)));
    lblDesciption->setText(str(QStringLiteral("msgDescription")));
    lblWebsite->setText(str(QStringLiteral("msgWebsiteLink")));
}

void frmAbout::Form_Activate()
{
    setWindowTitle(str(QStringLiteral("msgAbout")));
    frmMain *main = mainWindow();
    // Without a main window the dialog is an ordinary one, not kept on top.
    platform::setStaysOnTopInPlace(this, main && main->menuChecked(QStringLiteral("mnuOnTop")));
}

void frmAbout::lblWebsite_Click()
{
    // The opener's result is not examined.
    prompt().openExternal(QString::fromLatin1(kWebsiteAddress));
}

bool frmAbout::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lblWebsite && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        // The label that got the press also gets the release when the pointer has left it
        // meanwhile, so a release outside its area is not a click.
        if (me->button() == Qt::LeftButton && lblWebsite->rect().contains(me->position().toPoint())) {
            lblWebsite_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmAbout::showEvent(QShowEvent *e)
{
    // Into its band before it maps; activations keep it there.
    frmMain *main = mainWindow();
    platform::setStaysOnTopInPlace(this, main && main->menuChecked(QStringLiteral("mnuOnTop")));
    // Centred on its owner.
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // Half the width difference goes on each side: an owner 515 wide at left 100 puts a 330
        // wide dialog at 100 + 185 / 2 = 192.
        move(o.left() + (o.width() - frameGeometry().width()) / 2,
             o.top() + (o.height() - frameGeometry().height()) / 2);
    }
    QDialog::showEvent(e);
}

frmAbout *aboutBox()
{
    if (!g_about)
        g_about = new frmAbout(mainWindow());
    return g_about;
}

bool aboutBoxLoaded()
{
    // Asks without building the dialog, unlike aboutBox.
    return !g_about.isNull();
}

} // namespace kv
