// The main window's menus: the tree, the check items, the Write button's
// keys, the tray gestures and the status bar's double click.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "app/frmStartUp.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include "support/mainwindowtest.h"

#include "runner/DOSOutputs.h"
#include <QLineEdit>
#include <gtest/gtest.h>

using kv::frmMain;

namespace {

// Checks the main window's menus by triggering actions, sending key and mouse events and calling
// tray handlers on a window built anew for each test. What the program would ask the user is
// recorded in prompts->asked, so most tests trigger an item and then read the kind, text or
// buttons of the recorded entries. Tests that do several steps clear that list in between, because
// entries pile up otherwise. Items are looked up by object name, which makes those names part of
// what is tested. The expected menu layout is held in one table, and the disc commands run against
// a fake cdrdao or stop at the message asking for a drive.
struct MenuFixture : kvtest::MainWindowTest {

    void SetUp() override
    {
        MainWindowTest::SetUp();
        w = std::make_unique<frmMain>();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
    }
    int count(const QString &kind, const QString &text) const
    {
        int n = 0;
        for (const auto &a : prompts->asked)
            n += a.kind == kind && a.text == text;
        return n;
    }
};

// One expected menu entry: the object name of the menu it hangs in, its own object name and its
// caption. A caption of "-" stands for a separator, and checked is 0 or 1 for the starting mark of
// a check item.
struct MenuRow {
    const char *top;
    const char *name;
    const char *caption;
    int checked; // -1 no check item
    bool visible;
};

// Row order counts: rows with the same top must stand in the order the menu shows them, because
// their names are gathered into a list and compared with the menu's actions. An item added to one
// of these menus therefore needs a row at the matching place. mnuExternal is hidden but still has
// a row, since a menu's action list includes hidden actions.
const MenuRow kTree[] = {
    {"mnuFile", "mnuLoad", "Load &New Image...", -1, true},
    {"mnuFile", "mnuSep0", "-", -1, true},
    {"mnuFile", "mnuLog", "View Command &Log", 1, true},
    {"mnuFile", "mnuSep1", "-", -1, true},
    {"mnuFile", "mnuExit", "E&xit", -1, true},
    {"mnuSettings", "mnuDeviceSettings", "Device &Settings", 0, true},
    {"mnuSettings", "mnuSep2", "-", -1, true},
    {"mnuSettings", "mnuLanguages", "&Languages...", -1, true},
    {"mnuSettings", "mnuSep12", "-", -1, true},
    {"mnuSettings", "mnuConfirmWrite", "&Confirm Write", 1, true},
    {"mnuSettings", "mnuSep11", "-", -1, true},
    {"mnuSettings", "mnuMouseOver", "Mouseover &Help", 1, true},
    {"mnuSettings", "mnuOnTop", "Always on &Top", 0, true},
    {"mnuTools", "mnuDeviceInfo", "&Device Info...", -1, true},
    {"mnuTools", "mnuSep3", "-", -1, true},
    {"mnuTools", "mnuResetWriter", "&Reset Writer", -1, true},
    {"mnuTools", "mnuSep4", "-", -1, true},
    {"mnuTools", "mnuErase", "&Erase Disc...", -1, true},
    {"mnuReadCopy", "mnuReadCD", "&Read to Image", -1, true},
    {"mnuReadCopy", "mnuSep10", "-", -1, true},
    {"mnuReadCopy", "mnuCopyCD", "&Copy on the fly", -1, true},
    {"mnuReadCopy", "mnuSep14", "-", -1, true},
    {"mnuReadCopy", "mnuVerify", "&Verify Checksum", -1, true},
    {"mnuMastering", "mnuAudioCD", "&Audio CD...", -1, true},
    {"mnuMastering", "mnuDataCD", "&Data CD...", -1, true},
    {"mnuMastering", "mnuSep7", "-", -1, true},
    {"mnuMastering", "mnuDataDVD", "Da&ta DVD...", -1, true},
    {"mnuMastering", "mnuDVDVideo", "DVD &Video...", -1, true},
    {"mnuHelp", "mnuHelpContents", "&Contents...", -1, true},
    {"mnuHelp", "mnuExternal", "&List External Tools", -1, false},
    {"mnuHelp", "mnuSep4a", "-", -1, true},
    {"mnuHelp", "mnuDonate", "Make a &Donation...", -1, true},
    {"mnuHelp", "mnuSep4b", "-", -1, true},
    {"mnuHelp", "mnuAbout", "&About...", -1, true},
    {"mnuSysTray", "mnuRestore", "&Restore", -1, true},
    {"mnuSysTray", "mnuSep5", "-", -1, true},
    {"mnuSysTray", "mnuDonate2", "Make a &Donation...", -1, true},
    {"mnuSysTray", "mnuSysTrayAbout", "&About", -1, true},
    {"mnuSysTray", "mnuSep6", "-", -1, true},
    {"mnuSysTray", "mnuSysTrayExit", "E&xit", -1, true},
};

// Delivers only the release, straight to the widget and before returning, so the target needs
// neither focus nor a preceding key press, and the result can be checked on the next line.
void keyUp(QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &e);
}

} // namespace

