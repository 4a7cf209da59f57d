// The main window in-process: start-up, tool output routing, busy state,
// external tools and tooltips.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/frmErrorReport.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"
#include "support/mainwindowtest.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using kv::frmMain;

namespace {

// Tool names as installFake takes them, with the upper and lower case that a case-sensitive file
// system needs. toc2cue is in here too, although the tool list checked further down must leave it
// out.
const QStringList kAllTools = {"cdrdao", "mkisofs", "toc2cue", "madplay", "oggdec", "flac",
                               "MAC",    "mppdec",  "faad",    "WaveGain", "dvdrecord"};

// The fakes are installed before the window starts, because start-up is when the tools are looked
// for. A test that needs a scenario for the drive scan must set it up before calling start().
struct MainFixture : kvtest::MainWindowTest {
    void start(const QStringList &tools, const QStringList &args = {})
    {
        for (const QString &t : tools)
            home.installFake(t);
        startWindow(args);
    }
};

} // namespace

// Both tools are absent, yet start-up must run to its end: enableGUI becomes true and the folder
// for external tools is still set. The other tools are missing as well but raise no box.
TEST_F(MainFixture, StartWithoutCdrdaoWarnsAndScansNothing)
{
    start({});
    EXPECT_EQ(w->txtStatus->text(), kv::str("msgNoCdrdao"));
    // Keeps the comparison above from passing merely because the string table has no such entry
    // and both sides are empty.
    EXPECT_FALSE(kv::str("msgNoCdrdao").isEmpty());
    // Two essential tools are missing: cdrdao's warning comes first.
    const QStringList b = boxes();
    ASSERT_EQ(b.size(), 2);
    // Each names the file looked for.
    EXPECT_EQ(b[0], home.path() + "/external/cdrdao could not be found!");
    EXPECT_EQ(b[1], home.path() + "/external/mkisofs could not be found!");
    EXPECT_TRUE(w->enableGUI);
    EXPECT_EQ(w->cmdSwitches->text(), QString("Ready for command"));
    EXPECT_TRUE(w->strCdrdao.isEmpty());
    EXPECT_EQ(w->strCygwinExternal, home.external());
}

TEST_F(MainFixture, StatusBoxStartsInItsDesignState)
{
    // A scan that finds a drive leaves the box as designed.
    home.installFake("cdrdao");
    // section() with 0 and -2 drops the last part of the path, so "/a/b/tool" becomes "/a/b" and
    // the recorded scan is found beside the script.
    QFile scan(kvtest::fakeToolScript().section('/', 0, -2) + "/cdrdao_drives/scanbus.out");
    ASSERT_TRUE(scan.open(QIODevice::ReadOnly));
    home.scenario("cdrdao", "scanbus.out", scan.readAll());
    start({"mkisofs"});
    EXPECT_EQ(w->txtStatus->text(), QString("NO IMAGE LOADED"));
    // alignment() carries vertical bits as well, so they are masked off before comparing.
    EXPECT_EQ(w->txtStatus->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QPalette p = w->txtStatus->palette();
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Dark));
}

// The position must be two numbers with one bar between them. The four texts break this in turn: a
// word for a number, one part, three parts, and two empty parts.
TEST_F(MainFixture, UnreadableStartPositionIsATypeMismatch)
{
    QStringList reports;
    // Stands in for the modal dialog, which would otherwise wait for a user. It notes the details
    // and clicks Ignore, so that start-up can go on.
    kv::errorReportHooks().runModal = [&](kv::frmErrorReport &dialog) {
        reports << dialog.txtErrorDetails->toPlainText();
        dialog.cmdIgnore->click();
    };
    for (const char *position : {"abc|300", "1500", "1500|300|7", "|"}) {
        SCOPED_TRACE(position);
        reports.clear();
        home.writeFile("kestrovane.ini", QByteArray("[User Settings]\r\nRestore Position=True\r\n"
                                                    "[Main Settings]\r\nStartup Position=") +
                                             position + "\r\n");
        start({"cdrdao", "mkisofs"});
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].startsWith("Error 13: Type mismatch")) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains("frmMain:Form_Load:20")) << reports[0].toStdString();
        // Destroys the window so that the next round starts a new one, which reads the rewritten
        // settings file.
        w.reset();
    }
    // The hook holds a reference to the local list and must not outlive this test.
    kv::errorReportHooks().runModal = nullptr;
}

