// The disc in the writer: its status before a write, erasing it, and
// unlocking a writer.
#include "app/cSysTray.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "common/strings.h"
#include "datadisc/frmISOSettings.h"
#include "discops/discstatus.h"
#include "discops/frmEraseCD.h"
#include "drives/cdrdaocommands.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace kv {

// Queries and prepares the disc in the writer through external commands: cdrdao for the status,
// the unlocking and CD erasing, dvdrecord for DVD erasing. discStatus loops, since a disc that can
// be erased is offered to the erase dialog and then queried afresh; its text result is what
// copyDisc reads a state letter and a block count from. The methods that run a command switch
// currentMode for the run and put the caller's mode back afterwards. Erasing shares
// strPendingCommand and writeOperation with the copy, and reports a Cancel through the member
// flags cancelErase and blnWriteCancelled.
QString frmMain::discStatus()
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("discStatus"));
    // Saved outside the loop, because each pass switches to DISC INFO. Every way out has to
    // restore it.
    const QString callerMode = currentMode;
    qint32 blocks = 0;
    bool rewritable = false;
    QChar state;
    for (;;) {
        ChangeCurrentMode(QStringLiteral("DISC INFO"));
        txtStatus->setText(str(QStringLiteral("msgCheckingMedia")));
        state = QLatin1Char('C');
        logWindow()->clearText();
        // Checked before the command is built, which needs a writer. This exit returns an empty
        // string, not one of the discStatus... results.
        if (cmbWriterDevice->currentText().isEmpty()) {
            MsgBoxOverMe(str(QStringLiteral("msgSelectWriter")), vbInformation);
            ChangeCurrentMode(callerMode);
            return QString();
        }
        QString command;
        trap.step(4, [&] { command = diskInfoCommand(strCdrdao, writeDevice(true, false, false)); });
        // A failed run and a Cancel (which kills it) end alike.
        if (!commandExecute(command)) {
            txtStatus->setText(str(QStringLiteral("msgOperationCancelled")));
            ChangeCurrentMode(callerMode);
            return discStatusFailed();
        }
        const bool addNewSession = isoSettingsWindow()->chkMulti->checkState() != Qt::Unchecked;
        // callerMode is passed on because currentMode reads DISC INFO at this point. rewritable
        // carries what earlier passes found.
        const DiscStatusReport report = readDiscStatusReport(strOutputs, callerMode, addNewSession, rewritable);
        if (!report.mediumData) {
            txtStatus->setText(str(QStringLiteral("msgNoWritableMedia")));
            ChangeCurrentMode(callerMode);
            return discStatusNoMedium();
        }
        // The dialog is shown with the caller's mode in force.
        ChangeCurrentMode(callerMode);
        state = report.state;
        // A report without a block count keeps the number from an earlier pass, or 0 if there was
        // none.
        if (report.blocks)
            blocks = *report.blocks;
        // Once seen, rewritable stays true for the later passes: false, then true, then false
        // still ends as true.
        rewritable = rewritable || report.rewritable;
        if (!report.offerErase)
            break;
        showEraseCD(true);
        // An erase ran through the write operation, which left the busy
        // state: the caller goes on in its own.
        enableControls(false, true);
        // A cancelled erase ends the loop with the state of the last report. Without a cancel the
        // disc is queried again, so the caller gets its state after the erase and not the one
        // before.
        if (cancelErase)
            break;
    }
    ChangeCurrentMode(callerMode);
    return discStatusResult(state, blocks, rewritable);
}

void frmMain::mnuErase_Click()
{
    OperationGuard guard(*this);
    if (!cmbWriterDevice->currentText().isEmpty()) {
        autoHideSettings();
        showEraseCD(false);
    } else {
        MsgBoxOverMe(str(QStringLiteral("msgSelectWriter")), vbInformation);
        showSettings(true);
    }
}

// Takes the erase mode as text and hands it to the command builder for the kind of medium. The run
// itself goes through writeOperation, as a write does.
void frmMain::discErase(const QString &eraseMode)
{
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("discErase"));
    QString mediaType;
    const QString callerMode = currentMode;
    // Cleared before the run so that a Cancel left from an earlier operation is not taken for one
    // of this erase. discStatus tests cancelErase after the dialog, and copyDisc tests
    // blnWriteCancelled after discStatus.
    trap.step(1, [&] {
        cancelErase = false;
        blnWriteCancelled = false;
    });
    trap.step(2, [&] {
        // The type is the one last stored in the drive's record; the disc is not queried here.
        // Without a record the type stays empty.
        const DeviceInfo *writer = AllDevices.item(getDeviceIndex(AllDevices, cmbWriterDevice->currentText()));
        mediaType = writer ? writer->LastMediaType : QString();
    });
    trap.step(3, [&] {
        if (isDVDMediaType(mediaType)) {
            ChangeCurrentMode(QStringLiteral("WRITE DVD"));
            strPendingCommand =
                dvdEraseCommand(strdvdrecord, eraseMode, chkUseSPTI->isChecked(), cmbWriterDevice->currentText());
        } else {
            ChangeCurrentMode(QStringLiteral("ERASE CD"));
            strPendingCommand = cdEraseCommand(strCdrdao, writeDevice(true, false, true), eraseMode);
        }
    });
    trap.step(4, [&] {
        setWindowIcon(busyIcon());
        cSysTray1()->setTrayIcon(windowIcon());
    });
    trap.step(5, [&] { writeOperation(); });
    // A step of its own, so that the normal icons come back even after an error trapped in the
    // write operation.
    trap.step(6, [&] {
        setWindowIcon(normalIcon());
        cSysTray1()->setTrayIcon(windowIcon());
    });
    ChangeCurrentMode(callerMode);
}

// Sends the unlock command to the selected writer and shows the outcome in the status line. Both
// branches meet at the last line, which ends the busy state set at the start; a return added in
// between would skip it.
void frmMain::mnuResetWriter_Click()
{
    OperationGuard guard(*this);
    enableControls(false, true);
    if (cmbWriterDevice->currentText().isEmpty()) {
        MsgBoxOverMe(str(QStringLiteral("msgSelectWriter")), vbInformation);
        if (!menuChecked(QStringLiteral("mnuDeviceSettings")))
            mnuDeviceSettings_Click();
    } else {
        ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("mnuResetWriter_Click"));
        autoHideSettings();
        logWindow()->clearText();
        // Taken before the switch to RESET and restored after success and failure alike.
        const QString callerMode = currentMode;
        ChangeCurrentMode(QStringLiteral("RESET"));
        cancelErase = false;
        const QString unlocking = str(QStringLiteral("msgUnlockDrive"));
        txtStatus->setText(unlocking);
        QString command;
        trap.step(4, [&] { command = unlockCommand(strCdrdao, writeDevice(true, true, false)); });
        if (commandExecute(command)) {
            logWindow()->appendText(QStringLiteral(" Done."));
            txtStatus->setText(unlocking + QLatin1Char(' ') + str(QStringLiteral("msgDone")));
        } else {
            txtStatus->setText(unlocking + QLatin1Char(' ') + str(QStringLiteral("msgFail")));
        }
        ChangeCurrentMode(callerMode);
    }
    enableControls(true, false);
}

} // namespace kv