TEST_F(MenuFixture, TreeMatchesTheTable)
{
    // The menu bar holds the six top menus in order; the tray menu is not in it.
    QStringList bar;
    for (QAction *a : w->menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, QStringList({"mnuFile", "mnuSettings", "mnuTools", "mnuReadCopy", "mnuMastering", "mnuHelp"}));
    const QStringList topCaptions = {"&File", "&Settings", "&Tools", "&Read/Copy", "&Mastering", "&Help"};
    for (int n = 0; n < bar.size(); ++n)
        EXPECT_EQ(w->menus.value(bar[n])->title(), topCaptions[n]);
    EXPECT_EQ(w->mnuSysTray->title(), QString("SysTray Menu[dis]"));

    // Collects the row names per menu while the rows are checked one by one, for the whole-list
    // comparison at the end.
    QHash<QString, QStringList> order;
    for (const MenuRow &row : kTree) {
        SCOPED_TRACE(row.name);
        order[row.top] << row.name;
        QAction *a = w->menuItem(row.name);
        // Stops the test here, because the lines below dereference the action.
        ASSERT_NE(a, nullptr);
        // A separator is drawn as a line only.
        EXPECT_EQ(a->isSeparator(), QString(row.caption) == "-");
        // The "-" exists only in the table; a separator's action must have no text at all.
        EXPECT_EQ(a->text(), a->isSeparator() ? QString() : QString(row.caption));
        EXPECT_EQ(a->isCheckable(), row.checked >= 0);
        if (row.checked >= 0) {
            EXPECT_EQ(w->menuChecked(row.name), row.checked == 1);
        }
        EXPECT_EQ(a->isVisible(), row.visible);
    }
    // The lookups by name above would miss an extra item or a wrong order. Comparing complete
    // lists catches both, and the menu name is printed because a hash gives no fixed order.
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        QStringList actual;
        for (QAction *a : w->menus.value(it.key())->actions())
            actual << a->objectName();
        EXPECT_EQ(actual, it.value()) << it.key().toStdString();
    }
    // The tray menu's default (bold) item.
    EXPECT_EQ(w->mnuSysTray->defaultAction(), w->menuItem("mnuRestore"));
}

// A checkable action flips its own mark when triggered. If a handler flipped it as well, the mark
// would end where it began, so one click must give the opposite state and a second click the first
// state again.
TEST_F(MenuFixture, CheckItemsFlipOncePerClick)
{
    // These are the five rows of kTree whose checked value is not -1; a new check item has to be
    // added in both places.
    for (const char *name : {"mnuLog", "mnuDeviceSettings", "mnuConfirmWrite", "mnuMouseOver", "mnuOnTop"}) {
        SCOPED_TRACE(name);
        const bool before = w->menuChecked(name);
        w->menuItem(name)->trigger();
        EXPECT_EQ(w->menuChecked(name), !before);
        w->menuItem(name)->trigger();
        EXPECT_EQ(w->menuChecked(name), before);
        // The mark is the plain state of the action, readable and settable by name.
        w->setMenuChecked(name, true);
        EXPECT_TRUE(w->menuItem(name)->isChecked());
    }
}

TEST_F(MenuFixture, DeviceSettingsAndStatusBarDoubleClick)
{
    w->show();
    // The rest relies on starting unchecked: the click must open the panel so that the double
    // click can close it.
    ASSERT_FALSE(w->menuChecked("mnuDeviceSettings"));
    w->menuItem("mnuDeviceSettings")->trigger();
    EXPECT_TRUE(w->menuChecked("mnuDeviceSettings"));
    // Visibility is asked relative to the main window, so the answer depends on the frame being
    // hidden or not and not on whether the main window itself is on screen.
    EXPECT_TRUE(w->frameReader->isVisibleTo(w.get()));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // The double click goes to the status bar's own widget and must act like a second click on the
    // menu item, clearing the mark and hiding the frame together.
    QApplication::sendEvent(w->sbStatusBarWidget, &dbl);
    EXPECT_FALSE(w->menuChecked("mnuDeviceSettings"));
    EXPECT_FALSE(w->frameReader->isVisibleTo(w.get()));
}

