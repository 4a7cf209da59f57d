// The data project window: controls, load, activation, layout, the
// splitter, the busy state, settings and closing.
#include "datadisc/frmDataCD.h"

#include "mainservices/mainServices.h"
#include "common/functions.h"
#include "common/languageRegistry.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "datadisc/dataView.h"
#include "datadisc/frmISOSettings.h"
#include "platform/modal.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QDir>
#include <QUrl>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <climits>

namespace kv {

// Called by buildControls when both the tree and the list exist.
void installLabelEditors(frmDataCD *w);

namespace {

// A QPointer turns null when the window is deleted, so the functions at the end of this file can
// tell a living window from a deleted one.
QPointer<frmDataCD> g_dataCD;

// Marks the controls that enableControls switches on and off.
const QString kTagged = QStringLiteral("tagged");

// The window at its design size (outer, twips).
constexpr int kDesignWidth = 7065;
// resizeAll places the controls by the difference between the current outer size and this one, so
// their design positions and these two numbers belong together.
constexpr int kDesignHeight = 3570;
// The status bar: its height and the width of panel 1 (twips).
constexpr int kStatusBarHeight = 315;
constexpr int kPanel1Width = 2400;
constexpr int kDockMargin = 20;

void setTag(QWidget *control, const QString &tag)
{
    control->setProperty("Tag", tag);
}

QString tagOf(const QWidget *control)
{
    // A control that never got a tag yields an empty string and so does not match kTagged.
    return control->property("Tag").toString();
}

// A name edit is open in the view.
bool editorOpen(const QAbstractItemView *view)
{
    // A closed editor can live on, hidden, until Qt deletes it, so finding one is not enough; it
    // must also not be hidden.
    for (const QLineEdit *editor : view->viewport()->findChildren<QLineEdit *>())
        if (!editor->isHidden())
            return true;
    return false;
}

QPixmap standardPicture(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

} // namespace

// --- the 64-bit progress bar -----------------------------------------------

void DataProgressBar::setMaximum64(qint64 maximum)
{
    m_maximum = qMax<qint64>(0, maximum);
    show64();
}

void DataProgressBar::setValue64(qint64 value)
{
    // The value is cut to the maximum in force at the time of the call, so the maximum must be set
    // before the value.
    m_value = qBound<qint64>(0, value, m_maximum);
    show64();
}

void DataProgressBar::show64()
{
    // QProgressBar counts in int, so maximum and value are divided by one common scale and their
    // ratio stays. For 4706074624 bytes the division by INT_MAX gives 2, the scale becomes 3 and
    // the bar runs to 1568691541.
    const qint64 scale = m_maximum > INT_MAX ? m_maximum / INT_MAX + 1 : 1;
    setRange(0, int(m_maximum / scale));
    setValue(int(m_value / scale));
}

// --- construction ------------------------------------------------------------

frmDataCD::frmDataCD(QWidget *parent)
    : QWidget(parent ? parent : (mainServices() ? mainServices()->mainWidget() : nullptr),
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDataCD"));
    setWindowTitle(QStringLiteral("Data CD Mastering"));
    timerSource = [] { return secondsSinceMidnight(); };
    buildControls();
    // The strCompileCaption field is still empty here, so this sets the size without laying out;
    // the layout comes with Form_Load, which has to follow the constructor.
    setSizeTwips(kDesignWidth, kDesignHeight);
}

frmDataCD::~frmDataCD() = default;

void frmDataCD::setTwips(QWidget *control, int left, int top, int width, int height)
{
    // The exact twips are kept as a property because a pixel is 15 twips and the division rounds
    // down: 2120 becomes 141 pixels, which would read back as 2115. Layout code must therefore
    // read twipsOf and not the geometry.
    control->setProperty("twips", QRect(left, top, width, height));
    control->setGeometry(left / 15, top / 15, width / 15, height / 15);
}

QRect frmDataCD::twipsOf(const QWidget *control)
{
    // No control, or one never placed with setTwips, gives a null rectangle.
    return control ? control->property("twips").toRect() : QRect();
}

int frmDataCD::widthTwips() const
{
    return frameGeometry().width() * 15;
}

int frmDataCD::heightTwips() const
{
    return frameGeometry().height() * 15;
}

void frmDataCD::setSizeTwips(int width, int height)
{
    // The twips given are those of the outer window, while resize takes the inner size, so the
    // frame is subtracted: 7065 twips are 471 pixels, and with a frame 10 pixels wider than the
    // inside, 461 remain.
    const QSize frame = frameGeometry().size() - size();
    resize(width / 15 - frame.width(), height / 15 - frame.height());
    // A hidden window gets its resize event only when shown.
    if (!isVisible() && !strCompileCaption.isEmpty()) {
        // Done by hand for a hidden window, and only once loaded; before that the captions and the
        // base width of the bar are not known.
        placeStatusBar();
        resizeAll();
    }
}

void frmDataCD::buildControls()
{
    const auto tagged = [](QWidget *w) {
        setTag(w, kTagged);
        return w;
    };
    const auto button = [&](const char *name, const char *caption, int left, int top, int width, int height) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        setTwips(b, left, top, width, height);
        tagged(b);
        return b;
    };

