/*
 * Creates the main window's controls, menus and status bar in code and lets other code reach them
 * by member, by menu item name or through mainWindow. The constructor makes the window known
 * first, builds the controls, then the menus, and last runs the connect and register steps. Each
 * menu entry is entered in menuItems under its object name, the key by which code asks for it. The
 * log window is created at the first request and is deleted with this window. Window events are
 * passed on to the activate, resize and height refit handlers.
 */
#include "app/frmMain.h"

#include "app/frmLog.h"
#include "common/errortrap.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace kv {

namespace {
// Set by the constructor and cleared by the destructor, so mainWindow gives null outside a
// window's life and callers have to check.
frmMain *g_main = nullptr;

// Pixel geometry from twips (15 twips a pixel).
QRect tw(int left, int top, int width, int height)
{
    // The division drops the rest: tw(90, 720, 700, 255) gives 6, 48, 46, 17.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
} // namespace

frmMain *mainWindow()
{
    return g_main;
}

// --- status bar panels ---------------------------------------------------------

void StatusPanels::create(QStatusBar *bar)
{
    // Smallest widths in pixels for panels 1 to 5. Panel 1 alone has a stretch factor, so it takes
    // the width the others leave.
    static const int widths[] = {200, 180, 20, 20, 60};
    for (int n = 1; n <= 5; ++n) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("sbStatusBar_%1").arg(n));
        label->setMinimumWidth(widths[n - 1]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label, n == 1 ? 1 : 0);
        m_panels.append(label);
    }
}

QLabel *StatusPanels::panel(int index) const
{
    // Panels are numbered from 1: index 1 is m_panels[0]. For 0 or 6 the result is null, and the
    // methods below then read an empty text or false and write nothing.
    return index >= 1 && index <= m_panels.size() ? m_panels[index - 1] : nullptr;
}

QString StatusPanels::text(int index) const
{
    const QLabel *p = panel(index);
    return p ? p->text() : QString();
}

void StatusPanels::setText(int index, const QString &text)
{
    if (QLabel *p = panel(index))
        p->setText(text);
}

void StatusPanels::setToolTip(int index, const QString &tip)
{
    if (QLabel *p = panel(index))
        p->setToolTip(tip);
}

QString StatusPanels::toolTip(int index) const
{
    const QLabel *p = panel(index);
    return p ? p->toolTip() : QString();
}

void StatusPanels::setEnabled(int index, bool enabled)
{
    if (QLabel *p = panel(index))
        p->setEnabled(enabled);
}

bool StatusPanels::isEnabled(int index) const
{
    const QLabel *p = panel(index);
    return p && p->isEnabled();
}

// --- the window ------------------------------------------------------------------

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("kestrovane"));
    // Published before anything is built, so code called during construction already finds the
    // window through mainWindow and mainServices.
    g_main = this;
    setMainServices(this);
    createControls();
    createMenus();
    connectLogAndTrayMenus();
    connectDriveOptionControls();
    registerOutputParsers();
    connectDiscCommands();
    registerChecksumVerifier();
}

frmMain::~frmMain()
{
    // The log has no parent, so Qt does not delete it with this window. It goes first, while
    // mainWindow still answers; if it was never opened the pointer is null and the delete does
    // nothing.
    delete m_log;
    // Cleared just when they still point here, so a window created later keeps its place.
    if (g_main == this)
        g_main = nullptr;
    if (mainServices() == this)
        setMainServices(nullptr);
}

QString frmMain::statusText() const
{
    return txtStatus->text();
}

void frmMain::setStatusText(const QString &text)
{
    txtStatus->setText(text);
}

// Made without a parent, which leaves its deletion to the destructor. Later calls return the same
// window with its text.
frmLog *frmMain::logWindow()
{
    // The first touch loads the log window, hidden.
    if (!m_log)
        m_log = new frmLog;
    return m_log;
}

bool frmMain::hasValue1(const QCheckBox *box)
{
    // A missing box and the half-checked state both count as no.
    return box && box->checkState() == Qt::Checked;
}

