/*
 * Runs the modal dialog that looks a disc up through a CddbClient and hands titles and artists
 * back to its caller. The button handlers start exchanges on the client, and the client reports
 * through the CddbView overrides, which fill the lists and status panels. QueryFreedb() and
 * GetTrackLengths() clear the old result, choose the mode and enter showModal(), whose first show
 * event queues the first lookup. Export stores varResult before unloadForm() ends the modal run,
 * so a showing closed without it returns nothing. The single window outlives its showings: closing
 * empties the lists, and the next showing runs Form_Load() again.
 */
#include "audioinfo/frmFreeDB.h"

#include "mainservices/mainServices.h"
#include "common/functions.h"
#include "common/languages.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// A QPointer turns null when the dialog is destroyed, also when its parent window deletes it, so
// freeDBWindow() can then build a new one.
QPointer<frmFreeDB> g_window;

// Dynamic property that marks the controls enableControls() switches. cmdQuit does not carry it,
// because it must stay clickable to cancel a running exchange.
const char *const kTag = "tag";
const char *const kTagged = "tagged";

QWidget *ownerWindow()
{
    MainWindowServices *services = mainServices();
    return services ? services->mainWidget() : nullptr;
}

} // namespace

// The client has to exist before Form_Load(), which reads the settings through it; selecting a
// server line there also runs listServers_Click(), which writes to the client's state.
frmFreeDB::frmFreeDB(QWidget *parent)
    : QDialog(parent ? parent : ownerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                   Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmFreeDB"));
    m_cddb = new CddbClient(this, this);
    m_cddb->splitModeSearch = [this] { cmdTextSearch_Click(); };
    buildControls();
    Form_Load();
}

frmFreeDB::~frmFreeDB()
{
    // The client talks to this window until it goes.
    delete m_cddb;
    m_cddb = nullptr;
}