    ImageListTree.add(QStringLiteral("folder"), standardPicture(QStyle::SP_DirClosedIcon));
    ImageListTree.add(QStringLiteral("folder_open"), standardPicture(QStyle::SP_DirOpenIcon));
    // This key is the one iconKeyFor returns for folders and the walk stores in folder entries, so
    // the three must stay the same.
    ImageList.add(QStringLiteral("folder"), standardPicture(QStyle::SP_DirClosedIcon));

    treeFolders = new QTreeWidget(this);
    treeFolders->setObjectName(QStringLiteral("treeFolders"));
    treeFolders->setHeaderHidden(true);
    treeFolders->setColumnCount(1);
    treeFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own ways of starting an edit are off; a name edit opens only when code asks for it.
    treeFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTwips(treeFolders, 120, 120, 1935, 2655);
    tagged(treeFolders);

    imgSplitter = new QLabel(this);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter->setCursor(Qt::SizeHorCursor);
    // The handle reaches from 2025 to 2145 and so spans the gap between the tree's right edge
    // (2055) and the list's left edge (2120).
    setTwips(imgSplitter, 2025, 120, 120, 2625);
    tagged(imgSplitter);
    imgSplitter->installEventFilter(this);

    // The grey bar that follows the mouse during a drag, hidden otherwise. It needs
    // autoFillBackground, or the palette's colour would not be painted.
    picSplitter = new QFrame(this);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setAutoFillBackground(true);
    QPalette grey = picSplitter->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    picSplitter->setPalette(grey);
    setTwips(picSplitter, 5640, 120, 72, 2640);
    picSplitter->hide();
    tagged(picSplitter);

    listFiles = new QTreeWidget(this);
    listFiles->setObjectName(QStringLiteral("listFiles"));
    listFiles->setRootIsDecorated(false);
    listFiles->setItemsExpandable(false);
    listFiles->setUniformRowHeights(true);
    listFiles->setColumnCount(3);
    listFiles->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type")});
    listFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    listFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listFiles->setContextMenuPolicy(Qt::NoContextMenu);
    listFiles->header()->setStretchLastSection(false);
    // Header clicks are off, so a click on a column title does not sort the list.
    listFiles->header()->setSectionsClickable(false);
    listFiles->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    setTwips(listFiles, 2120, 120, 3505, 2655);
    tagged(listFiles);
    // Two filters are needed: key presses go to the list itself, while mouse and drag events go to
    // its viewport.
    listFiles->installEventFilter(this);
    listFiles->viewport()->installEventFilter(this);
    listFiles->viewport()->setAcceptDrops(true);
    listFiles->setAcceptDrops(true);
    watchListOrder();

