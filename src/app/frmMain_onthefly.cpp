// Writing a data project on the fly (mkisofs piped into cdrdao or dvdrecord)
// and an ISO image to DVD.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/errors.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "datadisc/frmISOSettings.h"
#include "discops/commandbat.h"
#include "discops/discstatus.h"
#include "discops/onthefly.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

namespace kv {

namespace {
// A partly checked box counts as ticked, and a null pointer as not ticked.
bool ticked(const QCheckBox *box)
{
    return box && box->checkState() != Qt::Unchecked;
}
} // namespace

// The free space of the DVD in the writer, from a probe that dvdrecord's
// parser stops as soon as the write would start. False when Cancel ended it.
bool frmMain::probeDVDCapacity(ErrorTrap &trap)
{
    const QString remembered = currentMode;
    ChangeCurrentMode(QStringLiteral("DVD_SIZE"));
    // A probe that fails leaves the capacity at 0 and not at the value of an earlier disc.
    sglDiscCapacity = 0;
    trap.step(3, [&] {
        const DeviceInfo *writer = AllDevices.item(getDeviceIndex(AllDevices, cmbWriterDevice->currentText()));
        if (!writer)
            throw ProgramError(errSubscript);
        commandExecute(dvdProbeCommand(strdvdrecord, blnUseProDVD, chkUseSPTI->isChecked(), writer->DeviceID));
    });
    // The block count is read from the tool's whole output, at 2048 bytes a block: 2,295,104
    // blocks give 4,700,372,992 bytes. Without a runner object an empty text is parsed.
    trap.step(3, [&] { sglDiscCapacity = dvdProbeBlocks(objDOS ? objDOS->totalOutput() : QString()) * 2048; });
    ChangeCurrentMode(remembered);
    // A failed probe without a Cancel still gives true, with whatever capacity was found.
    return !blnWriteCancelled;
}

// Returns true when the caller must leave at once. By then the status line says so and end has
// given the controls back.
bool frmMain::endIfWriteCancelled(const std::function<void()> &end)
{
    if (!blnWriteCancelled)
        return false;
    txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
    end();
    return true;
}

// Checks the disc, sizes the image with a trial run of mkisofs, asks for confirmation, then writes
// a batch file that pipes mkisofs into the writer and runs it. Every way out after the controls
// are disabled passes through end, or the main window would stay locked.
void frmMain::writeDataCD()
{
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("writeDataCD"));
    const bool dvd = currentMode == QLatin1String("DATA DVD");
    const auto end = [&] { enableControls(true, false); };
    // A Cancel during any run before the write ends the operation unwritten.
    const auto cancelled = [&] { return endIfWriteCancelled(end); };
    const auto refuse = [&](const char *key) {
        MsgBoxOverMe(str(QString::fromLatin1(key)), vbExclamation);
        txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
        end();
    };

    // Tested before any tool runs, so this combination is refused without touching the disc.
    if (dvd && chkUseSPTI->isChecked() && blnUseProDVD) {
        MsgBoxOverMe(str(QStringLiteral("msgProDVDASPI")), vbExclamation);
        end();
        return;
    }
    enableControls(false, true);
    frmISOSettings *iso = isoSettingsWindow();
    const bool addNewSession = ticked(iso->chkMulti);

    if (!dvd) {
        trap.step(3, [&] {
            strDiscStatus = discStatus();
            // The block count comes from the full answer, so this must precede the cut to its
            // first letter below. The count is widened before multiplying: 360,000 blocks give
            // 737,280,000 bytes.
            sglDiscCapacity = qint64(discStatusBlocks(strDiscStatus)) * 2048;
            strDiscStatus = strDiscStatus.left(1);
        });
        // Cancel is tested before the letter, so an interrupted query is not reported as an
        // unsuitable disc.
        if (cancelled())
            return;
        // "X": the query failed and said so in the status line.
        if (strDiscStatus == QLatin1String("X")) {
            end();
            return;
        }
        // Adding a session needs status A and a first session needs E; another letter is refused
        // in both cases.
        if (addNewSession && strDiscStatus != QLatin1String("A")) {
            refuse("msgNotAppendable");
            return;
        }
        if (!addNewSession && strDiscStatus != QLatin1String("E")) {
            refuse("msgNotBlank");
            return;
        }
    } else if (!probeDVDCapacity(trap)) {
        // The probe returns false for a Cancel alone, so this call always shows the message and
        // frees the controls.
        cancelled();
        return;
    }

