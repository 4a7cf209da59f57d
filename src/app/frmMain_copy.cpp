// Copying a CD on the fly from the reader to the writer.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "discops/discstatus.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QLineEdit>

namespace kv {

// Copies a disc straight from the reader to the writer with a single cdrdao command, composed only
// after a chain of checks. The drive selection comes first, then ReadTOC on the source, then
// discStatus on the target, and last the question to the user if mnuConfirmWrite is ticked. A
// check that fails returns at once, so nothing is written. The finished command travels to
// writeOperation in the member strPendingCommand, not as an argument.
void frmMain::copyDisc()
{
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("copyDisc"));
    if (cmbReaderDevice->currentText().isEmpty()) {
        MsgBoxOverMe(str(QStringLiteral("msgSelectReader")), vbInformation);
        if (!menuChecked(QStringLiteral("mnuDeviceSettings")))
            mnuDeviceSettings_Click();
        return;
    }
    if (cmbReaderDevice->currentIndex() == getDeviceIndex(AllDevices, cmbWriterDevice->currentText())) {
        MsgBoxOverMe(str(QStringLiteral("msgSameDevice")), vbInformation);
        showSettings(true);
        return;
    }
    autoHideSettings();
    enableControls(false, true);
    logWindow()->clearText();

    // A Cancel during the probe or the disc status ends the copy, also when
    // the probe had already seen its Leadout.
    if (!ReadTOC() || blnWriteCancelled) {
        txtStatus->setText(QStringLiteral("Copy Operation Cancelled"));
        return;
    }
    trap.step(5, [&] {
        strDiscStatus = discStatus();
        // The block count must be taken from the full status text, before the next line cuts that
        // text to its first letter. At 2352 bytes a block, 1000 blocks give 2,352,000 bytes; a
        // million would already overflow a signed 32-bit product, hence the qint64.
        sglDiscCapacity = qint64(discStatusBlocks(strDiscStatus)) * 2352;
        strDiscStatus = strDiscStatus.left(1);
    });
    // "X": the query failed or was cancelled and said so in the status line.
    if (strDiscStatus == QLatin1String("X"))
        return;
    if (blnWriteCancelled) {
        txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
        return;
    }
    // Just "E" lets the copy go on; any other letter, and an empty status too, ends here.
    if (strDiscStatus != QLatin1String("E")) {
        MsgBoxOverMe(str(QStringLiteral("msgNotBlank")), vbExclamation);
        txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
        enableControls(true, false);
        return;
    }
    if (menuChecked(QStringLiteral("mnuConfirmWrite"))) {
        const QString question =
            str(QStringLiteral("msgReader")) + QLatin1Char('\t') + cmbReaderDevice->currentText() +
            QLatin1String("\r\n") + str(QStringLiteral("msgWriter")) + QLatin1Char('\t') +
            cmbWriterDevice->currentText() + QLatin1String("\r\n\r\n") +
            replacePlaceholders(str(QStringLiteral("msgConfirmCopy")), QString::number(bytesToMB(qint64(sglTOCSize))),
                                QString::number(bytesToMB(sglDiscCapacity)));
        if (MsgBoxOverMe(question, vbOKCancel + vbInformation) == vbCancel) {
            txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
            return;
        }
    }
    const bool composed = trap.step(9, [&] {
        strPendingCommand = quote(strCdrdao) + QLatin1String(" copy --on-the-fly --fast-toc") + readDevice(true, false) +
                            ReadOptions() + writeDevice(true, true, true) + WriteOptions();
    });
    // If composing throws, strPendingCommand still holds its earlier value, so the write must not
    // start.
    if (composed)
        trap.step(10, [&] { writeOperation(); });
}

} // namespace kv