    cmdAddFiles = button("cmdAddFiles", "&Add Files", 5760, 120, 1095, 330);
    cmdBrowse = button("cmdBrowse", "Add F&older", 5760, 540, 1095, 330);
    cmdRemoveFile = button("cmdRemoveFile", "&Remove", 5760, 960, 1095, 330);
    cmdISOSettings = button("cmdISOSettings", "&ISO Settings", 5760, 1380, 1095, 330);
    chkCreateISO = new QCheckBox(QStringLiteral(" Image &File"), this);
    chkCreateISO->setObjectName(QStringLiteral("chkCreateISO"));
    setTwips(chkCreateISO, 5780, 1830, 1095, 195);
    tagged(chkCreateISO);
    cmdBurn = button("cmdBurn", "&Compile", 5760, 2160, 1095, 615);

    // The status bar, its panels and the progress bar carry no tag, so they stay enabled while
    // enableControls has switched the other controls off.
    sbStatusBar = new QFrame(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    m_panel1 = new QLabel(sbStatusBar);
    m_panel1->setFrameShape(QFrame::Panel);
    m_panel1->setFrameShadow(QFrame::Sunken);
    m_panel2 = new QLabel(sbStatusBar);
    m_panel2->setFrameShape(QFrame::Panel);
    m_panel2->setFrameShadow(QFrame::Sunken);
    // A child of the window and not of the status bar, so its position is in window coordinates
    // and it has to be raised above the bar.
    pbCopyProgress = new DataProgressBar(this);
    pbCopyProgress->setObjectName(QStringLiteral("pbCopyProgress"));
    pbCopyProgress->setTextVisible(false);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setAutoFillBackground(true);
    setTwips(picIcon, 0, 0, 240, 240);
    picIcon->hide();

    // The pop-up menu; it never shows as a menu bar.
    mnuDataCD = new QMenu(QStringLiteral("DataCDMenu[dis]"), this);
    mnuDataCD->setObjectName(QStringLiteral("mnuDataCD"));
    const auto item = [this](const char *name, const char *caption) {
        QAction *a = mnuDataCD->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuAddFiles = item("mnuAddFiles", "Add Files[dis]");
    // Hidden, yet connected below to the same handlers as the two buttons.
    mnuAddFiles->setVisible(false);
    mnuAddFolder = item("mnuAddFolder", "Add Folder[dis]");
    mnuAddFolder->setVisible(false);
    mnuRemoveFile = item("mnuRemoveFile", "&Remove Item");
    mnuClearList = item("mnuClearList", "&Clear Project");
    mnuDataCD->addSeparator();
    mnuNewFolder = item("mnuNewFolder", "&New Folder");
    mnuEditDest = item("mnuEditDest", "Re&name Item");
    mnuDataCD->addSeparator();
    mnuSortableLabel = item("mnuSortableLabel", "Sortable &Label");
    mnuISOSettings = item("mnuISOSettings", "Confirm &Settings");
    mnuDataCD->addSeparator();
    mnuChecksum = item("mnuChecksum", "Write Checksum");
    mnuDataCD->addSeparator();
    mnuAutoWrite = item("mnuAutoWrite", "Automatic &Write");
    for (QAction *a : {mnuSortableLabel, mnuISOSettings, mnuChecksum, mnuAutoWrite})
        a->setCheckable(true);

    // A click on another folder first changes the current item and then counts as a click, so
    // treeFolders_NodeClick can run twice for one click and must bear that.
    connect(treeFolders, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { treeFolders_NodeClick(item); });
    // Brings in moves made with the keyboard. Changes made while m_selecting is set are ignored,
    // and the item is null when the tree loses its current one, for instance when it is cleared.
    connect(treeFolders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_selecting && item)
            treeFolders_NodeClick(item);
    });
    connect(listFiles, &QTreeWidget::itemDoubleClicked, this, [this] { listFiles_DblClick(); });
    connect(cmdISOSettings, &QPushButton::clicked, this, [this] { cmdISOSettings_Click(); });
    connect(cmdAddFiles, &QPushButton::clicked, this, [this] { cmdAddFiles_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdBurn, &QPushButton::clicked, this, [this] { cmdBurn_Click(); });
    connect(mnuAddFiles, &QAction::triggered, this, [this] { cmdAddFiles_Click(); });
    connect(mnuAddFolder, &QAction::triggered, this, [this] { cmdBrowse_Click(); });
    connect(mnuSortableLabel, &QAction::triggered, this, [this] { mnuSortableLabel_Click(); });
    connect(mnuClearList, &QAction::triggered, this, [this] { ClearList(); });
    connect(mnuEditDest, &QAction::triggered, this, [this] { mnuEditDest_Click(); });
    connect(mnuNewFolder, &QAction::triggered, this, [this] { mnuNewFolder_Click(); });
    connect(mnuRemoveFile, &QAction::triggered, this, [this] { mnuRemoveFile_Click(); });
    connect(cmdRemoveFile, &QPushButton::clicked, this, [this] { mnuRemoveFile_Click(); });
    installLabelEditors(this);
    // Qt asks the filter installed last first, so this window sees the tree's keys before filters
    // that were installed earlier.
    treeFolders->installEventFilter(this);
}

// --- load and activation -------------------------------------------------------

void frmDataCD::Form_Load()
{
    MainWindowServices *main = mainServices();
    // The window counts as loaded from here on (the language files list the
    // windows in load order), before the ISO options dialog it loads.
    registerLanguageWindow(this);
    // 1. The window's own tool runner.
    objDOS = new DOSOutputs(this);
    connect(objDOS, &DOSOutputs::ReceiveOutputs, this, &frmDataCD::objDOS_ReceiveOutputs);
    // 2. Sortable Label and the default volume label; the first touch of the
    //    label loads the ISO options dialog, which reads this window's kind.
    const bool sortable = main && main->state().blnSortableDate;
    // Without main window services the tick is off and the label takes the plain form of the date
    // stamp.
    mnuSortableLabel->setChecked(sortable);
    isoSettingsWindow()->txtLabel->setText(dateStamp(sortable));
    // 3. Full-row select and info tips.
    listFiles->setAllColumnsShowFocus(true);
    // 4. The saved size and ticks.
    loadWindowSettings();
    // 5. The smallest size.
    installMinSizeWindowProc(this);
    // 6. The main window's icon.
    if (main && main->mainWidget())
        setWindowIcon(main->mainWidget()->windowIcon());
    // 8. The progress bar into panel 2; its width at the design size.
    placeStatusBar();
    // Takes off what the window is wider than its design: a bar of 6595 in a window 2000 wider
    // gives 4595. It must run while strCompileCaption is empty, because only then does
    // placeStatusBar fit the bar to panel 2.
    intProgressBaseWidth = twipsOf(pbCopyProgress).width() - (widthTwips() - kDesignWidth);
    // 9. The language file.
    loadWindowLanguage(this);
    // 10. The translated captions.
    strCompileCaption = cmdBurn->text();
    // Both captions are read after the language is loaded, since enableControls and Form_Activate
    // put them back later. Once strCompileCaption is filled, the window counts as loaded for
    // resizeEvent and setSizeTwips.
    strWindowCaption = windowTitle();
    // 11. Column titles.
    listFiles->setHeaderLabels({str(QStringLiteral("listName")), str(QStringLiteral("listSize")),
                                str(QStringLiteral("listType"))});
    // 12. The root of the project.
    project.newProject(isoSettingsWindow()->txtLabel->text());
    // The tree is built from the new project before the root's contents are loaded, and resizeAll
    // then makes the first full layout.
    rebuildTree();
    loadFolderObjects(project.root()->Key);
    resizeAll();
}

void frmDataCD::loadWindowSettings()
{
    MainWindowServices *main = mainServices();
    if (!main)
        return;
    const MainState &state = main->state();
    int width = widthTwips();
    int height = heightTwips();
    // A saved size can only enlarge the window: 9000 replaces a current width of 7065, while 6000
    // is ignored.
    if (state.dataWidth > width)
        width = state.dataWidth;
    if (state.dataHeight > height)
        height = state.dataHeight;
    setSizeTwips(width, height);
    mnuAutoWrite->setChecked(state.blnAutoWriteData);
    mnuISOSettings->setChecked(state.ISOSettings);
}

void frmDataCD::saveSettings()
{
    MainWindowServices *main = mainServices();
    if (!main)
        return;
    // Writes into the main window's state, in the outer twips that loadWindowSettings compares.
    // The Sortable Label tick is missing here because its click handler stores it at once.
    MainState &state = main->state();
    state.ISOSettings = mnuISOSettings->isChecked();
    state.dataWidth = widthTwips();
    state.dataHeight = heightTwips();
    state.blnAutoWriteData = mnuAutoWrite->isChecked();
}

void frmDataCD::Form_Activate()
{
    // Runs each time the window becomes active, so menu ticks changed in the main window meanwhile
    // take effect here.
    MainWindowServices *main = mainServices();
    enableTooltips(main && main->menuChecked(QStringLiteral("mnuMouseOver")));
    platform::setStaysOnTopInPlace(this, main && main->menuChecked(QStringLiteral("mnuOnTop")));
    // The video flag is tested first, so it decides the title when both flags are set.
    if (blnDVDVideo)
        setWindowTitle(str(QStringLiteral("msgDVDVideoMastering")));
    else if (blnDVD)
        setWindowTitle(str(QStringLiteral("msgDataDVDMastering")));
    else
        setWindowTitle(strWindowCaption);
    if (FolderNode *root = project.root()) {
        // The flag lets the root be sorted once; later activations leave the order as it is.
        if (!root->Sorted) {
            root->Sorted = true;
            sortChildren(treeItem(root));
        }
    }
}

bool frmDataCD::event(QEvent *event)
{
    // The event still goes to QWidget afterwards; this only adds the activation step.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

int frmDataCD::MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title, qintptr, int Timeout)
{
    // The kv:: is needed: without it the name would find this method itself and not the free
    // function. The unnamed argument is not used.
    return kv::MsgBoxOverMe(this, Prompt, Buttons, Title, Timeout);
}

void frmDataCD::enableTooltips(bool Enable)
{
    // An empty text removes the tip.
    chkCreateISO->setToolTip(Enable ? str(QStringLiteral("tipCreateISOFile")) : QString());
    pbCopyProgress->setToolTip(Enable ? str(QStringLiteral("tipDataProgress")) : QString());
}

void frmDataCD::enableControls(bool Enable)
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (tagOf(w) == kTagged)
            w->setEnabled(Enable);
    }
    // Switching on also restores the button's caption and clears the cancel flag. Switching off
    // touches neither, so a caller that wants another caption during its work must set it.
    if (Enable) {
        cmdBurn->setText(strCompileCaption);
        blnCancel = false;
    }
    // The greyed close button is also the sign closeEvent goes by to refuse closing during an
    // operation.
    enableCloseButton(this, Enable);
}

