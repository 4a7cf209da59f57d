// The main window's load step (the program's start-up) and its activation.
#include "app/frmLog.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "common/functions.h"
#include "common/errortrap.h"
#include "common/frmErrorReport.h"
#include "common/strings.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>

namespace kv {

using platform::externalFolder;
using platform::programFolder;
using platform::programPath;

namespace {

QString revisionLetter()
{
    // Character 97 is 'a', so revision 1 gives "a" and 3 gives "c"; revision 0 gives no letter.
    return kVersionRevision ? QString(QChar(96 + kVersionRevision)) : QString();
}
} // namespace

void frmMain::Form_Load()
{
    setupLanguages();
    runStartupSteps();
}

// Runs the startup as numbered trap steps. The order matters, since later steps read what earlier
// ones set: tool paths before the scan, the scan before the saved device settings, and those
// before the drive lists are filled.
void frmMain::runStartupSteps()
{
    bool langTemplate = false;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("Form_Load"));
    // Once a close request has unloaded the window, nothing further starts.
    auto step = [&](int line, const std::function<void()> &body) {
        // Tested before every step and not just once, because a step that runs the event loop,
        // such as 42, can let a close request through midway.
        if (!m_unloaded)
            trap.step(line, body);
    };

    step(2, [&] {
        objDOS = new DOSOutputs(this);
        connect(objDOS, &DOSOutputs::ReceiveOutputs, this, &frmMain::objDOS_ReceiveOutputs);
        connect(objDOS, &DOSOutputs::nullOutputs, this, &frmMain::objDOS_nullOutputs);
    });
    // The arguments are joined and searched as one string, so the switch counts wherever it
    // appears. It is only noted here; step 37 acts on it once the strings are loaded.
    step(3, [&] { langTemplate = commandLineArguments.join(QLatin1Char(' ')).contains(QLatin1String("/langtemplate")); });
    step(4, [&] { QDir::setCurrent(programFolder()); });
    step(5, [&] {
        if (blnPrevInstance) {
            activatePrevInstance();
            blnUnloadAtStart = true;
        }
    });
    // Stands outside the steps because a return inside a step's lambda would leave only that
    // lambda and let startup go on.
    if (blnUnloadAtStart)
        return;
    step(6, [&] { blnWinNT = true; });
    // Must precede step 9, which falls back to the system language only if strLanguage is still
    // empty.
    step(7, [&] { preloadSettings(); });
    step(8, [&] { loadDefaultStrings(); });
    step(9, [&] {
        if (strLanguage.isEmpty())
            strLanguage = systemLanguageName();
    });
    step(10, [&] {
        if (!loadLanguage(true))
            strLanguage = QStringLiteral("English");
    });
    step(11, [&] { strWriteCaption = cmdWrite->text(); });
    step(12, [&] {
        const QString preRelease = preReleaseCaption();
        // With version 1.2, revision 3 and the pre-release caption "beta", the text starts
        // "kestrovane 1.2c beta". The space is added only when there is a caption.
        strVersionInfo = QStringLiteral("kestrovane %1.%2%3%4     Windows Version: %5")
                             .arg(kVersionMajor)
                             .arg(kVersionMinor)
                             .arg(revisionLetter(), preRelease.isEmpty() ? QString() : QLatin1Char(' ') + preRelease,
                                  getWindowsVersion());
        ErrorReportHooks &hooks = errorReportHooks();
        // The hooks look the window up each time they are called and test it for null, so an error
        // report can still be built when no main window exists.
        hooks.appVersion = [] {
            return appVersionText(kVersionMajor, kVersionMinor, kVersionRevision, mainWindow() ? mainWindow()->preReleaseCaption() : QString());
        };
        hooks.alwaysOnTop = [] { return mainWindow() && mainWindow()->menuChecked(QStringLiteral("mnuOnTop")); };
    });
    step(13, [&] {
        const QString named = programPath(QStringLiteral("\\languages\\") + str(QStringLiteral("strHelpFile")));
        // The empty test is needed because without a file name the path is the languages folder
        // itself, which QFileInfo::exists would accept. A named file that is missing also falls
        // back to the default help file.
        strHelpFilePath = !str(QStringLiteral("strHelpFile")).isEmpty() && QFileInfo::exists(named)
                              ? named
                              : programPath(QStringLiteral("\\languages\\kestrovane.chm"));
    });
    step(14, [&] {
        // mkpath also succeeds when the folder is already there, so this can run at every start.
        QDir().mkpath(programPath(QStringLiteral("\\external")));
        QDir().mkpath(programPath(QStringLiteral("\\external\\TEMP")));
    });
    step(15, [&] {
        // The last argument marks a tool as essential: if it is missing, a message box appears.
        // The others just leave their path empty, which later code reads as "not installed".
        strCdrdao = findExternal(QStringLiteral("\\external\\cdrdao.exe"), true);
        strMkisofs = findExternal(QStringLiteral("\\external\\mkisofs.exe"), true);
        strCygwinExternal = findExternal(QStringLiteral("\\external\\cygwin1.dll"), true);
        strToc2Cue = findExternal(QStringLiteral("\\external\\toc2cue.exe"), false);
        strLame = findExternal(QStringLiteral("\\external\\madplay.exe"), false);
        strOGG = findExternal(QStringLiteral("\\external\\oggdec.exe"), false);
        strFLAC = findExternal(QStringLiteral("\\external\\flac.exe"), false);
        strMAC = findExternal(QStringLiteral("\\external\\MAC.exe"), false);
        strMPC = findExternal(QStringLiteral("\\external\\mppdec.exe"), false);
        strAAC = findExternal(QStringLiteral("\\external\\faad.exe"), false);
        strWaveGain = findExternal(QStringLiteral("\\external\\WaveGain.exe"), false);
        strdvdrecord = findExternal(QStringLiteral("\\external\\dvdrecord.exe"), false);
    });
    step(16, [&] {
        strCommandBat = programPath(QStringLiteral("\\external\\TEMP\\command.bat"));
        strDataToc = programPath(QStringLiteral("\\external\\TEMP\\mkisofs.toc"));
    });
    step(17, [&] {
        // Replaces the path found in step 15, even with an empty one if prodvd.exe is absent. The
        // flag has to be set by now, since loadSettings does not run until step 25.
        if (blnUseProDVD)
            strdvdrecord = findExternal(QStringLiteral("\\external\\prodvd.exe"), false);
    });
    step(18, [&] {
        if (!blnWinNT)
            chkUseSPTI->setChecked(false);
    });
    step(19, [&] {
        // The chrome is measured at this fixed height before the window collapses.
        // placeAtStartupPosition centres with the same 2120.
        setWindowHeightTwips(2120);
        measureWindowChrome();
        setWindowHeightTwips(intHeightCollapsed);
    });
    step(20, [&] { placeAtStartupPosition(); });
    // Follows the placement, because the log window is docked to a main window that must already
    // be in position.
    step(21, [&] { dockLogWindow(); });
    step(22, [&] {
        // An empty path is not a file either, so a cdrdao that findExternal did not find ends in
        // the status message and no scan. Note the negation: an unchecked box passes true.
        if (QFileInfo(strCdrdao).isFile())
            scanbus(!chkUseSPTI->isChecked());
        else
            txtStatus->setText(str(QStringLiteral("msgNoCdrdao")));
    });
    step(23, [&] {
        // Without ProFontWindows the system's fixed-pitch font draws the log.
        QFont font(QStringLiteral("ProFontWindows"), 9);
        font.setFamilies({QStringLiteral("ProFontWindows"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        font.setStyleHint(QFont::Monospace);
        // Has to come before step 25, where loadSettings takes this font as its starting value and
        // may replace family and size.
        logWindow()->txtOutputs->setFont(font);
    });
    step(24, [&] {
        // Set before loadSettings, so that saved values are applied over the defaults and not the
        // other way round.
        MainState::setStartupDefaults(programFolder(), QDir::tempPath());
        const QString preRelease = preReleaseCaption();
        strVersionText = QStringLiteral("%1.%2%3%4").arg(kVersionMajor).arg(kVersionMinor).arg(revisionLetter(), preRelease);
    });
    step(25, [&] { loadSettings(); });
    step(26, [&] { fillDriveLists(); });
    step(27, [&] { enableControls(false, false); });
    step(28, [&] {
        resetDeviceOptions(QStringLiteral("Writer"), cmbWriterDevice->count() > 0);
        resetDeviceOptions(QStringLiteral("Reader"), cmbReaderDevice->count() > 0);
    });
    step(29, [&] { enableControls(true, false); });
    // Selects the first writer as a default. Step 31 must follow, or this would overwrite the
    // saved selection.
    step(30, [&] {
        if (cmbWriterDevice->count() > 0)
            cmbWriterDevice->setCurrentIndex(0);
    });
    step(31, [&] { reselectSavedDrives(); });
    step(32, [&] { logExternalTools(); });
    step(33, [&] {
        // Auto-hide wins over the menu state loadSettings restored: the mark is cleared first, so
        // showSettings below receives false.
        if (chkAutoHide->isChecked()) {
            setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
            frameReader->hide();
        }
        showSettings(menuChecked(QStringLiteral("mnuDeviceSettings")));
    });
    step(34, [&] { setupTray(); });
    step(35, [&] { enableTooltips(menuChecked(QStringLiteral("mnuMouseOver"))); });
    step(36, [&] { logWindow()->txtOutputs->moveCursor(QTextCursor::End); });
    step(37, [&] {
        if (langTemplate)
            writeLanguageTemplate();
    });
    step(38, [&] { StripDriverOptions(); });
    // From here on saveSettings really writes; until now it returned at once.
    step(39, [&] { enableGUI = true; });
    // The handlers are called directly so that they run for the current selections with enableGUI
    // already set.
    step(40, [&] {
        cmbWriterDevice_Click();
        cmbReaderDevice_Click();
    });
    step(41, [&] { hideSplash(); });
    step(42, [&] {
        // One pass can post new events, so several passes let the window settle. If it is closed
        // meanwhile, steps 43 and 44 are skipped.
        for (int n = 0; n < 4; ++n)
            QApplication::processEvents();
    });
    step(43, [&] { sendCommandLine(); });
    step(44, [&] {
        subclassForm();
        disableTextbox();
    });
}

void frmMain::Form_Activate()
{
    if (blnAutoWritePending) {
        // Cleared before the write starts, so that a further activation during the write does not
        // start a second one.
        blnAutoWritePending = false;
        cmdWrite_Click();
    }
    const bool onTop = menuChecked(QStringLiteral("mnuOnTop"));
    if (!isMinimized() && menuChecked(QStringLiteral("mnuLog")))
        placeLogOnActivate(onTop);
    // A minimised window gets neither the log placement nor the on-top change; both wait for a
    // later activation.
    if (isMinimized())
        return;
    platform::setStaysOnTopInPlace(this, onTop);
}

// Moves the window to strStartupPosition, which has the form "left|top" in units of 15 per pixel.
// Without a stored position, or with restoring switched off, it first stores a centred one there.
void frmMain::placeAtStartupPosition()
{
    const int tpp = 15;
    if (strStartupPosition.isEmpty() || !blnRestorePosition) {
        const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 800, 600);
        const int wTw = frameGeometry().width() * tpp;
        const int hTw = 2120;
        // Dividing and multiplying by 15 rounds down to whole pixels. On a 1080-pixel screen the
        // top is (16200 - 2120) / 2 = 7040, which becomes 7035, exactly 469 pixels.
        const int left = ((screen.width() * tpp - wTw) / 2) / tpp * tpp;
        const int top = ((screen.height() * tpp - hTw) / 2) / tpp * tpp;
        strStartupPosition = QStringLiteral("%1|%2").arg(left).arg(top);
    }
    const int bar = strStartupPosition.indexOf(QLatin1Char('|'));
    bool okLeft = false, okTop = false;
    // Without a bar the index is -1 and QString::left returns the whole string, so "1500" still
    // gives a left edge of 100 pixels, while okTop stays false.
    const double left = strStartupPosition.left(bar).toDouble(&okLeft);
    const double top = bar >= 0 ? strStartupPosition.mid(bar + 1).toDouble(&okTop) : 0;
    // Starts from the current position so that a half that does not parse keeps its present
    // coordinate.
    QPoint pos = this->pos();
    if (okLeft)
        pos.setX(int(left / tpp));
    if (okTop)
        pos.setY(int(top / tpp));
    move(pos);
    // Thrown only after the move, so the readable half takes effect before the error reaches the
    // trap of step 20.
    if (!okLeft || !okTop || bar < 0)
        throw ProgramError(errTypeMismatch);
}

} // namespace kv