// Runs a command that succeeds and one that fails, then compares the log file byte for byte. Bare
// LF, CR LF and a missing final line end in the tool output all become CR LF in the file.
TEST_F(MainFixture, CommandLogFileLayout)
{
    start({"cdrdao", "mkisofs"});
    home.scenario("cdrdao", "one.out", "first\r\nsecond\n");
    home.scenario("cdrdao", "two.out", "third");
    w->strVersionInfo = "kestrovane 1.2b     OS Version: 6.1";
    ASSERT_TRUE(w->commandExecute("\"" + w->strCdrdao + "\" one"));
    // Lines are joined with a CR LF in front of each, hence the leading one.
    EXPECT_EQ(w->strOutputs, QString("\r\nfirst\r\nsecond"));
    // The second run now ends with code 1. commandExecute returns false and strOutputs is left
    // empty, though "third" still reaches the log file.
    home.scenario("cdrdao", "two.rc", "1");
    EXPECT_FALSE(w->commandExecute("\"" + w->strCdrdao + "\" two"));
    EXPECT_TRUE(w->strOutputs.isEmpty());
    w->commandLog->flush();

    const QByteArray dashes(62, '-');
    QByteArray header = "kestrovane 1.2b     ";
    // The version text has 35 characters: 15 for the name, 5 spaces and 15 for the system. Padding
    // to 62 adds 27 spaces in front of "OS Version", which makes 32 in the gap.
    header += QByteArray(62 - 35, ' ') + "OS Version: 6.1";
    ASSERT_EQ(header.size(), 62);
    // The file is created by the first tool line, so the first command's
    // separator is not in it.
    const QByteArray expected = header + "\r\n" + dashes + "\r\n\r\n" + "first\r\nsecond\r\n" + "\r\n" + dashes +
                                "\r\n\r\n" + "third\r\n";
    EXPECT_EQ(home.readFile("external/TEMP/output.txt"), expected);
}

TEST(CommandLogHeader, LongVersionIsNotPadded)
{
    // A declaration inside a function names something in the nearest enclosing namespace. This
    // test must therefore stay outside the unnamed namespace, or the name would no longer link.
    extern QString commandLogHeaderLineForTest(const QString &);
    // 72 characters, already over 62, so the text comes back unchanged.
    const QString longText = "kestrovane 1.2b     OS Version: " + QString(40, 'x');
    EXPECT_EQ(commandLogHeaderLineForTest(longText), longText);
    const QString v46 = "kestrovane 1.2b     OS Version: 12345678901234";
    ASSERT_EQ(v46.size(), 46);
    // 62 - 46 = 16 spaces are added to the 5 already there, which gives the 21 checked below.
    const QString h = commandLogHeaderLineForTest(v46);
    EXPECT_EQ(h.size(), 62);
    EXPECT_TRUE(h.startsWith("kestrovane 1.2b" + QString(21, ' ') + "OS Version:"));
}