QString frmMain::tagOf(const QWidget *control)
{
    return control ? control->property("Tag").toString() : QString();
}

void frmMain::setTag(QWidget *control, const QString &tag)
{
    if (control)
        control->setProperty("Tag", tag);
}

void frmMain::createControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    const QString tagged = QStringLiteral("tagged");

    auto named = [&](QWidget *w, const char *name, bool isTagged) {
        w->setObjectName(QString::fromLatin1(name));
        if (isTagged)
            setTag(w, tagged);
        return w;
    };
    // Every check box made here is tagged. Its geometry counts from the top left corner of
    // parentWidget, not of the window.
    auto check = [&](QWidget *parentWidget, const char *name, const char *caption, QRect geometry) {
        auto *c = new QCheckBox(QString::fromLatin1(caption), parentWidget);
        named(c, name, true);
        c->setGeometry(geometry);
        return c;
    };

    // The Write button and the status box with its progress bar.
    Frame5 = new QFrame(central);
    named(Frame5, "Frame5", true);
    Frame5->setGeometry(tw(120, 60, 1455, 1275));
    // The frames are drawn behind their controls rather than holding them,
    // so a disabled frame leaves the Cancel button clickable.
    cmdWrite = new QPushButton(QStringLiteral("&Write"), central);
    named(cmdWrite, "cmdWrite", true);
    cmdWrite->setGeometry(tw(180, 180, 1335, 1035));

    // Made before the status box and the progress bar: a later sibling is stacked above an earlier
    // one, so both stay in front of the frame.
    Frame8 = new QFrame(central);
    named(Frame8, "Frame8", true);
    Frame8->setGeometry(tw(1650, 60, 5955, 1275));
    txtStatus = new QLineEdit(central);
    named(txtStatus, "txtStatus", false);
    txtStatus->setReadOnly(true);
    txtStatus->setGeometry(tw(1710, 180, 5835, 495));
    // Design state: centred, in the dark 3-D shadow colour.
    txtStatus->setText(QStringLiteral("NO IMAGE LOADED"));
    txtStatus->setAlignment(Qt::AlignCenter);
    {
        // Each colour group gets its own dark shade, so the dimmed text also holds while the
        // window is inactive or the box disabled.
        QPalette palette = txtStatus->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Text, palette.color(group, QPalette::Dark));
        txtStatus->setPalette(palette);
    }
    ProgressBar1 = new QProgressBar(central);
    named(ProgressBar1, "ProgressBar1", false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(tw(1710, 780, 5835, 435));

    cmdSwitches = new QPushButton(central);
    named(cmdSwitches, "cmdSwitches", false);
    cmdSwitches->hide();

    // The settings panel, below the collapsed window's inner area.
    frameReader = new QGroupBox(QStringLiteral("Read Settings"), central);
    named(frameReader, "frameReader", false);
    // The three group boxes stand in a row, 75 twips (5 pixels) apart: 120 + 2175 = 2295, next at
    // 2370; 2370 + 3270 = 5640, next at 5715; 5715 + 1890 = 7605, which is also the right edge of
    // Frame8 (1650 + 5955). A wider box means moving its neighbours.
    frameReader->setGeometry(tw(120, 1440, 2175, 3300));
    cmbReaderDevice = new QComboBox(frameReader);
    named(cmbReaderDevice, "cmbReaderDevice", true);
    cmbReaderDevice->setGeometry(tw(90, 300, 1995, 315));
    cmbParanoia = new QComboBox(frameReader);
    named(cmbParanoia, "cmbParanoia", true);
    cmbParanoia->setGeometry(tw(90, 720, 1995, 315));
    cmbSubs = new QComboBox(frameReader);
    named(cmbSubs, "cmbSubs", true);
    cmbSubs->setGeometry(tw(90, 1140, 1995, 315));
    chkReadRaw = check(frameReader, "chkReadRaw", "Read Raw", tw(90, 1620, 1995, 255));
    chkReadCDText = check(frameReader, "chkReadCDText", "Read CD-Text", tw(90, 1920, 1995, 255));
    chkSwapAudio = check(frameReader, "chkSwapAudio", "Swap Audio", tw(90, 2220, 1995, 255));
    chkSimpleTOC = check(frameReader, "chkSimpleTOC", "Simple TOC", tw(90, 2520, 1995, 255));

    frameWriter = new QGroupBox(QStringLiteral("Write Settings"), central);
    named(frameWriter, "frameWriter", false);
    frameWriter->setGeometry(tw(2370, 1440, 3270, 3300));
    cmbWriterDevice = new QComboBox(frameWriter);
    named(cmbWriterDevice, "cmbWriterDevice", true);
    cmbWriterDevice->setGeometry(tw(90, 300, 3090, 315));
    lblSpeed = new QLabel(QStringLiteral("Speed:"), frameWriter);
    named(lblSpeed, "lblSpeed", true);
    lblSpeed->setGeometry(tw(90, 720, 700, 255));
    cmbSpeed = new QComboBox(frameWriter);
    named(cmbSpeed, "cmbSpeed", true);
    cmbSpeed->setGeometry(tw(800, 690, 2380, 315));
    lblBuffers = new QLabel(QStringLiteral("Buffers:"), frameWriter);
    named(lblBuffers, "lblBuffers", true);
    lblBuffers->setGeometry(tw(90, 1110, 700, 255));
    cmbBuffers = new QComboBox(frameWriter);
    named(cmbBuffers, "cmbBuffers", true);
    cmbBuffers->setGeometry(tw(800, 1080, 2380, 315));
    // Two columns, starting at 90 and 1770 twips: the left boxes are 1650 wide and end at 1740,
    // which leaves 2 pixels before the right ones.
    ChkWriteDriverRaw = check(frameWriter, "ChkWriteDriverRaw", "Use Raw Driver", tw(90, 1500, 1650, 255));
    chkWriteCDText = check(frameWriter, "chkWriteCDText", "Write CD-Text", tw(1770, 1500, 1440, 255));
    chkBurnProof = check(frameWriter, "chkBurnProof", "Buffer Protection", tw(90, 1800, 1650, 255));
    chkEject = check(frameWriter, "chkEject", "Eject Disc", tw(1770, 1800, 1440, 255));
    chkForce = check(frameWriter, "chkForce", "Force Execution", tw(90, 2100, 1650, 255));
    chkOverburn = check(frameWriter, "chkOverburn", "Overburn", tw(1770, 2100, 1440, 255));
    chkMultiSession = check(frameWriter, "chkMultiSession", "MultiSession", tw(90, 2400, 1650, 255));
    chkSimulate = check(frameWriter, "chkSimulate", "Simulate", tw(1770, 2400, 1440, 255));

    frameOther = new QGroupBox(QStringLiteral("Other Settings"), central);
    named(frameOther, "frameOther", false);
    frameOther->setGeometry(tw(5715, 1440, 1890, 3300));
    chkDelImage = check(frameOther, "chkDelImage", "Manage Images", tw(90, 300, 1740, 255));
    chkDelImage->hide();
    chkCheckCUE = check(frameOther, "chkCheckCUE", "Check Images", tw(90, 600, 1740, 255));
    chkUseSPTI = check(frameOther, "chkUseSPTI", "SPTI Interface", tw(90, 900, 1740, 255));
    chkAutoHide = check(frameOther, "chkAutoHide", "Autohide Settings", tw(90, 1200, 1740, 255));
    chkMinToTray = check(frameOther, "chkMinToTray", "Minimize to Tray", tw(90, 1500, 1740, 255));
    // Design-time states.
    chkCheckCUE->setChecked(true);
    // Set before the constructor's connect steps, so these first ticks reach no handler connected
    // there.
    chkUseSPTI->setChecked(true);
    chkAutoHide->setChecked(true);

    sbStatusBarWidget = new QStatusBar(this);
    sbStatusBarWidget->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBarWidget->setSizeGripEnabled(false);
    setStatusBar(sbStatusBarWidget);
    // The panels have to exist before the texts below, since setText on a missing panel does
    // nothing and reports nothing.
    sbStatusBar.create(sbStatusBarWidget);
    sbStatusBar.setText(1, QStringLiteral("NO IMAGE LOADED"));
    sbStatusBar.setText(3, QStringLiteral("R"));
    sbStatusBar.setText(4, QStringLiteral("M"));
    sbStatusBar.setEnabled(3, false);
    sbStatusBar.setEnabled(4, false);

    setMinimumSize(471, 100);
    // 515 by 141 pixels, the rest of 2120 / 15 dropped. The height is a first value: event calls
    // refitWindowHeight on Show.
    resize(7725 / 15, 2120 / 15);
}