TEST_F(MenuFixture, OnlyCtrlShiftTOnWriteReadsTheToc)
{
    // The TOC read starts with its save dialog.
    const auto saveDialogs = [&] {
        int n = 0;
        for (const auto &a : prompts->asked)
            n += a.kind == "fileDialog" && a.text == "Cdrdao Image File (*.toc)|*.toc";
        return n;
    };
    // The modifiers must match exactly. Ctrl+Shift+Alt+T contains the right keys and still has to
    // be ignored, so a test for "at least Ctrl and Shift" in the handler would fail the fourth
    // case.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int expected;
    } cases[] = {
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_T, Qt::ControlModifier, 0},
        {Qt::Key_T, Qt::ShiftModifier, 0},
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0},
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const auto &c : cases) {
        // Without this the dialog from the first case would be counted again in the later ones,
        // which expect 0.
        prompts->asked.clear();
        keyUp(w->cmdWrite, c.key, c.mods);
        EXPECT_EQ(saveDialogs(), c.expected) << int(c.key) << " " << int(c.mods);
    }
    // Not while an operation runs.
    prompts->asked.clear();
    {
        // The guard marks the window as busy for as long as it lives, so the key has to be sent
        // inside these braces.
        kv::frmMain::OperationGuard busy(*w);
        keyUp(w->cmdWrite, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(saveDialogs(), 0);
}

TEST_F(MenuFixture, DiscCommandsCallTheirProcedures)
{
    QStringList called;
    // Replaces the procedure stored under this name, which shows that the menu item finds it
    // through the table. The stored function refers to the local list, so the item must not be
    // triggered after the test body ends.
    w->discOperations["mnuVerify_Click"] = [&called] { called << "mnuVerify_Click"; };
    w->menuItem("mnuVerify")->trigger();
    EXPECT_EQ(called, QStringList({"mnuVerify_Click"}));
    // Read to Image is there: without a reader it asks for one.
    prompts->asked.clear();
    w->menuItem("mnuReadCD")->trigger();
    // The size is asserted before the first entry is read; it also proves that the command stopped
    // after one message.
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].text, kv::str("msgSelectReader"));
    // Reset and Erase are there: without a writer each asks for one.
    for (const char *item : {"mnuResetWriter", "mnuErase"}) {
        // Cleared for each item, so that the size of 1 belongs to this command alone.
        prompts->asked.clear();
        w->menuItem(item)->trigger();
        ASSERT_EQ(prompts->asked.size(), 1) << item;
        EXPECT_EQ(prompts->asked[0].text, kv::str("msgSelectWriter")) << item;
    }
}

// Runs a copy that breaks off at the reader and checks that the mode set beforehand, the Write
// button and its caption are all back afterwards.
TEST_F(MenuFixture, CopyOnTheFlyRestoresTheMode)
{
    // A writer with a CD-R: the Write command hands the copy on.
    w->objDOS = new kv::DOSOutputs(w.get());
    w->strCdrdao = home.installFake("cdrdao");
    // The fake cdrdao reports a CD-R in the drive, which lets the copy get past the writer and on
    // to the reader.
    home.scenario("cdrdao", "drive-info.out", "Inserted Media: CD-R\nWrites  : CD-R CD-RW\n");
    kv::DeviceInfo writer;
    writer.DeviceID = "1,0,0";
    writer.FullName = "1,0,0: WRITER";
    writer.isWriter = "True";
    w->AllDevices.add("1", writer);
    w->cmbWriterDevice->addItem("1,0,0: WRITER");
    // Any mode other than "COPY CD" would do; it only has to be recognisable when it comes back.
    w->currentMode = "WRITE CD";
    // The copy runs up to its probe of the (empty) reader; the status it
    // then sets is noted with the mode in force. The reader list holds every
    // drive in record order.
    kv::DeviceInfo reader;
    reader.DeviceID = "2,0,0";
    w->AllDevices.add("2", reader);
    w->cmbReaderDevice->addItems({"1,0,0: WRITER", "2,0,0: READER"});
    // Index 1 is the second record, 2,0,0, so source and target are different drives.
    w->cmbReaderDevice->setCurrentIndex(1);
    QString modeDuringCopy;
    // By the time trigger() returns the mode has been put back, so it can only be seen from inside
    // the copy. The slot runs during the text change itself and copies the mode at that moment.
    QObject::connect(w->txtStatus, &QLineEdit::textChanged, w.get(), [&](const QString &t) {
        if (t == "Copy Operation Cancelled")
            modeDuringCopy = w->currentMode;
    });
    w->menuItem("mnuCopyCD")->trigger();
    EXPECT_EQ(modeDuringCopy, QString("COPY CD"));
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());
    EXPECT_EQ(w->cmdWrite->text(), w->strWriteCaption);
}