TEST_F(MainFixture, OutputRoutingByMode)
{
    start({"cdrdao", "mkisofs"});
    w->blnPrevInstance = false;
    kv::frmLog *log = w->logWindow();
    log->clearText();
    // The mode is set before the line is sent, because the same text can be shown in one mode and
    // dropped in another: "Initializing" passes under SCANBUS and is left out in the empty mode.
    auto feed = [&](const QString &mode, const QString &line) {
        w->ChangeCurrentMode(mode);
        w->objDOS_ReceiveOutputs(line);
    };
    feed("HIDE ME", "secret");
    EXPECT_TRUE(log->isEmpty());
    feed("SCANBUS", "Initializing...");
    feed("", "Initializing again");
    feed("RESET", "Using driver: generic-mmc");
    // This line and the next one belong to one notice from the tool; together they leave a single
    // shorter message in the log.
    feed("RESET", "That data below may not reflect the real status of the inserted medium");
    feed("", "x if a simulation run was performed before. Reload the medium in this case.");
    feed("", "");
    const QString ext = w->strCygwinExternal;
    // The tool's path and name are cut from the front of the line, and upper case in the path must
    // not prevent it. Here "10% done" remains.
    feed("", ext.toUpper() + "/mkisofs: 10% done");
    feed("", ext + "/dvdrecord: speed");
    int parsed = 0;
    // A parser that returns true keeps the line out of the log. It sees both lines, but only
    // "show" gets through.
    w->setModeParser("WRITE CD", [&](const QString &l) {
        ++parsed;
        return l == "hide";
    });
    feed("WRITE CD", "hide");
    feed("WRITE CD", "show");
    EXPECT_EQ(parsed, 2);
    EXPECT_EQ(log->text(), QString("Initializing...\r\nMedia should be reloaded if a simulation was performed "
                                   "before.\r\n\r\n10% done\r\nspeed\r\nshow"));
}

