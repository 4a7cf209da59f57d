#include "datadisc/frmDataCD.h"

#include "app/mainServices.h"
#include "common/functions.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace kv {

namespace {
QPointer<frmDataCD> g_dataCD;
}

frmDataCD::frmDataCD(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDataCD"));
    setWindowTitle(QStringLiteral("Data CD"));
    auto *bar = new QMenuBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuISOSettings = options->addAction(QStringLiteral("&Confirm Settings"));
    mnuISOSettings->setObjectName(QStringLiteral("mnuISOSettings"));
    mnuISOSettings->setCheckable(true);
    mnuAutoWrite = options->addAction(QStringLiteral("&Automatic Write"));
    mnuAutoWrite->setObjectName(QStringLiteral("mnuAutoWrite"));
    mnuAutoWrite->setCheckable(true);

    mnuDataCD = new QMenu(QStringLiteral("DataCDMenu[dis]"), this);
    mnuDataCD->setObjectName(QStringLiteral("mnuDataCD"));
    mnuAddFiles = mnuDataCD->addAction(QStringLiteral("Add Files[dis]"));
    mnuAddFiles->setObjectName(QStringLiteral("mnuAddFiles"));
    mnuAddFiles->setVisible(false);
    mnuAddFolder = mnuDataCD->addAction(QStringLiteral("Add Folder[dis]"));
    mnuAddFolder->setObjectName(QStringLiteral("mnuAddFolder"));
    mnuAddFolder->setVisible(false);
    resize(9000 / 15, 6000 / 15);
    loadWindowLanguage(this);
}

frmDataCD::~frmDataCD() = default;

void frmDataCD::ClearList()
{
    MainWindowServices *main = mainServices();
    project.newProject(dateStamp(main && main->state().blnSortableDate));
    writeChecksumEnabled = !blnDVDVideo;
}

void frmDataCD::setRootText(const QString &text)
{
    if (FolderNode *root = project.root())
        root->Text = text;
}

void frmDataCD::saveSettings()
{
    MainWindowServices *main = mainServices();
    if (!main)
        return;
    MainState &state = main->state();
    state.ISOSettings = mnuISOSettings->isChecked();
    state.dataWidth = frameGeometry().width() * 15;
    state.dataHeight = frameGeometry().height() * 15;
    state.blnAutoWriteData = mnuAutoWrite->isChecked();
}

void frmDataCD::closeEvent(QCloseEvent *event)
{
    // The close box only hides the window; the project survives.
    event->ignore();
    hide();
}

frmDataCD *dataCDWindow()
{
    if (!g_dataCD)
        g_dataCD = new frmDataCD;
    return g_dataCD;
}

bool dataCDWindowLoaded()
{
    return !g_dataCD.isNull();
}

void unloadDataCDWindow()
{
    delete g_dataCD.data();
}

} // namespace kv