void frmDataCD::closeEvent(QCloseEvent *event)
{
    // The close box only hides the window, so the project survives; while
    // an operation runs it does nothing.
    event->ignore();
    if (!isCloseButtonGreyed(this))
        hide();
}

// --- layout ----------------------------------------------------------------------

void frmDataCD::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Goes first, because resizeAll takes the progress bar's position from here and changes only
    // its width.
    placeStatusBar();
    if (strCompileCaption.isEmpty())
        return; // not loaded yet
    resizeAll();
}

void frmDataCD::placeStatusBar()
{
    // Uses the inner size of the window, unlike resizeAll, which measures the outer one.
    const int widthTw = width() * 15;
    const int top = height() * 15 - kStatusBarHeight;
    setTwips(sbStatusBar, 0, top, widthTw, kStatusBarHeight);
    m_panel1->setGeometry(0, 0, kPanel1Width / 15, kStatusBarHeight / 15);
    m_panel2->setGeometry(kPanel1Width / 15, 0, (widthTw - kPanel1Width) / 15, kStatusBarHeight / 15);
    // The bar docked in panel 2, less the margin.
    const int left = kPanel1Width + kDockMargin;
    const int barHeight = kStatusBarHeight - 2 * kDockMargin;
    // Before the load the bar fills panel 2. Later its width belongs to resizeAll, and only its
    // position is renewed here.
    const int barWidth = strCompileCaption.isEmpty() ? widthTw - kPanel1Width - 2 * kDockMargin
                                                     : twipsOf(pbCopyProgress).width();
    setTwips(pbCopyProgress, left, top + kDockMargin, barWidth, barHeight);
    pbCopyProgress->raise();
}

