/*
 * Runs the audio CD mastering window: a list shown from an AudioProject, its buttons and context
 * menu, a status bar with a progress bar docked in it, and the decoder and WaveGain runs. The
 * constructor builds the widgets, then Form_Load() fills them from the main window's MainState,
 * which may be absent. Sizes are kept in twips beside the pixels they gave, and resizeAll() lays
 * everything out from them. Tool output arrives in objDOS2_ReceiveOutputs(), which needs
 * strCurrentTool set before a run. Form_Unload() saves the size and must run while the widgets
 * still exist.
 */
#include "audiodisc/frmAudioCD.h"

#include "mainservices/mainServices.h"
#include "audiodisc/trackSplit.h"
#include "audiodisc/twips.h"
#include "common/cdtime.h"
#include "common/msgbox.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace kv {

namespace {
// A QPointer turns null when the window is deleted by whatever path, so audioCDWindow() then
// builds a new one instead of returning a dangling pointer.
QPointer<frmAudioCD> g_audioCD;

// Marks the controls that enableControls() switches on and off.
const QString kTagged = QStringLiteral("tagged");

// The status bar: its height, and panel 1's width (panel 2 takes the rest).
constexpr int kStatusBarHeight = 270;
// In twips, like the other layout numbers here.
constexpr int kPanel1Width = 2700;
constexpr int kProgressMargin = 20;

// Null when there are no main window services; each use has to test for it.
MainState *mainState()
{
    MainWindowServices *main = mainServices();
    return main ? &main->state() : nullptr;
}

// Also false when there is no main window to ask.
bool mainMenuChecked(const char *name)
{
    MainWindowServices *main = mainServices();
    return main && main->menuChecked(QString::fromLatin1(name));
}
} // namespace

frmAudioCD::frmAudioCD(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAudioCD"));
    setWindowTitle(QStringLiteral("Audio CD Mastering"));
    // Must exist before createControls(), which makes it the list's model.
    m_project = new AudioProject(this);
    installTrackSplitTarget(this);
    createControls();
    createMenu();
    connectTrackCommands();
    connectCompileCommands();
    connectDialogCommands();
    // Needs every widget and action created above. While it runs m_loading still holds back the
    // layout that size changes would start; the resizeAll() at the end makes up for it.
    Form_Load();
    m_loading = false;
    resizeAll();
}

frmAudioCD::~frmAudioCD()
{
    // Runs while the child widgets are still there, since it reads the window size and clears the
    // bar and status text. It does nothing if unloadAudioCDWindow() has already called it.
    Form_Unload();
    // The list's filter reads this window's members: it must not see the
    // events the list sends while QWidget's destructor deletes the children.
    delete findChild<QObject *>(QStringLiteral("listFilesFilter"), Qt::FindDirectChildrenOnly);
}