TEST_F(MainFixture, BusyStateAndWriteCaption)
{
    start({"cdrdao", "mkisofs"});
    w->enableControls(false, true);
    EXPECT_EQ(w->cmdWrite->text(), QString("&Cancel"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());
    for (const char *m : {"mnuFile", "mnuSettings", "mnuHelp", "mnuTools", "mnuMastering", "mnuReadCopy"})
        EXPECT_FALSE(w->menuItem(m)->isEnabled()) << m;
    EXPECT_FALSE(w->chkAutoHide->isEnabled());
    EXPECT_FALSE(w->cmbWriterDevice->isEnabled());
    EXPECT_FALSE(w->closeButtonEnabled());
    // A QCloseEvent starts out accepted, so finding it unaccepted proves that the busy window
    // refused it.
    QCloseEvent refused;
    QApplication::sendEvent(w.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    // Enable True with CancelEnable True never shows Cancel.
    w->enableControls(true, true);
    EXPECT_EQ(w->cmdWrite->text(), w->strWriteCaption);
    EXPECT_TRUE(w->chkAutoHide->isEnabled());
    // Without a drive the writer side keeps no tag and stays disabled.
    EXPECT_FALSE(w->chkSimulate->isEnabled());
    // Ticking the box from code works while it is disabled. The caption follows the tick, as the
    // next change back to the idle state shows.
    w->chkSimulate->setChecked(true);
    w->enableControls(false, false);
    EXPECT_FALSE(w->cmdWrite->isEnabled());
    w->enableControls(true, false);
    EXPECT_EQ(w->cmdWrite->text(), QString("&Simulate"));

    // A control whose tag was emptied stays disabled.
    w->enableControls(false, false);
    // The tag is emptied while the control is disabled, because enabling reads it to decide which
    // controls come back.
    frmMain::setTag(w->chkCheckCUE, QString());
    w->enableControls(true, false);
    EXPECT_FALSE(w->chkCheckCUE->isEnabled());
}

TEST_F(MainFixture, SettingsPanelHeights)
{
    start({"cdrdao", "mkisofs"});
    w->showSettings(true);
    // isVisibleTo() asks whether the frame would show if the main window did, so the check does
    // not depend on the window being on screen.
    EXPECT_TRUE(w->frameReader->isVisibleTo(w.get()));
    // The tolerance is one pixel, 15 twips. 4840 twips is 322.67 pixels, which no real window
    // height can match exactly.
    EXPECT_NEAR(w->innerHeightTwips(), 4840, 15);
    w->showSettings(false);
    EXPECT_FALSE(w->frameReader->isVisibleTo(w.get()));
    EXPECT_NEAR(w->innerHeightTwips(), 1395, 15);

    // With the box unticked, autoHideSettings leaves the menu item alone; ticked, it clears the
    // item.
    w->chkAutoHide->setChecked(false);
    w->setMenuChecked("mnuDeviceSettings", true);
    w->autoHideSettings();
    EXPECT_TRUE(w->menuChecked("mnuDeviceSettings"));
    w->chkAutoHide->setChecked(true);
    w->autoHideSettings();
    EXPECT_FALSE(w->menuChecked("mnuDeviceSettings"));
}

TEST_F(MainFixture, ToolListInTheCommandLog)
{
    start(kAllTools);
    home.scenario("cdrdao", "hello.out", "hi\n");
    w->commandExecute("\"" + w->strCdrdao + "\" hello"); // opens the log file
    ASSERT_NE(w->commandLog, nullptr);
    w->logExternalTools();
    w->commandLog->flush();
    const QString log = QString::fromUtf8(home.readFile("external/TEMP/output.txt"));
    const QString dashes(62, '-');
    // Tools without a description keep the space after their name in the file. The message box
    // further down ends without that space.
    const QString expected =
        "\r\n\r\n" + dashes + "\r\n\r\n  kestrovane found the following external tools:\r\n" + "\r\n  Cdrdao " +
        kv::str("extCdrdao") + "\r\n  DVDRecord " + kv::str("extDVDRecord") + "\r\n  Mkisofs " +
        kv::str("extMkisofs") + "\r\n  WaveGain " + kv::str("extWaveGain") + "\r\n  MadPlay " +
        kv::str("extMadPlay") +
        "\r\n  Ogg Decoder \r\n  FLAC Decoder \r\n  MPC Decoder \r\n  Freeware AAC Decoder \r\n  Monkey's Audio "
        "Console \r\n\r\n" +
        dashes + "\r\n";
    // Only the end is compared, since the header and the output of the hello command come before
    // the list.
    EXPECT_TRUE(log.endsWith(expected)) << log.toStdString();
    EXPECT_FALSE(log.contains("toc2cue"));

    // Drops the questions recorded so far, so that the box opened next is the only one counted.
    prompts->asked.clear();
    w->mnuExternal_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Cdrdao " + kv::str("extCdrdao") + "\r\nDVDRecord "));
    EXPECT_TRUE(boxes()[0].endsWith("\r\nMonkey's Audio Console"));
}

TEST_F(MainFixture, ProDVDWithoutItsToolLeavesNoDVDWriter)
{
    for (const QString &t : kAllTools)
        home.installFake(t);
    // Built by hand instead of through start(), because the flag must be set after construction
    // and before Form_Load looks for the tools. dvdrecord is installed, yet it must not be taken
    // as a substitute.
    w = std::make_unique<frmMain>();
    w->blnUseProDVD = true; // what the early settings would have read
    w->Form_Load();
    EXPECT_TRUE(w->strdvdrecord.isEmpty());
    prompts->asked.clear();
    w->mnuExternal_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_FALSE(boxes()[0].contains("DVDRecord"));
}

TEST_F(MainFixture, TooltipsFollowMouseoverHelp)
{
    start({"cdrdao", "mkisofs"});
    QStringList tips = w->tooltipTexts();
    ASSERT_EQ(tips.size(), 27);
    EXPECT_EQ(tips[0], kv::str("tipWriteDevice"));
    // The last tip repeats the caption of its control instead of having a string of its own.
    EXPECT_EQ(tips[26], w->chkMultiSession->text());
    w->setMenuChecked("mnuMouseOver", false);
    for (const QString &t : w->tooltipTexts())
        EXPECT_TRUE(t.isEmpty());
    // The changed string shows up once the menu item is ticked again, so ticking must read the
    // table anew and not bring back the old texts.
    kv::dicStrings().insert("tipWriteDevice", "Brenner");
    w->setMenuChecked("mnuMouseOver", true);
    tips = w->tooltipTexts();
    EXPECT_EQ(tips[0], QString("Brenner"));
    EXPECT_EQ(tips[22], kv::str("tipStatusTask"));
    // The string table is shared by the whole process; without this, later tests would find the
    // changed tip.
    kv::loadDefaultStrings();
}