TEST_F(MenuFixture, DeviceInfoNeedsAWriter)
{
    // Puts a known text under the key, so the message can be compared with a literal instead of
    // with whatever the string table holds.
    kv::dicStrings().insert("msgSelectWriter", "Please select a Write Device.");
    w->mnuDeviceInfo_Click();
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].text, QString("Please select a Write Device."));
    // Only the information flag and no OK/Cancel flag: the message informs and gives no choice.
    EXPECT_EQ(prompts->asked[0].buttons, kv::vbInformation);
    EXPECT_EQ(prompts->asked[0].title, QString("kestrovane"));
}

TEST_F(MenuFixture, WebPagesAndHelpGoThroughTheOpener)
{
    // The path needs no real file, since the request is only recorded and compared.
    w->strHelpFilePath = "/prog/languages/kestrovane.chm";
    w->menuItem("mnuHelpContents")->trigger();
    w->menuItem("mnuDonate")->trigger();
    w->menuItem("mnuDonate2")->trigger();
    ASSERT_EQ(prompts->asked.size(), 3);
    EXPECT_EQ(prompts->asked[0].kind, QString("openExternal"));
    EXPECT_EQ(prompts->asked[0].text, w->strHelpFilePath);
    const QString donation = prompts->asked[1].text;
    // Only a part of the address is checked here; the next check makes sure that both donation
    // items, in the Help and the tray menu, lead to the same page.
    EXPECT_TRUE(donation.contains("/forums/index.php?act=")) << donation.toStdString();
    EXPECT_EQ(prompts->asked[2].text, donation);
}

TEST_F(MenuFixture, LoadNewImageAsksForAnImage)
{
    // The answer has to be queued before the click, because the dialog asks for it while trigger()
    // is still running.
    prompts->answers << QString();
    w->menuItem("mnuLoad")->trigger();
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].kind, QString("fileDialog"));
    EXPECT_TRUE(w->strFilename.isEmpty());
}

TEST_F(MenuFixture, AlwaysOnTopFollowsTheLogCheck)
{
    w->show();
    // View Command Log starts checked, so it is cleared first to show that the switch does not
    // bring up the log window on its own.
    w->setMenuChecked("mnuLog", false);
    w->menuItem("mnuOnTop")->trigger();
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w->logWindow()->isVisible());
    // Qt hides a window when its window flags change, so the main window has to be shown again
    // after the switch; this check fails if that step is lost.
    EXPECT_TRUE(w->isVisible());

    // With View Command Log checked the hidden log window shows again.
    w->setMenuChecked("mnuLog", true);
    w->menuItem("mnuOnTop")->trigger();
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->logWindow()->isVisible());
    EXPECT_FALSE(w->logWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(MenuFixture, TrayGestures)
{
    // Left button: no menu; right button: the tray menu.
    w->cSysTray1_MouseUp(1, 0);
    EXPECT_FALSE(w->mnuSysTray->isVisible());
    w->cSysTray1_MouseUp(2, 0);
    EXPECT_TRUE(w->mnuSysTray->isVisible());
    // Closes the popup so that the double clicks below start without an open menu.
    w->mnuSysTray->hide();
    // A double click with either button restores the window.
    for (int button : {1, 2}) {
        // The previous round left the window visible, so it is hidden again or the second button
        // would prove nothing.
        w->hide();
        w->cSysTray1_MouseDblClick(button, 0);
        EXPECT_TRUE(w->isVisible());
    }
    w->mnuRestore_Click(); // already visible: stays so
    EXPECT_TRUE(w->isVisible());
}

// Follows the splash window through its whole life: ignored while hidden, counting up once per
// drive while shown, and reset when hidden.
TEST_F(MenuFixture, SplashAdvancesPerDriveAndHides)
{
    kv::frmStartUp *splash = kv::splashWindow();
    // Nothing found and not shown: stays hidden.
    w->splashShow(0);
    EXPECT_FALSE(splash->isVisible());
    w->splashStatus("Scanning for devices...");
    // A status text sent while the splash is hidden must not reach its label.
    EXPECT_NE(splash->lblStatus->text(), QString("Scanning for devices..."));

    w->splashShow(2);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->prgStatus->maximum(), 2);
    EXPECT_EQ(splash->prgStatus->value(), 0);
    w->splashStatus("Configuring devices...");
    EXPECT_EQ(splash->lblStatus->text(), QString("Configuring devices..."));
    // With two drives the bar goes 1, 2 and then stays at 2: a third advance must not run past the
    // maximum.
    const int expected[] = {1, 2, 2};
    for (int v : expected) {
        w->splashAdvance();
        EXPECT_EQ(splash->prgStatus->value(), v);
    }
    w->hideSplash();
    EXPECT_FALSE(splash->isVisible());
    // Hiding also sets the bar back to 0, so the next showing does not begin with the old
    // progress.
    EXPECT_EQ(splash->prgStatus->value(), 0);
    // Hidden, it no longer advances.
    w->splashAdvance();
    EXPECT_EQ(splash->prgStatus->value(), 0);
}