void frmAudioCD::createControls()
{
    auto tag = [](QWidget *w) { w->setProperty("Tag", kTagged); };
    QFont buttonFont(QStringLiteral("Tahoma"));
    buttonFont.setPointSizeF(8.25);

    listFiles = new QTreeView(this);
    listFiles->setObjectName(QStringLiteral("listFiles"));
    tag(listFiles);
    listFiles->setRootIsDecorated(false);
    listFiles->setItemsExpandable(false);
    listFiles->setUniformRowHeights(true);
    listFiles->setSortingEnabled(false);
    listFiles->setModel(m_project);
    m_project->setRowDecoration(QVariant::fromValue(style()->standardIcon(QStyle::SP_MediaVolume)));
    listFiles->header()->setStretchLastSection(false);
    listFiles->header()->setSectionsMovable(false);
    // resizeAll() may ask for a column width of 0, which a larger minimum would refuse.
    listFiles->header()->setMinimumSectionSize(0);
    setColumnWidthTwips(AudioProject::ColTrack, 3200);
    setColumnWidthTwips(AudioProject::ColPause, 970);
    setColumnWidthTwips(AudioProject::ColLength, 970);
    setColumnWidthTwips(AudioProject::ColPosition, 0);
    // Hidden only after its width was recorded; columnWidthTwips() answers from that record while
    // the column is hidden.
    listFiles->header()->setSectionHidden(AudioProject::ColPosition, true);
    setTwipsGeometry(listFiles, QRect(120, 120, 5505, 2655));

    // Takes the member pointer by reference, so each call below fills the window's own field, and
    // tags the button for enableControls().
    auto button = [&](QPushButton *&b, const char *name, const char *caption, const QRect &twips) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(buttonFont);
        tag(b);
        setTwipsGeometry(b, twips);
    };
    button(cmdAddFiles, "cmdAddFiles", "&Add Files", QRect(5760, 120, 1095, 330));
    button(cmdAddFolder, "cmdAddFolder", "Add F&older", QRect(5760, 540, 1095, 330));
    button(cmdUp, "cmdUp", "&Up", QRect(5760, 960, 495, 330));
    button(cmdDown, "cmdDown", "&Dn", QRect(6360, 960, 495, 330));
    button(cmdFreedb, "cmdFreedb", "&Freedb...", QRect(5760, 1380, 1095, 330));

    chk2secgap = new QCheckBox(QStringLiteral("&2sec Pause"), this);
    chk2secgap->setObjectName(QStringLiteral("chk2secgap"));
    tag(chk2secgap);
    chk2secgap->setChecked(true);
    setTwipsGeometry(chk2secgap, QRect(5780, 1830, 1215, 195));

    button(cmdCompile, "cmdCompile", "&Compile", QRect(5760, 2160, 1095, 615));
    cmdCompile->setIcon(style()->standardIcon(QStyle::SP_DriveCDIcon));

    sbStatusBar = new QWidget(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    // The panels are children of the status bar, so resizeAll() places them in its coordinates,
    // not the window's.
    for (QLabel *&panel : m_panels) {
        panel = new QLabel(sbStatusBar);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    // Starts as a child of the window; Form_Load() docks it into the status bar once that has a
    // size.
    pbCopyProgress = new QProgressBar(this);
    pbCopyProgress->setObjectName(QStringLiteral("pbCopyProgress"));
    pbCopyProgress->setRange(0, 100);
    pbCopyProgress->setValue(0);
    pbCopyProgress->setTextVisible(false);

    // Connected after the default tick is set, so that tick does not overwrite the stored
    // b2secGap.
    connect(chk2secgap, &QCheckBox::toggled, this, [this] { chk2secgap_Click(); });
}

void frmAudioCD::createMenu()
{
    // A hidden top menu of the window, shown as the list's context menu.
    mnuList = new QMenu(QStringLiteral("ListFile Menu[dis]"), this);
    mnuList->setObjectName(QStringLiteral("mnuList"));
    auto item = [this](QAction *&a, const char *name, const char *caption, bool visible) {
        a = mnuList->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setVisible(visible);
    };
    auto separator = [this](bool visible) { mnuList->addSeparator()->setVisible(visible); };

    item(mnuAddFiles, "mnuAddFiles", "Add Files[dis]", false);
    item(mnuAddFolder, "mnuAddFolder", "Add Folder[dis]", false);
    item(mnuRemoveFile, "mnuRemoveFile", "&Remove Item", true);
    item(mnuClear, "mnuClear", "Clear Project", true);
    separator(true);
    item(mnuSaveTracklist, "mnuSaveTracklist", "Sa&ve to Tracklist", true);
    separator(true);
    item(mnuSplit, "mnuSplit", "&Split Current Track", true);
    separator(false);
    item(mnuTrackUp, "mnuTrackUp", "Move &Up[dis]", false);
    item(mnuTrackDown, "mnuTrackDown", "Move &Down[dis]", false);
    separator(true);
    item(mnuCDText, "mnuCDText", "Enable &CD-Text", true);
    mnuCDText->setCheckable(true);
    // Only a starting value: Form_Load() replaces it with the stored setting.
    mnuCDText->setChecked(true);
    item(mnuFilterFilename, "mnuFilterFilename", "CD-Text from &Filename", true);
    separator(true);
    item(mnuWaveGain, "mnuWaveGain", "Apply &WaveGain", true);
    mnuWaveGain->setCheckable(true);
    item(mnuPause, "mnuPause", "&All to Current Pause", true);
    separator(true);
    item(mnuTempFolder, "mnuTempFolder", "Change &Temp Folder", true);
    item(mnuAutoWrite, "mnuAutoWrite", "Automatic &Write", true);
    mnuAutoWrite->setCheckable(true);
    separator(false);
    separator(true);
    item(mnuProperties, "mnuProperties", "Track &Properties", true);

    // The item has toggled its tick by the time this runs.
    connect(mnuCDText, &QAction::triggered, this, [this] {
        // The new setting is stored first, then the labels of the rows are rebuilt with it.
        const bool on = mnuCDText->isChecked();
        if (MainState *main = mainState())
            main->blnUseCDText = on;
        refreshTrackLabels(on);
    });
    connect(mnuClear, &QAction::triggered, this, [this] { ClearProject(); });
}

void frmAudioCD::Form_Load()
{
    MainState *main = mainState();
    // 1. The saved size, never below the design size.
    resizeTwips(kDesignWidth, kDesignHeight);
    // A saved size that is not larger than the design size, zero included, is ignored.
    if (main && main->authorWidth > Width())
        setWidth(main->authorWidth);
    if (main && main->authorHeight > Height())
        setHeight(main->authorHeight);
    // 2. The smallest size.
    installMinSizeWindowProc(this);
    // 3. Icon and runner.
    if (MainWindowServices *services = mainServices())
        if (QWidget *mainWidget = services->mainWidget())
            setWindowIcon(mainWidget->windowIcon());
    // One runner serves decoders and WaveGain alike; strCurrentTool tells the handler whose lines
    // it gets. Form_Unload() deletes it.
    objDOS2 = new DOSOutputs(this);
    connect(objDOS2, &DOSOutputs::ReceiveOutputs, this, &frmAudioCD::objDOS2_ReceiveOutputs);
    // 4. The ticks.
    const bool waveGain = main && !main->strWaveGain.isEmpty();
    // Without a WaveGain program the item is unticked and disabled whatever the stored setting
    // says.
    mnuWaveGain->setChecked(main && main->blnWaveGain && waveGain);
    mnuWaveGain->setEnabled(waveGain);
    mnuCDText->setChecked(main && main->blnUseCDText);
    mnuAutoWrite->setChecked(main && main->blnAutoWriteAudio);
    // setChecked() does not emit triggered, so the handler in createMenu() has not run and the
    // labels are refreshed here.
    refreshTrackLabels(mnuCDText->isChecked());
    // If this changes the tick, chk2secgap_Click() runs and writes the same value back, which does
    // no harm to the setting.
    chk2secgap->setChecked(main && main->b2secGap);
    // 5. The patterns of the formats whose decoder is there.
    strAudioPatterns = QStringLiteral("*.wav;*.wave");
    if (main) {
        const struct {
            const QString &path;
            const char *patterns;
        } formats[] = {
            {main->strLame, ";*.mp3;*.mp2"}, {main->strOGG, ";*.ogg"},        {main->strFLAC, ";*.flac;*.fla"},
            {main->strMPC, ";*.mpc;*.mpp;*.mp+"}, {main->strAAC, ";*.aac;*.mp4"}, {main->strMAC, ";*.ape"},
        };
        // Each pattern text begins with ";" because it is appended to the WAV patterns. A format
        // is offered only if its decoder's file exists.
        for (const auto &f : formats)
            if (!f.path.isEmpty() && QFileInfo(f.path).isFile())
                strAudioPatterns += QString::fromLatin1(f.patterns);
        // 6. The decoder command lines.
        const struct {
            const char *label;
            const QString &path;
            const QString &arguments;
            QString &commandLine;
        } commands[] = {
            {"mp3", main->strLame, main->strDecodeMP3, strDecodeCmdMP3},
            {"ogg", main->strOGG, main->strDecodeOGG, strDecodeCmdOGG},
            {"flac", main->strFLAC, main->strDecodeFLAC, strDecodeCmdFLAC},
            {"ape", main->strMAC, main->strDecodeAPE, strDecodeCmdAPE},
            {"mpc", main->strMPC, main->strDecodeMPC, strDecodeCmdMPC},
            {"aac", main->strAAC, main->strDecodeAAC, strDecodeCmdAAC},
        };
        for (const auto &c : commands) {
            // A non-empty path is enough for a decoder entry; unlike for the patterns, the file is
            // not looked for.
            if (c.path.isEmpty())
                continue;
            // commandLine is a reference, so this fills a member such as strDecodeCmdMP3. The
            // entry in decoders keeps program and template apart, which lets decoderArguments()
            // split the template without touching the program path.
            c.commandLine = c.path + QLatin1Char(' ') + c.arguments;
            decoders.insert(QString::fromLatin1(c.label), DecoderCommand{c.path, c.arguments});
        }
    }
    // 7. Full-row selection, several rows at once, item tips (the model's).
    listFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    listFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listFiles->setAllColumnsShowFocus(true);
    // 8. The bar into panel 2 of the status bar.
    resizeAll();
    // Valid only after the resizeAll() before it, which gave the status bar its geometry. That
    // call skipped the progress bar, as it was not docked yet.
    const QRect bar = twipsGeometry(sbStatusBar);
    dockProgressBar(pbCopyProgress, sbStatusBar, QRect(kPanel1Width, 0, bar.width() - kPanel1Width, bar.height()),
                    kProgressMargin);
    // The bar's width with the window's growth taken out: a bar of 4200 in a window 600 wider than
    // the design gives 3600. resizeAll() adds the current growth back.
    progressWidthOffset = twipsGeometry(pbCopyProgress).width() - (Width() - kDesignWidth);
    // 9. The language, then the Compile caption it gave.
    loadWindowLanguage(this);
    strCompileCaption = cmdCompile->text();
    // 10. The column headers.
    m_project->setColumnHeaders(str(QStringLiteral("listTrack")), str(QStringLiteral("listPause")),
                                str(QStringLiteral("listLength")));
    // 11. Apply WaveGain only with WaveGain.
    mnuWaveGain->setVisible(waveGain);
}

void frmAudioCD::Form_Unload()
{
    // unloadAudioCDWindow() calls this and then deletes the window, whose destructor calls it
    // again; the flag makes the second call return at once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (MainState *main = mainState()) {
        main->authorWidth = Width();
        main->authorHeight = Height();
    }
    ClearProject();
    delete objDOS2;
    // decodeMp3() and doWaveGain() test this pointer and report failure when it is null.
    objDOS2 = nullptr;
}