void frmDataCD::resizeAll()
{
    // Both are the growth over the design size. A window 8565 wide gives dx = 1500, so the list
    // becomes 5005 wide and the buttons move to 7260.
    const int dx = widthTwips() - kDesignWidth;
    const int dy = heightTwips() - kDesignHeight;
    // A window made narrower can leave too little room for a list pushed far to the right. At the
    // design width an offset above 310 is dropped, and the handle returns to its design place.
    if (intSplitterOffset > dx + 310) {
        intSplitterOffset = 0;
        const QRect h = twipsOf(imgSplitter);
        setTwips(imgSplitter, 2025, h.top(), h.width(), h.height());
    }
    const int offset = intSplitterOffset;
    // What the tree gains the list gives up, so the list's right edge stays: with dx = 0 and an
    // offset of 300 it starts at 2420, is 3205 wide and still ends at 5625.
    setTwips(listFiles, 2120 + offset, 120, 3505 + dx - offset, 2655 + dy);
    setTwips(treeFolders, 120, 120, 1935 + offset, 2655 + dy);
    const QRect h = twipsOf(imgSplitter);
    // Only the height follows the window; the left edge is set at the end of a drag or by the
    // reset above.
    setTwips(imgSplitter, h.left(), h.top(), h.width(), 2655 + dy);
    for (QPushButton *b : {cmdAddFiles, cmdRemoveFile, cmdBrowse, cmdISOSettings, cmdBurn}) {
        const QRect r = twipsOf(b);
        // All five follow the right edge, but only cmdBurn also follows the bottom; the others
        // keep their height in the window.
        setTwips(b, 5760 + dx, b == cmdBurn ? 2160 + dy : r.top(), r.width(), r.height());
    }
    const QRect c = twipsOf(chkCreateISO);
    setTwips(chkCreateISO, 5780 + dx, 1830 + dy, c.width(), c.height());
    const QRect p = twipsOf(pbCopyProgress);
    // Never past the status bar's right edge.
    const int room = width() * 15 - p.left() - kDockMargin;
    setTwips(pbCopyProgress, p.left(), p.top(), qBound(0, intProgressBaseWidth + dx, room), p.height());
    m_nameColumn = 1750 + dx - offset;
    int sizeColumn = 850;
    // For a DVD 150 twips move from the Name column to the Size column, so their sum stays the
    // same.
    if (blnDVD) {
        m_nameColumn -= 150;
        sizeColumn += 150;
    }
    // A size wider than the column widens it, at the Name column's cost.
    if (m_sizeColumnNeed > sizeColumn) {
        // With a need of 1000 and a Size column of 850, Name loses 150 and the two together keep
        // their width.
        m_nameColumn -= m_sizeColumnNeed - sizeColumn;
        sizeColumn = m_sizeColumnNeed;
    }
    listFiles->header()->resizeSection(0, m_nameColumn / 15);
    listFiles->header()->resizeSection(1, sizeColumn / 15);
    // The third column keeps its place in the list but is given no width, so its text is not seen.
    listFiles->header()->resizeSection(2, 0);
    // The exact widths are stored beside the sections, whose pixels are rounded down.
    listFiles->setProperty("columnTwips", QList<QVariant>{m_nameColumn, sizeColumn, 0});
}