void frmMain::createMenus()
{
    // One row per entry, in the order shown. A name has to be unique, because a second one would
    // take over the first one's place in menuItems.
    struct Item { const char *menu; const char *name; const char *caption; int checked; };
    // checked: -1 not a check item, 0 unchecked, 1 checked
    static const Item items[] = {
        {"mnuFile", "mnuLoad", "Load &New Image...", -1},
        {"mnuFile", "mnuSep0", "-", -1},
        {"mnuFile", "mnuLog", "View Command &Log", 1},
        {"mnuFile", "mnuSep1", "-", -1},
        {"mnuFile", "mnuExit", "E&xit", -1},
        {"mnuSettings", "mnuDeviceSettings", "Device &Settings", 0},
        {"mnuSettings", "mnuSep2", "-", -1},
        {"mnuSettings", "mnuLanguages", "&Languages...", -1},
        {"mnuSettings", "mnuSep12", "-", -1},
        {"mnuSettings", "mnuConfirmWrite", "&Confirm Write", 1},
        {"mnuSettings", "mnuSep11", "-", -1},
        {"mnuSettings", "mnuMouseOver", "Mouseover &Help", 1},
        {"mnuSettings", "mnuOnTop", "Always on &Top", 0},
        {"mnuTools", "mnuDeviceInfo", "&Device Info...", -1},
        {"mnuTools", "mnuSep3", "-", -1},
        {"mnuTools", "mnuResetWriter", "&Reset Writer", -1},
        {"mnuTools", "mnuSep4", "-", -1},
        {"mnuTools", "mnuErase", "&Erase Disc...", -1},
        {"mnuReadCopy", "mnuReadCD", "&Read to Image", -1},
        {"mnuReadCopy", "mnuSep10", "-", -1},
        {"mnuReadCopy", "mnuCopyCD", "&Copy on the fly", -1},
        {"mnuReadCopy", "mnuSep14", "-", -1},
        {"mnuReadCopy", "mnuVerify", "&Verify Checksum", -1},
        {"mnuMastering", "mnuAudioCD", "&Audio CD...", -1},
        {"mnuMastering", "mnuDataCD", "&Data CD...", -1},
        {"mnuMastering", "mnuSep7", "-", -1},
        {"mnuMastering", "mnuDataDVD", "Da&ta DVD...", -1},
        {"mnuMastering", "mnuDVDVideo", "DVD &Video...", -1},
        {"mnuHelp", "mnuHelpContents", "&Contents...", -1},
        {"mnuHelp", "mnuExternal", "&List External Tools", -1},
        {"mnuHelp", "mnuSep4a", "-", -1},
        {"mnuHelp", "mnuDonate", "Make a &Donation...", -1},
        {"mnuHelp", "mnuSep4b", "-", -1},
        {"mnuHelp", "mnuAbout", "&About...", -1},
        {"mnuSysTray", "mnuRestore", "&Restore", -1},
        {"mnuSysTray", "mnuSep5", "-", -1},
        {"mnuSysTray", "mnuDonate2", "Make a &Donation...", -1},
        {"mnuSysTray", "mnuSysTrayAbout", "&About", -1},
        {"mnuSysTray", "mnuSep6", "-", -1},
        {"mnuSysTray", "mnuSysTrayExit", "E&xit", -1},
    };
    struct Top { const char *name; const char *caption; };
    static const Top tops[] = {
        {"mnuFile", "&File"},       {"mnuSettings", "&Settings"}, {"mnuTools", "&Tools"},
        {"mnuReadCopy", "&Read/Copy"}, {"mnuMastering", "&Mastering"}, {"mnuHelp", "&Help"},
    };
    for (const Top &t : tops) {
        QMenu *m = menuBar()->addMenu(QString::fromLatin1(t.caption));
        m->setObjectName(QString::fromLatin1(t.name));
        // The menu's action carries the same name, so menuItems also covers the top menus, and one
        // can be hidden or disabled by name like an entry.
        m->menuAction()->setObjectName(QString::fromLatin1(t.name));
        menus.insert(m->objectName(), m);
        menuItems.insert(m->objectName(), m->menuAction());
    }
    // The tray menu never shows in the menu bar.
    mnuSysTray = new QMenu(QStringLiteral("SysTray Menu[dis]"), this);
    mnuSysTray->setObjectName(QStringLiteral("mnuSysTray"));
    mnuSysTray->menuAction()->setObjectName(QStringLiteral("mnuSysTray"));
    menus.insert(QStringLiteral("mnuSysTray"), mnuSysTray);
    menuItems.insert(QStringLiteral("mnuSysTray"), mnuSysTray->menuAction());

    for (const Item &it : items) {
        // The result is used unchecked, so a row's menu must be one of tops or mnuSysTray; another
        // name gives null here.
        QMenu *m = menus.value(QString::fromLatin1(it.menu));
        const QString caption = QString::fromLatin1(it.caption);
        // A "-" item is a separator: drawn as a line, with no text beside it.
        QAction *a = caption == QLatin1String("-") ? m->addSeparator() : m->addAction(caption);
        a->setObjectName(QString::fromLatin1(it.name));
        // mnuExit with -1 stays a plain entry, mnuOnTop with 0 can be ticked but is not, mnuLog
        // with 1 starts ticked.
        if (it.checked >= 0) {
            a->setCheckable(true);
            a->setChecked(it.checked == 1);
        }
        menuItems.insert(a->objectName(), a);
    }
    menuItem(QStringLiteral("mnuExternal"))->setVisible(false);
    mnuSysTray->setDefaultAction(menuItem(QStringLiteral("mnuRestore")));
    // Comes after the first ticks are set, so setting them runs no handler connected there.
    connectMenuHandlers();
}