void frmFreeDB::buildControls()
{
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter would click one of them; this turns
        // that off.
        b->setAutoDefault(false);
        return b;
    };
    listAlbums = new QTreeWidget(this);
    listAlbums->setObjectName(QStringLiteral("listAlbums"));
    listAlbums->setColumnCount(3);
    listAlbums->setHeaderLabels({QStringLiteral("DiscID"), QStringLiteral("Genre"), QStringLiteral("Disc Title")});
    listAlbums->setRootIsDecorated(false);
    listAlbums->setItemsExpandable(false);
    listAlbums->setAllColumnsShowFocus(true);
    listAlbums->setSelectionBehavior(QAbstractItemView::SelectRows);
    listAlbums->setSelectionMode(QAbstractItemView::SingleSelection);
    listAlbums->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right: 1px solid palette(mid); "
                                             "border-bottom: 1px solid palette(mid); }"));
    listAlbums->setMinimumSize(520, 150);
    listAlbums->setColumnWidth(0, 80);
    listAlbums->setColumnWidth(1, 80);
    listTracks = new QListWidget(this);
    listTracks->setObjectName(QStringLiteral("listTracks"));
    listTracks->setMinimumSize(330, 150);
    listServers = new QListWidget(this);
    listServers->setObjectName(QStringLiteral("listServers"));
    listServers->setMinimumSize(180, 80);
    cmdGetTracks = button("cmdGetTracks");
    cmdTracklist = button("cmdTracklist");
    cmdTextSearch = button("cmdTextSearch");
    cmdServerList = button("cmdServerList");
    cmdQuit = button("cmdQuit");
    for (QWidget *w : std::initializer_list<QWidget *>{listAlbums, listTracks, listServers, cmdGetTracks, cmdTracklist,
                                                       cmdTextSearch, cmdServerList})
        w->setProperty(kTag, QLatin1String(kTagged));

    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    static const int widths[] = {200, 130, 190};
    // Panels are numbered from 1 for callers and stored from 0, so panel 3 is m_panels[2]. Only
    // the third one stretches.
    for (int n = 1; n <= 3; ++n) {
        auto *label = new QLabel(sbStatusBar);
        label->setObjectName(QStringLiteral("sbStatusBar_%1").arg(n));
        label->setMinimumWidth(widths[n - 1]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        sbStatusBar->addWidget(label, n == 3 ? 1 : 0);
        m_panels << label;
    }

    auto *grid = new QGridLayout;
    grid->addWidget(listAlbums, 0, 0, 1, 2);
    grid->addWidget(listTracks, 1, 0, 2, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(listServers);
    for (QPushButton *b : {cmdServerList, cmdTextSearch, cmdGetTracks, cmdTracklist, cmdQuit})
        side->addWidget(b);
    grid->addLayout(side, 1, 1, 2, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addLayout(grid);
    outer->addWidget(sbStatusBar);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdGetTracks, &QPushButton::clicked, this, &frmFreeDB::cmdGetTracks_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmFreeDB::cmdQuit_Click);
    connect(cmdTracklist, &QPushButton::clicked, this, &frmFreeDB::cmdTracklist_Click);
    connect(cmdTextSearch, &QPushButton::clicked, this, &frmFreeDB::cmdTextSearch_Click);
    connect(cmdServerList, &QPushButton::clicked, this, &frmFreeDB::cmdServerList_Click);
    // The signal also fires when code changes the current row, so selectServerLine() updates panel
    // 1 and the remembered server just as a click does.
    connect(listServers, &QListWidget::currentRowChanged, this, &frmFreeDB::listServers_Click);
    connect(listAlbums, &QTreeWidget::itemDoubleClicked, this, &frmFreeDB::cmdGetTracks_Click);
}

void frmFreeDB::setInitialCaptions()
{
    setWindowTitle(QStringLiteral("Get Freedb Information"));
    cmdGetTracks->setText(QStringLiteral("Get &Matches"));
    cmdTracklist->setText(QStringLiteral("E&xport to tracklist"));
    cmdTextSearch->setText(QStringLiteral("Text &Search"));
    cmdServerList->setText(QStringLiteral("&Download Server List"));
    cmdQuit->setText(QStringLiteral("&Cancel"));
    for (QLabel *panel : m_panels)
        panel->clear();
}

// Runs from the constructor and again from showModal() after an unload, so it must put back
// everything a former showing changed: captions, panels, server list and the blnStarted flag.
void frmFreeDB::Form_Load()
{
    setInitialCaptions();
    if (QWidget *owner = ownerWindow())
        setWindowIcon(owner->windowIcon());
    blnStarted = false;

    MainState &state = m_cddb->mainState();
    QStringList hosts = serversFromSetting(state.strServerList);
    if (hosts.isEmpty())
        hosts << QString::fromLatin1(kDefaultCddbServer);
    listServers->clear();
    listServers->addItems(hosts);
    selectServerLine(hosts);

    // The status bar's panels hold run-time texts, not captions.
    LanguageWindow entry = automaticLanguageWindow(this, QStringLiteral("frmFreeDB"));
    // The original function is copied out first: the lambda replaces entry.controls, and calling
    // that member from inside it would make it call itself.
    const auto all = entry.controls;
    entry.controls = [all] {
        LanguageControlList controls = all();
        controls.removeIf([](const LanguageControl &c) { return c.name.startsWith(QLatin1String("sbStatusBar")); });
        return controls;
    };
    registerLanguageWindow(this, entry);
    loadLanguage(this, false, state.strLanguage);

    // Read after loadLanguage(), so these hold the captions in the chosen language.
    // cmdGetTracks_Click() compares the button's text with strMatchesCaption, and
    // enableControls(false) puts strCancelCaption back.
    strCancelCaption = cmdQuit->text();
    strMatchesCaption = cmdGetTracks->text();
    m_loaded = true;
}

void frmFreeDB::selectServerLine(const QStringList &hosts)
{
    const qint16 remembered = m_cddb->mainState().intServer;
    const int line = remembered >= 0 && remembered < hosts.size() ? remembered : 0;
    listServers->setCurrentRow(line);
}

// Ends a showing. m_loaded is cleared before done() ends the modal loop, so showModal() does not
// unload a second time and a lookup still queued by showEvent() is dropped. varResult is left
// alone because showModal() returns it afterwards.
void frmFreeDB::unloadForm()
{
    if (m_cddb->exchangeRunning())
        m_cddb->cancel();
    m_loaded = false;
    listAlbums->clear();
    listTracks->clear();
    listServers->clear();
    // An exchange may have disabled the close button; the next showing must start with it enabled.
    enableCloseButton(this, true);
    done(QDialog::Rejected);
}

// --- entry points ---------------------------------------------------------------

std::optional<FreedbResult> frmFreeDB::showModal()
{
    if (!m_loaded)
        Form_Load();
    // Must come before exec(), as followOnTop() changes the window flag only while the dialog is
    // hidden.
    followOnTop();
    centreOverOwner();
    // exec() runs its own event loop, in which the dialog can be deleted. No member may be touched
    // afterwards unless the guard still holds.
    QPointer<frmFreeDB> guard(this);
    exec();
    if (!guard)
        return std::nullopt;
    // Covers a modal run that ended without passing through unloadForm().
    if (m_loaded)
        unloadForm();
    return varResult;
}

std::optional<FreedbResult> frmFreeDB::QueryFreedb(const QList<qint32> &TrackLengths)
{
    // The window and its client keep their values between showings, so the last disc's result,
    // artist and title are cleared before a new run.
    varResult.reset();
    m_cddb->strDiscArtist.clear();
    m_cddb->strDiscTitle.clear();
    m_cddb->varTrackLengths = TrackLengths;
    m_cddb->blnSplitMode = false;
    return showModal();
}

std::optional<FreedbResult> frmFreeDB::GetTrackLengths()
{
    varResult.reset();
    m_cddb->strDiscArtist.clear();
    m_cddb->strDiscTitle.clear();
    m_cddb->blnSplitMode = true;
    return showModal();
}

// --- window events ------------------------------------------------------------------

void frmFreeDB::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come more than once in a showing; the flag lets only the first start a
    // lookup. The zero timer delays it until the event loop runs again, and by then the dialog may
    // already be closed, hence the test inside.
    if (!blnStarted) {
        blnStarted = true;
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && m_loaded)
                getCDDBInfo();
        });
    }
}