// --- the splitter ------------------------------------------------------------------

void frmDataCD::imgSplitter_MouseDown(int)
{
    // The least width in twips, used during the drag both for the bar's left edge and for what
    // must remain of the Name column.
    intSplitterMinimum = 1500;
    const QRect h = twipsOf(imgSplitter);
    m_splitterBarLeft = h.left();
    // The bar starts where the handle is, half as wide. During the drag only this bar moves; tree,
    // list and handle stay until the button is released.
    setTwips(picSplitter, h.left(), h.top(), h.width() / 2, h.height() - 20);
    picSplitter->show();
    picSplitter->raise();
    blnSplitterMoving = true;
}

void frmDataCD::imgSplitter_MouseMove(int x)
{
    if (!blnSplitterMoving)
        return;
    // The x is measured from the handle, which does not move during the drag, so adding its left
    // edge gives the place in the window.
    const int wanted = twipsOf(imgSplitter).left() + x - 20;
    // Leaves the Name column its minimum: at the design size the limit is 2120 + 1750 - 1500 =
    // 2370.
    const int limit = twipsOf(listFiles).left() + m_nameColumn - intSplitterMinimum;
    int left = wanted;
    if (wanted < intSplitterMinimum)
        left = intSplitterMinimum;
    else if (wanted > limit)
        left = limit;
    m_splitterBarLeft = left;
    const QRect bar = twipsOf(picSplitter);
    setTwips(picSplitter, left, bar.top(), bar.width(), bar.height());
}

