// The write operation, the parsers of the write modes and the status line's
// progress in the caption and the tray.
#include "app/cSysTray.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/cdtime.h"
#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "discops/frmEraseCD.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>

namespace kv {

namespace {
const QString kCaption = QStringLiteral("kestrovane");

// The modes whose progress shows in the caption.
bool isCaptionMode(const QString &mode)
{
    // The match is exact and case-sensitive. Erasing and reading are not in the list, so their
    // progress leaves the caption alone.
    static const QStringList modes = {
        QStringLiteral("WRITE CD"), QStringLiteral("AUDIO CD"), QStringLiteral("COPY CD"),
        QStringLiteral("DATA CD"),  QStringLiteral("DATA DVD"), QStringLiteral("WRITE DVD"),
    };
    return modes.contains(mode);
}

// Second boundaries passed between two times.
qint64 secondBoundaries(const QDateTime &from, const QDateTime &to)
{
    // Whole clock seconds are compared, not elapsed time: from 10:00:00.9 to 10:00:01.1 counts as
    // 1, from 10:00:00.1 to 10:00:00.9 as 0.
    return to.toSecsSinceEpoch() - from.toSecsSinceEpoch();
}
} // namespace

void frmMain::registerOutputParsers()
{
    // These modes share one handler and with it the one writeParser, so whatever that parser keeps
    // between lines is common to them.
    for (const char *mode : {"AUDIO CD", "WRITE CD", "ERASE CD", "COPY CD", "DATA CD"})
        setModeParser(QString::fromLatin1(mode), [this](const QString &line) { return recieveWrite(line); });
    for (const char *mode : {"DATA DVD", "WRITE DVD"})
        setModeParser(QString::fromLatin1(mode), [this](const QString &line) { return recieveDVD(line); });
    // recieveDVDSize returns nothing, so the result is fixed here; the disc info parser below
    // likewise ignores the parsed hide flag.
    setModeParser(QStringLiteral("DVD_SIZE"), [this](const QString &line) {
        recieveDVDSize(line);
        return true;
    });
    setModeParser(QStringLiteral("READ TOC"), [this](const QString &line) { return recieveTOC(line); });
    setModeParser(QStringLiteral("READ CD"), [this](const QString &line) { return checkRead(line); });
    setNullOutputsHandler(QStringLiteral("READ CD"), [this] { recieveReadCD(); });
    setModeParser(QStringLiteral("DISC INFO"), [this](const QString &line) {
        applyParsedLine(parseDiscInfo(line));
        return false;
    });
    // Progress in the caption hangs on this signal: it moves when the status text changes, not
    // when the bar does.
    connect(txtStatus, &QLineEdit::textChanged, this, [this] { txtStatus_Change(); });
    setWindowIcon(normalIcon());
}

QIcon frmMain::busyIcon() const
{
    return frmEraseCD::formIcon();
}

QIcon frmMain::normalIcon() const
{
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon);
    return icon;
}

bool frmMain::showsBusyIcon() const
{
    // QIcon has no equality operator, so copies of one icon are recognised by their cache key. If
    // busyIcon built a new icon on each call, this would never be true and the flashing would
    // stick.
    return windowIcon().cacheKey() == busyIcon().cacheKey();
}

// Carries out what a parser found in one line of output. The bar must be set before the status
// text, because changing the text runs txtStatus_Change, which works out the percentage from the
// bar.
void frmMain::applyParsedLine(const ParsedLine &parsed)
{
    for (const QString &sound : parsed.sounds)
        prompt().playSound(sound);
    // This flag and the next are only ever raised here, so one good line counts for the whole run;
    // writeOperation lowers both before it starts the tool.
    if (parsed.success)
        blnOperationSuccess = true;
    if (parsed.statusSet)
        blnStatusSet = true;
    if (parsed.bar) {
        // The maximum first: the bar drops a value above its maximum.
        ProgressBar1->setMaximum(parsed.bar->maximum);
        ProgressBar1->setValue(parsed.bar->value);
    }
    if (parsed.status)
        txtStatus->setText(*parsed.status);
    if (parsed.kill && objDOS)
        objDOS->killInstantly();
}

bool frmMain::recieveWrite(const QString &strCommandPart)
{
    // Stays false if parsing throws, so a line that could not be understood is not reported as
    // hidden.
    bool hide = false;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("recieveWrite"));
    trap.step(1, [&] {
        const ParsedLine parsed = writeParser.parse(strCommandPart, ProgressBar1->value());
        applyParsedLine(parsed);
        hide = parsed.hide;
    });
    return hide;
}

bool frmMain::recieveDVD(const QString &strCommandPart)
{
    bool hide = false;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("recieveDVD"));
    trap.step(1, [&] {
        // Unlike the CD parser, this one is also told whether the log is still empty.
        const ParsedLine parsed = dvdParser.parse(strCommandPart, ProgressBar1->value(), logWindow()->isEmpty());
        applyParsedLine(parsed);
        hide = parsed.hide;
    });
    return hide;
}