bool frmFreeDB::isBusy() const
{
    return m_cddb->blnBusy || m_cddb->exchangeRunning();
}

void frmFreeDB::closeEvent(QCloseEvent *event)
{
    if (isBusy()) {
        event->ignore();
        return;
    }
    // QDialog's handler calls reject() for a visible dialog, which leads to unloadForm().
    QDialog::closeEvent(event);
}

void frmFreeDB::reject()
{
    // Escape and the close box do nothing while an exchange runs.
    if (isBusy())
        return;
    unloadForm();
}

void frmFreeDB::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followOnTop();
}

void frmFreeDB::centreOverOwner()
{
    // The owner is the window that opens the dialog (the audio window); the
    // main window may be parked off-screen meanwhile.
    QWidget *owner = QApplication::activeWindow();
    // Without another active window, the window holding the parent serves as the owner; if that is
    // missing or hidden, the dialog stays where it is.
    if (!owner || owner == this)
        owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    // Gives the dialog its final size first, since the centring below uses the frame's size.
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    if (const QScreen *screen = owner->screen())
        frame = keepOnScreen(frame, screen->availableGeometry());
    move(frame.topLeft());
}

void frmFreeDB::followOnTop()
{
    MainWindowServices *services = mainServices();
    const bool onTop = services && services->menuChecked(QStringLiteral("mnuOnTop"));
    // A shown modal dialog cannot take new window flags without ending its
    // modal run; the main window's menu cannot change while it is shown.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop && !isVisible())
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

int frmFreeDB::MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title, qintptr, int Timeout)
{
    // The kv:: prefix is needed: the bare name would find this member instead of the free
    // function. The window handle argument is ignored, as the box is placed over this dialog.
    return kv::MsgBoxOverMe(this, Prompt, Buttons, Title, Timeout);
}

