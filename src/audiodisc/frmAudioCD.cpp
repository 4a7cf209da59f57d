#include "audiodisc/frmAudioCD.h"

#include "app/frmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace kv {

namespace {
QPointer<frmAudioCD> g_audioCD;

QAction *hiddenItem(QMenu *menu, const char *name, const char *caption)
{
    QAction *a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setVisible(false);
    return a;
}
} // namespace

frmAudioCD::frmAudioCD(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAudioCD"));
    setWindowTitle(QStringLiteral("Audio CD"));
    auto *bar = new QMenuBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuAutoWrite = options->addAction(QStringLiteral("&Automatic Write"));
    mnuAutoWrite->setObjectName(QStringLiteral("mnuAutoWrite"));
    mnuAutoWrite->setCheckable(true);

    mnuList = new QMenu(QStringLiteral("ListFile Menu[dis]"), this);
    mnuList->setObjectName(QStringLiteral("mnuList"));
    mnuAddFiles = hiddenItem(mnuList, "mnuAddFiles", "Add Files[dis]");
    mnuAddFolder = hiddenItem(mnuList, "mnuAddFolder", "Add Folder[dis]");
    mnuTrackUp = hiddenItem(mnuList, "mnuTrackUp", "Move &Up[dis]");
    mnuTrackDown = hiddenItem(mnuList, "mnuTrackDown", "Move &Down[dis]");
    resize(9000 / 15, 6000 / 15);
    frmMain::loadWindowLanguage(this);
}

frmAudioCD::~frmAudioCD()
{
    if (frmMain *main = mainWindow()) {
        main->authorWidth = frameGeometry().width() * 15;
        main->authorHeight = frameGeometry().height() * 15;
    }
}

void frmAudioCD::closeEvent(QCloseEvent *event)
{
    // The close box only hides the window; the project survives.
    event->ignore();
    hide();
}

frmAudioCD *audioCDWindow()
{
    if (!g_audioCD)
        g_audioCD = new frmAudioCD;
    return g_audioCD;
}

bool audioCDWindowLoaded()
{
    return !g_audioCD.isNull();
}

void unloadAudioCDWindow()
{
    delete g_audioCD.data();
}

} // namespace kv