// --- size ---------------------------------------------------------------------------------

int frmAudioCD::Width() const
{
    // Twips that are not a whole number of pixels would come back changed. So the twips asked for
    // are returned as long as the frame still has the pixel width they gave; after the user drags
    // the border the pixels decide. Height() works the same way.
    const int pixels = frameGeometry().width();
    return pixels == m_widthPixels ? m_widthTwips : pixels * kTwipsPerPixel;
}

int frmAudioCD::Height() const
{
    const int pixels = frameGeometry().height();
    return pixels == m_heightPixels ? m_heightTwips : pixels * kTwipsPerPixel;
}

void frmAudioCD::setWidth(int twips)
{
    resizeTwips(twips, Height());
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is done
    // here and not left to resizeEvent().
    if (!m_loading)
        resizeAll();
}

void frmAudioCD::setHeight(int twips)
{
    resizeTwips(Width(), twips);
    if (!m_loading)
        resizeAll();
}

void frmAudioCD::resizeTwips(int widthTwips, int heightTwips)
{
    // The twips sizes include the window frame, but resize() takes the size without it, so the
    // frame's share is subtracted.
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    resize(twipsToPixels(widthTwips) - frameWidth, twipsToPixels(heightTwips) - frameHeight);
    // What the size became (the smallest size may have held it).
    m_widthTwips = widthTwips;
    // What is stored is the size asked for. If the smallest size held the window larger, its
    // pixels differ from those recorded here, and Width() and Height() answer from the real frame.
    m_heightTwips = heightTwips;
    m_widthPixels = twipsToPixels(widthTwips);
    m_heightPixels = twipsToPixels(heightTwips);
    // The frame may not be known while the window is hidden; setVisible() sees this flag and sizes
    // again.
    m_sizeWithoutFrame = !isVisible();
}