// --- busy and idle ---------------------------------------------------------------------

void frmFreeDB::enableControls(bool Enable)
{
    // Only tagged children are switched. cmdQuit stays enabled and changes its caption instead:
    // the cancel text while busy, the quit text when idle.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->property(kTag).toString() == QLatin1String(kTagged))
            w->setEnabled(Enable);
    enableCloseButton(this, Enable);
    cmdQuit->setText(Enable ? str(QStringLiteral("msgFreedbQuit")) : strCancelCaption);
    if (Enable)
        setPanelText(3, str(QStringLiteral("msgConnectionClosed")));
}

// --- click handlers ---------------------------------------------------------------------

void frmFreeDB::getCDDBInfo()
{
    m_cddb->getCDDBInfo();
}

void frmFreeDB::cmdGetTracks_Click()
{
    if (isBusy())
        return;
    // The caption decides what the button does. matchesListed() replaces it once matches are
    // shown, and from then on a click reads the selected entry; Form_Load() restores the lookup
    // caption.
    if (cmdGetTracks->text() == strMatchesCaption) {
        listAlbums->clear();
        getCDDBInfo();
    }
    if (listAlbums->topLevelItemCount() == 0) {
        getCDDBInfo();
        return;
    }
    if (!selectedAlbum().discId.isEmpty())
        m_cddb->readSelectedEntry();
}

void frmFreeDB::cmdQuit_Click()
{
    // While an exchange runs the button cancels it; otherwise it closes the
    // dialog (also before the first exchange, while it still reads "&Cancel").
    if (!isBusy()) {
        unloadForm();
        return;
    }
    m_cddb->cancel();
}

void frmFreeDB::cmdTracklist_Click()
{
    if (isBusy())
        return;
    // Without an entry read in this showing there is nothing to hand back:
    // the dialog closes as Quit closes it, and no title nor track changes.
    if (listTracks->count() == 0) {
        unloadForm();
        return;
    }
    // The recording is cut while the dialog is still open, because splitTrack() asks its question
    // over it.
    if (m_cddb->blnSplitMode)
        getOffsetLengths();
    FreedbResult result;
    // Index 0 is kept for the disc and filled in after the loop, so list row 0 becomes track 1.
    result[0] << QString();
    result[1] << QString();
    for (int i = 0; i < listTracks->count(); ++i) {
        const QString line = listTracks->item(i)->text();
        const qsizetype slash = line.indexOf(QLatin1Char('/'));
        // Only the first slash divides: "A / B/C" gives the artist part "A " and the title part "
        // B/C", each then passed to trimBlanks(). Without a slash, or when names are not to be
        // split, the whole line is the title and the disc's artist is used.
        if (slash >= 0 && m_cddb->blnSplitNames) {
            result[0] << trimBlanks(line.mid(slash + 1));
            result[1] << trimBlanks(line.left(slash));
        } else {
            result[0] << trimBlanks(line);
            result[1] << trimBlanks(m_cddb->strDiscArtist);
        }
    }
    result[0][0] = trimBlanks(m_cddb->strDiscTitle);
    result[1][0] = trimBlanks(m_cddb->strDiscArtist);
    varResult = result;
    unloadForm();
}

void frmFreeDB::cmdTextSearch_Click()
{
    // Tests only for a running exchange, unlike the other buttons: the client also calls this
    // handler through splitModeSearch, and blnBusy alone does not stop it.
    if (m_cddb->exchangeRunning())
        return;
    InputBoxRequest request;
    request.prompt = str(QStringLiteral("msgFreedbTextSearch"));
    request.defaultText = strSearchWords;
    request.parent = this;
    const QRect frame = frameGeometry();
    // Centres a box of 5445 by 2220 twips over the dialog, at 15 twips per pixel. A frame 600
    // pixels wide at left 100 gives (9000 - 5445) / 2 + 1500 = 3277.
    request.xPosTwips = (frame.width() * 15 - 5445) / 2 + frame.left() * 15;
    request.yPosTwips = (frame.height() * 15 - 2220) / 2 + frame.top() * 15;
    const std::optional<QString> answer = prompt().inputBoxEx(request);
    if (!answer)
        return;
    // A cancelled box keeps the former words as the next default; an empty answer clears them and
    // starts no search.
    strSearchWords = *answer;
    if (answer->isEmpty())
        return;
    m_cddb->textSearch(*answer);
}