bool frmMain::menuChecked(const QString &name) const
{
    const QAction *a = menuItem(name);
    return a && a->isChecked();
}

void frmMain::setMenuChecked(const QString &name, bool checked)
{
    // setChecked emits toggled but not triggered, so a handler tied to triggered does not run;
    // code that unticks an entry, as frmLog::closeEvent does, has to do the rest itself.
    if (QAction *a = menuItem(name))
        a->setChecked(checked);
}

QList<QWidget *> frmMain::allControls() const
{
    // The search is recursive and so reaches the controls in the group boxes. The menu bar and the
    // status bar belong to the window, not to the central widget, and are not in the list.
    return centralWidget()->findChildren<QWidget *>();
}

bool frmMain::event(QEvent *e)
{
    // Activation is handled before the base class and resizing after it, when the window's own
    // layout has been told the new size.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    const bool handled = QMainWindow::event(e);
    if (e->type() == QEvent::Resize)
        Form_Resize();
    // Shown, or a bar changed its height: the inner area keeps its height.
    if (e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest)
        refitWindowHeight();
    return handled;
}

void frmMain::reportStepError(const QString &module, const QString &procedure, int line, const std::exception &)
{
    // Taken from the exception being handled, so this has to be called inside a catch block.
    // Rethrown in the step, it keeps its full type, and the trap gets it under the caller's
    // module, procedure and line. Outside a catch block the pointer is null and the step does
    // nothing.
    const std::exception_ptr current = std::current_exception();
    ErrorTrap trap(module, procedure);
    trap.step(line, [&] {
        if (current)
            std::rethrow_exception(current);
    });
}

} // namespace kv