void frmAudioCD::setColumnWidthTwips(int column, int twips)
{
    // Kept besides the header's pixels, both for hidden columns and to give back the exact twips.
    m_columnTwips[column] = twips;
    listFiles->header()->resizeSection(column, twipsToPixels(twips));
}

int frmAudioCD::columnWidthTwips(int column) const
{
    if (column < 0 || column >= AudioProject::ColumnCount)
        return 0;
    // The header reports size 0 for a hidden section, so the recorded width is returned.
    if (listFiles->header()->isSectionHidden(column))
        return m_columnTwips[column];
    const int pixels = listFiles->header()->sectionSize(column);
    return pixels == twipsToPixels(m_columnTwips[column]) ? m_columnTwips[column] : pixels * kTwipsPerPixel;
}

void frmAudioCD::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_loading)
        resizeAll();
}

void frmAudioCD::resizeAll()
{
    // The window never gets smaller than its design width; its height may be
    // held a little above the design height by the smallest size.
    const int dw = Width() - kDesignWidth;
    // dw and dh are the growth over the design size, and the positions moved below are design
    // value plus growth, so repeated calls do not drift. A window 600 twips wider gets a list of
    // 6105, most buttons at 6360 and cmdDown at 6960.
    const int dh = Height() - kDesignHeight;
    setTwipsGeometry(listFiles, QRect(120, 120, qMax(0, 5505 + dw), qMax(0, 2655 + dh)));
    setColumnWidthTwips(AudioProject::ColTrack, qMax(0, 3200 + dw));
    for (QPushButton *b : {cmdAddFiles, cmdAddFolder, cmdFreedb, cmdUp, cmdCompile}) {
        QRect g = twipsGeometry(b);
        g.moveLeft(5760 + dw);
        setTwipsGeometry(b, g);
    }
    QRect down = twipsGeometry(cmdDown);
    down.moveLeft(6360 + dw);
    setTwipsGeometry(cmdDown, down);
    QRect gap = twipsGeometry(chk2secgap);
    gap.moveLeft(5780 + dw);
    setTwipsGeometry(chk2secgap, gap);
    QRect compile = twipsGeometry(cmdCompile);
    compile.moveTop(2160 + dh);
    setTwipsGeometry(cmdCompile, compile);

    // The status bar along the bottom of the client area.
    const int frameWidth = (frameGeometry().width() - width()) * kTwipsPerPixel;
    // The frame is measured in whole pixels and converted, then taken off to get the client area
    // the status bar spans.
    const int frameHeight = (frameGeometry().height() - height()) * kTwipsPerPixel;
    const int clientWidth = Width() - frameWidth;
    const int clientHeight = Height() - frameHeight;
    setTwipsGeometry(sbStatusBar, QRect(0, clientHeight - kStatusBarHeight, clientWidth, kStatusBarHeight));
    setTwipsGeometry(m_panels[0], QRect(0, 0, kPanel1Width, kStatusBarHeight));
    setTwipsGeometry(m_panels[1], QRect(kPanel1Width, 0, qMax(0, clientWidth - kPanel1Width), kStatusBarHeight));
    // False until Form_Load() has docked the bar; before that progressWidthOffset has no value to
    // use.
    if (pbCopyProgress->parentWidget() == sbStatusBar) {
        // Relative to the status bar, so its left edge already lies beyond panel 1.
        QRect bar = twipsGeometry(pbCopyProgress);
        // Never past the status bar's right edge.
        bar.setWidth(qBound(0, progressWidthOffset + dw, clientWidth - bar.left() - kProgressMargin));
        setTwipsGeometry(pbCopyProgress, bar);
    }
}