void frmFreeDB::cmdServerList_Click()
{
    if (isBusy())
        return;
    m_cddb->downloadServerList();
}

void frmFreeDB::listServers_Click()
{
    const int line = listServers->currentRow();
    // With no current line, as in an emptied list, the remembered server stays as it was.
    if (line < 0)
        return;
    setPanelText(1, str(QStringLiteral("msgServer")) + listServers->item(line)->text());
    m_cddb->mainState().intServer = qint16(line);
}

// --- what the client shows -------------------------------------------------------------

QString frmFreeDB::panelText(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->text() : QString();
}

void frmFreeDB::setPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->setText(text);
}

void frmFreeDB::clearAlbums()
{
    listAlbums->clear();
}

void frmFreeDB::addAlbumRow(const CddbRow &row)
{
    // Passing the tree as parent appends the row. selectedAlbum() reads the columns back in this
    // same order.
    auto *item = new QTreeWidgetItem(listAlbums, QStringList{row.discId, row.genre, row.title});
    for (int c = 0; c < 3; ++c)
        item->setToolTip(c, item->text(c));
}

void frmFreeDB::matchesListed()
{
    // The new caption switches cmdGetTracks_Click() from looking up to reading an entry.
    cmdGetTracks->setText(str(QStringLiteral("msgFreedbGetTracks")));
    if (listAlbums->topLevelItemCount() > 0)
        listAlbums->setCurrentItem(listAlbums->topLevelItem(0));
}

void frmFreeDB::clearTracks()
{
    listTracks->clear();
}

void frmFreeDB::addTrackLine(const QString &title)
{
    listTracks->addItem(title);
}

void frmFreeDB::serversListed(const QStringList &hosts)
{
    listServers->clear();
    listServers->addItems(hosts);
    // The remembered position is applied to the new list, so it may now stand for a different
    // host.
    selectServerLine(hosts);
}

QString frmFreeDB::selectedServer() const
{
    const QListWidgetItem *item = listServers->currentItem();
    return item ? item->text() : QString();
}

CddbRow frmFreeDB::selectedAlbum() const
{
    // Without a current row the first one counts. An empty list gives an empty row, whose missing
    // disc ID keeps cmdGetTracks_Click() from reading an entry.
    const QTreeWidgetItem *item = listAlbums->currentItem();
    if (!item)
        item = listAlbums->topLevelItem(0);
    if (!item)
        return CddbRow{};
    return CddbRow{item->text(0), item->text(1), item->text(2)};
}

bool frmFreeDB::askSplitTrackNames(const QString &prompt)
{
    return MsgBoxOverMe(prompt, vbYesNo + vbQuestion) == vbYes;
}

// --- the one dialog -----------------------------------------------------------------------

frmFreeDB *freeDBWindow()
{
    if (!g_window)
        g_window = new frmFreeDB;
    return g_window;
}

bool freeDBWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmFreeDB()
{
    frmFreeDB *window = g_window.data();
    if (!window)
        return;
    if (window->isVisible() || window->isBusy()) {
        // Its modal run or a running exchange is still on the stack.
        window->unloadForm();
        // Cleared at once, so freeDBWindow() builds a new dialog while the old one still waits for
        // its deferred deletion.
        g_window = nullptr;
        window->deleteLater();
        return;
    }
    // Hidden and idle, it can go immediately; g_window turns null by itself, and kept values such
    // as the search words go with the window.
    delete window;
}

} // namespace kv