void frmDataCD::imgSplitter_MouseUp()
{
    if (!blnSplitterMoving)
        return;
    const int left = twipsOf(picSplitter).left();
    // Turns the bar's place into the shift of the layout. Released at 2300 it gives 240: the tree
    // then ends at 2295 and the list starts at 2360, with the bar's left edge between them.
    intSplitterOffset = left - 2040 - 20;
    resizeAll();
    const QRect h = twipsOf(imgSplitter);
    // Set after resizeAll, which does not bring the handle to the bar's place; the next drag
    // starts from the value written here.
    setTwips(imgSplitter, left, h.top(), h.width(), h.height());
    picSplitter->hide();
    blnSplitterMoving = false;
}

bool frmDataCD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgSplitter) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
            event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Mouse positions come in pixels, while the splitter methods count in twips.
            const int x = int(mouse->position().x()) * 15;
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                imgSplitter_MouseDown(x);
            else if (event->type() == QEvent::MouseMove)
                imgSplitter_MouseMove(x);
            else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                imgSplitter_MouseUp();
            // Presses, moves and releases on the handle end here, also those of other buttons,
            // which do nothing.
            return true;
        }
    } else if ((watched == treeFolders || watched == listFiles) && event->type() == QEvent::KeyPress &&
               editorOpen(static_cast<QAbstractItemView *>(watched))) {
        // Keys of a name edit (Enter ends it) reach the view too: not ours.
        return false;
    } else if (watched == treeFolders && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The handlers take number codes and not Qt keys: Delete is passed as 46, F2 as 113 and
        // any other key as 0.
        treeFolders_KeyDown(key == Qt::Key_Delete ? 46 : key == Qt::Key_F2 ? 113 : 0);
        // Only F2 is kept from the tree; other keys go on to it, so the arrow keys still move
        // through the folders.
        return key == Qt::Key_F2;
    } else if (watched == listFiles && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Zero stands for a key the window does not want; it then falls through to the list's own
        // handling.
        int code = 0;
        switch (key->key()) {
        case Qt::Key_Menu: code = 93; break;
        case Qt::Key_Delete: code = 46; break;
        case Qt::Key_F2: code = 113; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: code = 13; break;
        case Qt::Key_A:
            // Only with Ctrl: a typed "a" finds the first row it begins, as any letter does.
            if (key->modifiers() & Qt::ControlModifier)
                code = 65;
            break;
        default: break;
        }
        if (code) {
            // Enter on the number pad carries the keypad modifier. It is taken out so that the
            // handler sees the same modifiers as for Return.
            listFiles_KeyDown(code, key->modifiers() & ~Qt::KeypadModifier);
            return true;
        }
    } else if (watched == listFiles->viewport() &&
               (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // Enter and move events derive from QDropEvent, so one cast serves both. Qt delivers the
        // drop only if they were accepted, which happens here for data with URLs.
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    } else if (watched == listFiles->viewport() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList paths;
        if (drop->mimeData()) {
            // Only local files are kept, so the list handed on can be empty. The cleanPath call
            // removes a trailing slash and resolves "." and ".." parts.
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << QDir::cleanPath(url.toLocalFile());
        }
        drop->acceptProposedAction();
        listFiles_OLEDragDrop(paths);
        return true;
    } else if (watched == listFiles->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Not consumed: the handler runs first, then the event goes on to the viewport, which
        // still finishes its own work on the click.
        auto *mouse = static_cast<QMouseEvent *>(event);
        listFiles_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

// --- commands of the frame -------------------------------------------------------------

void frmDataCD::cmdISOSettings_Click()
{
    frmISOSettings *iso = isoSettingsWindow();
    // The stored settings are loaded before the dialog opens and saved after it closes. The result
    // of exec is not looked at, so the save happens however the dialog was ended.
    iso->loadSettings();
    iso->exec();
    iso->saveSettings();
}

void frmDataCD::mnuSortableLabel_Click()
{
    // A checkable item has turned its tick already.
    const bool sortable = mnuSortableLabel->isChecked();
    if (MainWindowServices *main = mainServices())
        main->state().blnSortableDate = sortable;
    const QString label = dateStamp(sortable);
    isoSettingsWindow()->txtLabel->setText(label);
    // The label field and the root of the project show the same text, so both are changed
    // together.
    setRootText(label);
}

void frmDataCD::setRootText(const QString &text)
{
    if (FolderNode *root = project.root()) {
        // Only the shown text changes. The root's key stays, because the keys of the nodes below
        // begin with it.
        root->Text = text;
        if (QTreeWidgetItem *item = treeItem(root))
            item->setText(0, text);
    }
}

void frmDataCD::ClearList()
{
    blnDirty = false;
    listFiles->clear();
    treeFolders->clear();
    // Clearing the tree deletes its items, so the map that leads to them must be emptied as well
    // before rebuildTree fills it again.
    m_treeItems.clear();
    MainWindowServices *main = mainServices();
    const QString label = dateStamp(main && main->state().blnSortableDate);
    isoSettingsWindow()->txtLabel->setText(label);
    // The name is read back from the field, so the root carries exactly what the label field
    // holds.
    project.newProject(isoSettingsWindow()->txtLabel->text());
    updateSize();
    rebuildTree();
    if (!blnDVDVideo) {
        loadFolderObjects(project.root()->Key);
        mnuChecksum->setEnabled(true);
    } else {
        // A video project opens the node at index 2 in place of the root, so that node must exist
        // by now; the checksum command is switched off for this kind.
        loadFolderObjects(project.nodeAt(2)->Key);
        mnuChecksum->setEnabled(false);
    }
    resizeAll();
}

QString frmDataCD::statusPanelText() const
{
    return m_panel1->text();
}

void frmDataCD::setStatusPanelText(const QString &text)
{
    m_panel1->setText(text);
}

// --- the window's lifetime ---------------------------------------------------------------

frmDataCD *dataCDWindow()
{
    if (!g_dataCD) {
        // The pointer is set before Form_Load runs, so a call to this function during the load
        // returns this window and does not make a second one.
        g_dataCD = new frmDataCD;
        g_dataCD->Form_Load();
    }
    return g_dataCD;
}

bool dataCDWindowLoaded()
{
    // Asks without creating, unlike dataCDWindow, which would load the window.
    return !g_dataCD.isNull();
}

void unloadDataCDWindow()
{
    // Deletes the window directly, since closing would only hide it. With no window this does
    // nothing, and the next dataCDWindow call makes a new one with a new project.
    delete g_dataCD.data();
}

} // namespace kv