// --- events -------------------------------------------------------------------------------

bool frmAudioCD::event(QEvent *event)
{
    // Handled before the base class sees the event, which is then passed on as usual.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void frmAudioCD::setVisible(bool visible)
{
    // Into or out of the topmost band before showing, so nothing is shown
    // twice.
    if (visible && !isVisible())
        applyAlwaysOnTop();
    QWidget::setVisible(visible);
    // A size set in twips while hidden was set without the frame, which is
    // known now.
    if (visible && m_sizeWithoutFrame) {
        // The twips still hold the wanted outer size, so sizing again with the frame now known
        // corrects it. If frame and client size are equal there is nothing to correct.
        m_sizeWithoutFrame = false;
        if (frameGeometry().size() != size()) {
            resizeTwips(m_widthTwips, m_heightTwips);
            resizeAll();
        }
    }
    if (visible)
        Form_Activate();
}

void frmAudioCD::Form_Activate()
{
    // The main menu's ticks are read again at each activation, so a change made there takes effect
    // here the next time this window is shown or activated.
    enableTooltips(mainMenuChecked("mnuMouseOver"));
    applyAlwaysOnTop();
}

void frmAudioCD::applyAlwaysOnTop()
{
    const bool onTop = mainMenuChecked("mnuOnTop");
    // This early return matters: Form_Activate() comes here at every activation, and changing the
    // flag hides the window.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // In place: without moving, sizing or activating the window.
    const bool wasVisible = isVisible();
    // Visibility, place and the attribute are read first, because setWindowFlag() hides the window
    // and may lose its position.
    const QRect place = geometry();
    const bool hadNoActivate = testAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setGeometry(place);
        // The base class version is called so that this window's own setVisible() does not call
        // Form_Activate() and come back here.
        QWidget::setVisible(true);
        setAttribute(Qt::WA_ShowWithoutActivating, hadNoActivate);
    }
}