void frmMain::recieveDVDSize(const QString &strCommandPart)
{
    // killInstantly ends the probe's whole process group.
    applyParsedLine(parseDVDSize(strCommandPart));
}

void frmMain::txtStatus_Change()
{
    if (!isCaptionMode(currentMode))
        return;
    const int value = ProgressBar1->value();
    const int maximum = ProgressBar1->maximum();
    // Keeps the division away from a zero maximum, and lets status texts set while the bar is at 0
    // pass without touching the caption.
    if (value <= 0 || maximum <= 0)
        return;
    // The value 5 of 100 gives 5, padded to two digits, so the caption reads "05% - kestrovane".
    const qint64 percent = qint64(roundHalfEven(double(value) / maximum * 100));
    const QString caption = QStringLiteral("%1").arg(percent, 2, 10, QLatin1Char('0')) + QLatin1String("% - ") + kCaption;
    setWindowTitle(caption);
    if (blnFlashIcon) {
        // Each status change swaps the two icons, which makes the icon blink at the pace of the
        // output.
        setWindowIcon(showsBusyIcon() ? normalIcon() : busyIcon());
        cSysTray1()->setTrayIcon(windowIcon());
    }
    cSysTray1()->setTrayTip(windowTitle());
}

// Runs strPendingCommand, which the caller must have set along with currentMode, and reports the
// outcome. Each step is trapped by itself, so a failing command still reaches the steps that
// enable the controls and reset the icons.
void frmMain::writeOperation(const QString &workingFolder)
{
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("writeOperation"));
    // Read once, so the window, the sound and the message box after the run follow the same
    // setting.
    const bool confirm = menuChecked(QStringLiteral("mnuConfirmWrite"));
    const bool erase = currentMode == QLatin1String("ERASE CD");

    trap.step(1, [&] {
        blnOperationSuccess = false;
        blnStatusSet = false;
    });
    trap.step(2, [&] { autoHideSettings(); });
    trap.step(3, [&] { logWindow()->clearText(); });
    // Must come before the status text of the next step: with the bar at 0, that text cannot put
    // an old percentage into the caption.
    trap.step(4, [&] { ProgressBar1->setValue(0); });
    trap.step(5, [&] { txtStatus->setText(str(QStringLiteral("msgInitWrite"))); });
    trap.step(6, [&] {
        setWindowIcon(busyIcon());
        cSysTray1()->setTrayIcon(windowIcon());
        cSysTray1()->setTrayTip(windowTitle());
    });
    // Everything is disabled, Write included: a running write is not cancelled.
    trap.step(7, [&] { enableControls(false, false); });
    trap.step(8, [&] { dtmOperationStart = QDateTime::currentDateTime(); });
    // The outcome comes from the parsers' flags, not from the exit code.
    trap.step(9, [&] { commandExecute(strPendingCommand, workingFolder); });
    // Back to 0 before the final status texts, which would otherwise write a percentage into the
    // caption again.
    trap.step(10, [&] { ProgressBar1->setValue(0); });
    trap.step(11, [&] { enableControls(true, false); });
    trap.step(12, [&] {
        // Brings the window back from the tray before the result box of step 17 appears.
        if (confirm)
            mnuRestore_Click();
    });
    trap.step(13, [&] {
        if (!confirm && !erase)
            prompt().playSound(QStringLiteral("SystemAsterisk"));
    });
    bool decided = false;
    // The outcome is chosen by rank: a cancel first, then a status the parsers have already set,
    // and last the success flag.
    trap.step(14, [&] {
        if (blnWriteCancelled) {
            txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
            decided = true;
        }
    });
    if (!decided) {
        trap.step(15, [&] { sbStatusBar.setText(5, cmbSpeed->currentText()); });
        trap.step(16, [&] { decided = blnStatusSet; });
    }
    if (!decided) {
        trap.step(17, [&] {
            if (blnOperationSuccess) {
                const qint64 seconds = secondBoundaries(dtmOperationStart, QDateTime::currentDateTime());
                txtStatus->setText(
                    replacePlaceholders(str(QStringLiteral("msgWriteSuccess")), formatDuration(toInt32(seconds))));
            } else {
                txtStatus->setText(str(QStringLiteral("msgErrorsLogged")));
            }
            // Reached only when neither a cancel nor a parser settled the status; an erase ends
            // without a box.
            if (confirm && !erase)
                MsgBoxOverMe(txtStatus->text(), vbInformation);
        });
    }
    // Runs for every outcome and takes the percentage and the busy icon off the window and the
    // tray.
    trap.step(18, [&] {
        setWindowTitle(kCaption);
        setWindowIcon(normalIcon());
        cSysTray1()->setTrayIcon(windowIcon());
        cSysTray1()->setTrayTip(windowTitle());
    });
}

} // namespace kv