    txtStatus->setText(str(QStringLiteral("msgScanningFiles")));
    trap.step(5, [&] { updateMediaInfo(false, true, true); });
    if (cancelled())
        return;

    // Stays empty for a DVD or a first session, and both mkisofs commands below receive it that
    // way.
    QString multisession;
    if (addNewSession && !dvd) {
        logWindow()->clearText();
        // The cdrdao parser reads the query's lines; what it says of a failure stays.
        blnStatusSet = false;
        // The position is parsed after a successful run only. A failed run and an answer without a
        // position thus both leave it unset and end the operation below.
        bool ran = false;
        std::optional<QString> position;
        trap.step(6, [&] {
            ran = commandExecute(msinfoCommand(strCdrdao, writeDevice(true, false, false)));
            if (ran)
                position = msinfoPosition(strOutputs);
        });
        if (cancelled())
            return;
        // Without a position mkisofs would make a first session: nothing more.
        if (!position) {
            // The general message is used only when the parser has not already put a more exact
            // one in the status line.
            if (!blnStatusSet)
                txtStatus->setText(str(QStringLiteral("msgErrorsLogged")));
            end();
            return;
        }
        const bool composed = trap.step(6, [&] {
            multisession = multisessionArguments(*position, ticked(iso->chkImport), chkUseSPTI->isChecked(),
                                                 cmbWriterDevice->currentText());
        });
        if (!composed) {
            end();
            return;
        }
    }

    const QString remembered = currentMode;
    // This mode applies to the sizing run alone. It is restored before the cancel test, so every
    // return below leaves the real mode in place.
    ChangeCurrentMode(QStringLiteral("HIDE ME"));
    trap.step(8, [&] {
        // A failure does not end the operation here: its messages go to the log window, and the
        // checks on strOutputs below decide. After a Cancel the log is left as it is.
        if (!commandExecute(printSizeCommand(strMkisofs, multisession, isoCommand)) && !blnWriteCancelled) {
            // mkisofs's own messages, for the user to read.
            QString text = objDOS ? objDOS->totalOutput() : QString();
            // A leading line break would become an empty first line in the log when the text is
            // split.
            if (text.startsWith(QLatin1String("\r\n")))
                text.remove(0, 2);
            // With no folder set, the pattern would shrink to the bare tool name and could cut it
            // out of the middle of a path.
            if (!strCygwinExternal.isEmpty())
                text.remove(strCygwinExternal + QLatin1String("/mkisofs: "), Qt::CaseInsensitive);
            logWindow()->clearText();
            for (const QString &line : text.split(QLatin1String("\r\n")))
                logWindow()->appendLine(line);
        }
    });
    ChangeCurrentMode(remembered);
    if (cancelled())
        return;
    // A source file mkisofs cannot read would be missing from the disc.
    if (std::optional<QString> unreadable = unreadableFileLine(strOutputs)) {
        if (!strCygwinExternal.isEmpty())
            unreadable->remove(strCygwinExternal + QLatin1String("/mkisofs: "), Qt::CaseInsensitive);
        txtStatus->setText(*unreadable);
        end();
        return;
    }

    const std::optional<qint64> extents = printSizeExtents(strOutputs);
    if (!extents) {
        txtStatus->setText(str(QStringLiteral("msgFileCheckFail")));
        end();
        return;
    }
    // An extent is 2048 bytes, so 150,000 extents make 307,200,000 bytes.
    const qint64 imageBytes = *extents * 2048;
    txtStatus->setText(str(QStringLiteral("msgFileCheckPass")));

    QString writerHalf;
    // Raw writing is ruled out when a session is added to a disc.
    const bool allowRaw = !addNewSession;
    const bool composed = trap.step(11, [&] {
        // The DVD writer reads from a pipe and cannot measure the image, so it is given the number
        // of extents. For a CD that number goes into the TOC file instead.
        writerHalf = dvd ? dvdWriterHalf(strdvdrecord, writeDVDCommand(allowRaw, true, blnUseProDVD), *extents)
                         : cdWriterHalf(strCdrdao, writeDevice(allowRaw, true, true), WriteOptions(), strDataToc);
    });
    if (!composed) {
        end();
        return;
    }