void frmAudioCD::closeEvent(QCloseEvent *event)
{
    // The close box only hides the window; the project stays.
    event->ignore();
    hide();
}

// --- procedures ---------------------------------------------------------------------------

int frmAudioCD::MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title, qintptr, int Timeout)
{
    // The window handle argument is ignored: the box belongs to this window. The kv:: is needed
    // because the bare name would find this member.
    return kv::MsgBoxOverMe(this, Prompt, Buttons, Title, Timeout);
}

void frmAudioCD::enableControls(bool Enable)
{
    // Searches children at any depth. The status bar, progress bar and menu get no tag in
    // createControls(), so they are left as they are.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->property("Tag").toString() == kTagged)
            w->setEnabled(Enable);
    enableCloseButton(this, Enable);
}

void frmAudioCD::enableTooltips(bool enable)
{
    // An empty text removes the tip.
    chk2secgap->setToolTip(enable ? str(QStringLiteral("tipStandardGap")) : QString());
    pbCopyProgress->setToolTip(enable ? str(QStringLiteral("tipAudioProgress")) : QString());
}

void frmAudioCD::updateTotalTime()
{
    const double total = m_project->updateTotalTime();
    // Outside a run the bar shows how full the disc is. The maximum is set again each time because
    // a tool run changes it.
    pbCopyProgress->setMaximum(kDiscSeconds);
    // A total beyond the disc only fills the bar; the text in panel 1 still gives the full time.
    pbCopyProgress->setValue(total > kDiscSeconds ? kDiscSeconds : clng(total));
    setStatusPanelText(1, str(QStringLiteral("msgTotalTime")) + formatDuration(clng(total)));
}

void frmAudioCD::refreshTrackLabels(bool cdText)
{
    m_project->refreshTrackLabels(cdText);
}

void frmAudioCD::ClearProject()
{
    m_project->Clear();
    // Only the value is reset here; the maximum waits for the next updateTotalTime() or run.
    pbCopyProgress->setValue(0);
    setStatusPanelText(1, str(QStringLiteral("msgTotalTime")) + formatDuration(0));
}

void frmAudioCD::mnuCDText_Click()
{
    // trigger() flips the tick and then runs the connected handler, just as a click on the item
    // does.
    mnuCDText->trigger();
}

void frmAudioCD::chk2secgap_Click()
{
    if (MainState *main = mainState())
        main->b2secGap = chk2secgap->isChecked();
}

QString frmAudioCD::statusPanelText(int index) const
{
    // Panels are counted from 1 and the array from 0; any other index gives an empty text, and
    // setStatusPanelText() ignores it.
    return index >= 1 && index <= 2 ? m_panels[index - 1]->text() : QString();
}

void frmAudioCD::setStatusPanelText(int index, const QString &text)
{
    if (index >= 1 && index <= 2)
        m_panels[index - 1]->setText(text);
}

// --- decoder and WaveGain runs -----------------------------------------------------------

bool frmAudioCD::decodeMp3(const QStringList &arguments, const QString &source, const QString &destination)
{
    // Runs whichever decoder `arguments` names, not only mp3. The caller must have set
    // strCurrentTool, which selects the read size and the output rule, and made the track's row
    // current, since the status text and the mp3 rule's length come from that row.
    pbCopyProgress->setValue(0);
    setStatusPanelText(1, str(QStringLiteral("msgDecodingTrack")) + QString::number(currentRow() + 1) +
                              QStringLiteral(" / ") + QString::number(m_project->count()));
    // Without a runner the result is false and the clean-up below still takes place.
    bool ok = objDOS2 && objDOS2->ExecuteArguments(arguments, toolReadSize(strCurrentTool), 1, QString(), true,
                                                   true, true);
    pbCopyProgress->setValue(0);
    // A decoder may end with 0 and leave nothing, or only a header.
    ok = ok && wavFileHasAudio(destination);
    if (!ok && !destination.isEmpty()) {
        const QFileInfo dst(destination);
        const QFileInfo src(source);
        // Compares canonical paths, so links and relative forms of one file count as equal. Both
        // files must exist first: a missing file has an empty canonical path, and two empty paths
        // would match.
        const bool isSource = dst.exists() && src.exists() && dst.canonicalFilePath() == src.canonicalFilePath();
        // A failed run leaves no partial WAV behind, but the source itself and folders are never
        // removed.
        if (dst.isFile() && !isSource)
            QFile::remove(destination);
    }
    return ok;
}

bool frmAudioCD::doWaveGain(const QStringList &wavFiles)
{
    MainWindowServices *services = mainServices();
    pbCopyProgress->setValue(0);
    pbCopyProgress->setMaximum(m_project->count());
    // A start of 1 with a count of 0 is what the WaveGain rule expects: the track number wraps to
    // 0 after one report line per row, so the adjusting lines then count from 1.
    intWaveGainTrack = 1;
    intWaveGainCount = 0;
    setStatusPanelText(1, str(QStringLiteral("msgCalculateWaveGain")));
    // Set before the run, because the output handler picks its rule by this name while the tool is
    // still working.
    strCurrentTool = QStringLiteral("WaveGain");
    // Emptied so the log entry below holds this run's lines only.
    strWaveGainReport.clear();
    bool ok = false;
    if (services && objDOS2) {
        const MainState &main = services->state();
        ok = objDOS2->ExecuteArguments(waveGainArguments(main.strWaveGain, main.strWaveGainCommand, wavFiles),
                                       toolReadSize(strCurrentTool), 1, QString(), true, true, true);
        // Written only while the command log is open.
        const QString crlf = QStringLiteral("\r\n");
        // Written whether or not the run succeeded, with the report the output handler gathered
        // meanwhile.
        services->writeCommandLog(QString(62, QLatin1Char('-')) + crlf +
                                  QStringLiteral("WaveGain settings were applied as follows:") + crlf +
                                  strWaveGainReport + crlf);
    }
    pbCopyProgress->setValue(0);
    return ok;
}