    if (imageBytes > 0 && menuChecked(QStringLiteral("mnuConfirmWrite"))) {
        const QString question =
            replacePlaceholders(str(QStringLiteral("msgConfirmWrite")), QString::number(bytesToMB(imageBytes)),
                                QString::number(bytesToMB(sglDiscCapacity)));
        if (MsgBoxOverMe(question, vbOKCancel + vbInformation) == vbCancel) {
            txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
            end();
            return;
        }
    }
    // The size is raised to at least 1,048,576 bytes, so a tiny image of 10 extents (20,480 bytes)
    // does not bring the maximum down to 0, which Qt shows as a busy bar.
    if (imageBytes > 0)
        trap.step(13, [&] { ProgressBar1->setMaximum(toInt32(bytesToMB(qMax<qint64>(imageBytes, 1048576)))); });

    // Both files anew; a write that cannot have them does not start.
    bool written = true;
    if (!dvd) {
        written = trap.step(14, [&] {
            // The TOC is marked for further sessions if either this project adds one or the main
            // window's own box is checked.
            const QByteArray toc = mkisofsTocText(addNewSession || chkMultiSession->isChecked(), *extents);
            QFile file(strDataToc);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(toc) != toc.size())
                throw ProgramError(errPathFileAccess);
        });
    }
    // Skipped when the TOC file failed, so the batch file is not written for a TOC that is missing
    // or incomplete.
    written = written && trap.step(15, [&] {
        writeCommandBat(strCommandBat,
                        {pipelineShellLine(pipelineMkisofsHalf(strMkisofs, multisession, isoCommand), writerHalf)});
    });
    if (!written) {
        end();
        return;
    }
    // writeOperation gets no command as an argument, so the pending command must be set before it
    // is called.
    strPendingCommand = quote(strCommandBat);
    txtStatus->setText(str(QStringLiteral("msgWaitingInit")));
    trap.step(17, [&] { writeOperation(); });
    end();
}

// Writes an existing image file, so no sizing run, TOC or batch file is needed: the sector count
// comes from the file's size and the tool is started directly.
void frmMain::writeDVDImage()
{
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("writeDVDImage"));
    const auto end = [&] { enableControls(true, false); };
    const auto cancelled = [&] { return endIfWriteCancelled(end); };

    enableControls(false, true);
    // The result can be ignored, since the test that follows reads the same cancel flag.
    probeDVDCapacity(trap);
    if (cancelled())
        return;
    trap.step(7, [&] { updateMediaInfo(false, true, true); });
    if (cancelled())
        return;

    qint64 sectors = 0;
    const bool sized = trap.step(8, [&] {
        // A folder or a missing file fails isFile, and the step then reports it and returns false,
        // which ends the operation before a command is composed.
        const QFileInfo image(strFilename);
        if (!image.isFile())
            throw ProgramError(errFileNotFound);
        sectors = imageSectors(image.size());
    });
    if (!sized) {
        end();
        return;
    }
    if (chkUseSPTI->isChecked() && blnUseProDVD) {
        MsgBoxOverMe(str(QStringLiteral("msgProDVDASPI")), vbOKCancel + vbExclamation);
        end();
        return;
    }
    // Composing can fail as well; leaving then keeps writeOperation from running a command left
    // over from an earlier write.
    const bool composed = trap.step(10, [&] {
        strPendingCommand =
            dvdImageCommand(strdvdrecord, writeDVDCommand(true, true, blnUseProDVD), sectors, strFilename);
    });
    if (!composed) {
        end();
        return;
    }
    if (menuChecked(QStringLiteral("mnuConfirmWrite"))) {
        const QString question =
            replacePlaceholders(str(QStringLiteral("msgConfirmWrite")), QString::number(bytesToMB(sglImageSize)),
                                QString::number(bytesToMB(sglDiscCapacity)));
        if (MsgBoxOverMe(question, vbOKCancel + vbInformation) == vbCancel) {
            txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
            end();
            return;
        }
    }
    txtStatus->setText(str(QStringLiteral("msgWaitingInit")));
    // The image's own folder is the tool's working folder.
    trap.step(12, [&] { writeOperation(QFileInfo(strFilename).absolutePath()); });
    end();
}

} // namespace kv