void frmAudioCD::objDOS2_ReceiveOutputs(const QString &CommandOutputs)
{
    if (CommandOutputs.isEmpty())
        return;
    // The window's state is copied into plain structs, handled by handleToolOutput() and copied
    // back, so the rules themselves never touch a widget.
    ToolOutputContext context;
    context.rowCount = m_project->count();
    const int row = currentRow();
    if (row >= 0) {
        context.selectedRow = row + 1;
        // Read only when a row is current; otherwise selectedRow stays 0, and the mp3 rule ends
        // the line on that.
        context.selectedOrigLength = m_project->track(row).OrigLength;
    }
    ToolProgress progress;
    progress.maximum = pbCopyProgress->maximum();
    // A QProgressBar that has been reset reports a value below its minimum, which would be -1
    // here.
    progress.value = qMax(0, pbCopyProgress->value());
    progress.status = statusPanelText(1);
    progress.intWaveGainTrack = intWaveGainTrack;
    progress.intWaveGainCount = intWaveGainCount;
    progress.strWaveGainReport = strWaveGainReport;
    handleToolOutput(strCurrentTool, CommandOutputs, context, progress);
    // The maximum goes first: QProgressBar ignores a value outside its range, so the other order
    // could lose an update.
    pbCopyProgress->setMaximum(progress.maximum);
    pbCopyProgress->setValue(progress.value);
    if (progress.status != statusPanelText(1))
        setStatusPanelText(1, progress.status);
    // Stored before events are processed below, because more output may arrive there and enter
    // this handler again; it must then find the current counters and report.
    intWaveGainTrack = progress.intWaveGainTrack;
    intWaveGainCount = progress.intWaveGainCount;
    strWaveGainReport = progress.strWaveGainReport;
    // Keeps the window and its Cancel button live.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// --- the list -----------------------------------------------------------------------------

int frmAudioCD::currentRow() const
{
    // The current item is not the selection: several rows can be selected, but at most one is
    // current.
    const QModelIndex current = listFiles->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void frmAudioCD::setCurrentRow(int row)
{
    // A row outside the project, such as -1, clears the current item.
    if (row < 0 || row >= m_project->count()) {
        listFiles->setCurrentIndex(QModelIndex());
        return;
    }
    listFiles->setCurrentIndex(m_project->index(row, AudioProject::ColTrack));
}

QList<int> frmAudioCD::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : listFiles->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model does not promise list order, so the rows are sorted for the caller.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// --- the one window -----------------------------------------------------------------------

frmAudioCD *audioCDWindow()
{
    // Created at first use and without a parent, so it lives until unloadAudioCDWindow() or
    // another delete ends it.
    if (!g_audioCD)
        g_audioCD = new frmAudioCD;
    return g_audioCD;
}

bool audioCDWindowLoaded()
{
    // Asks without creating the window, unlike audioCDWindow().
    return !g_audioCD.isNull();
}

void unloadAudioCDWindow()
{
    if (frmAudioCD *w = g_audioCD.data()) {
        // Called while the object is still complete; the destructor's own call then returns at
        // once. The delete clears g_audioCD, so a later audioCDWindow() starts with a new window.
        w->Form_Unload();
        delete w;
    }
}

} // namespace kv
