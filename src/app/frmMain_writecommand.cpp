// Loading an image by a command string, and the Write command.
#include "app/frmMain.h"
#include "common/errors.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "discops/commandbat.h"
#include "discops/discstatus.h"
#include "discops/imageload.h"
#include "discops/onthefly.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

void frmMain::connectDiscCommands()
{
    connect(cmdWrite, &QPushButton::clicked, this, [this] { cmdWrite_Click(); });
}

void frmMain::parseCommand()
{
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("parseCommand"));
    // Built once because the status bar panel and the status line show the same text.
    const QString noImage = str(QStringLiteral("msgNoImageLoaded")).toUpper();
    if (i.isEmpty()) {
        // An empty command (a start without arguments) leaves a loaded
        // image and its display alone, and a start-up warning in the status
        // line (no cdrdao, no drives) stays readable.
        if (strFilename.isEmpty()) {
            sbStatusBar.setText(1, noImage);
            if (txtStatus->text().isEmpty())
                txtStatus->setText(noImage);
        }
        return;
    }
    // writeOperation keeps the Write button disabled during the run, so a command arriving then is
    // dropped and strFilename still names the image being written.
    if (!cmdWrite->isEnabled())
        return;
    ImageCommand command;
    trap.step(3, [&] {
        command = parseImageCommand(i);
        i = command.i;
    });
    trap.step(5, [&] {
        // Without a load part, strFilename stays, and the steps below examine the present image
        // afresh.
        if (command.load) {
            // A folder, or a path that names nothing, loads nothing.
            const QString path = getLongPath(command.path);
            strFilename = QFileInfo(path).isFile() ? path : QString();
        }
    });
    trap.step(6, [&] { currentFolder = strFilename.isEmpty() ? QString() : QFileInfo(strFilename).absolutePath(); });
    // Both are reset before the checks. If a check fails, the size of the previous image would
    // otherwise pass the test in step 10.
    sglImageSize = 0;
    strImageDataFile.clear();
    if (!strFilename.isEmpty()) {
        trap.step(7, [&] { checkImage(); });
        trap.step(8, [&] {
            // An ISO image is taken to have 2048-byte sectors; other images have theirs read by
            // checkTOC.
            if (strFilename.right(3).toUpper() == QLatin1String("ISO"))
                intSectorSize = 2048;
            else
                intSectorSize = checkTOC(strFilename);
        });
        trap.step(9, [&] {
            // A TOC is only a description, so its own file size says nothing about the image;
            // other types are measured by their data file.
            if (QFileInfo(strFilename).suffix().toUpper() == QLatin1String("TOC"))
                sglImageSize = imageSize(strFilename);
            else if (!strImageDataFile.isEmpty())
                sglImageSize = QFileInfo(strImageDataFile).size();
        });
    }
    trap.step(10, [&] {
        // A name alone is not enough: an image whose size stayed 0 is dropped, and name, mode and
        // display go back to the empty state together.
        if (!strFilename.isEmpty() && sglImageSize > 0) {
            sbStatusBar.setText(1, imagePanelText(strFilename));
            ChangeCurrentMode(QStringLiteral("WRITE CD"));
            txtStatus->setText(imageStatusText(strFilename, sglImageSize, intSectorSize));
        } else {
            sbStatusBar.setText(1, noImage);
            ChangeCurrentMode(QString());
            txtStatus->setText(noImage);
            strFilename.clear();
        }
    });
    if (command.write && !strFilename.isEmpty()) {
        // While enableGUI is false the write is not started, only noted in blnAutoWritePending.
        if (enableGUI)
            cmdWrite_Click();
        else
            blnAutoWritePending = true;
    }
}

// One button, two roles. With the Cancel label it ends the running tool and returns; otherwise it
// checks writer, media and disc in turn and then writes or hands over to the method for the
// current mode. The order matters, as each check uses what the previous one found.
void frmMain::cmdWrite_Click()
{
    // The label is the only sign of the role, so it has to be compared with the same translated
    // string that the button shows.
    if (cmdWrite->text() == str(QStringLiteral("msgCancel"))) {
        // The operation waiting for the tool decides what the ended run means.
        blnCancelRequested = true;
        // Both flags are set because they have different readers: CheckCRC32 looks at
        // blnCancelRequested, writeOperation at blnWriteCancelled.
        if (objDOS)
            objDOS->killInstantly();
        blnWriteCancelled = true;
        return;
    }
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("cmdWrite_Click"));
    blnWriteCancelled = false;
    QString rememberedMode = currentMode;
    QString isoImage;
    // Every return after the controls are disabled has to pass through here. It captures by
    // reference, so it uses the values at the time of the call: a mode switched to WRITE DVD goes
    // back to WRITE CD, and a temporary TOC gives way to the ISO image again.
    const auto end = [&] {
        ChangeCurrentMode(rememberedMode);
        enableControls(true, false);
        if (blnIsoAsToc) {
            strFilename = isoImage;
            blnIsoAsToc = false;
        }
    };
    // A Cancel during a preparatory run ends the command before any write.
    const auto cancelled = [&] { return endIfWriteCancelled(end); };

    if (cmbWriterDevice->currentText().isEmpty()) {
        MsgBoxOverMe(str(QStringLiteral("msgSelectWriter")), vbInformation);
        if (!menuChecked(QStringLiteral("mnuDeviceSettings")))
            mnuDeviceSettings_Click();
        end();
        return;
    }
    // With nothing to write, the button opens the image dialog. No controls are disabled yet, so
    // end is not needed.
    if (currentMode.isEmpty()) {
        openImageDialog();
        return;
    }
    rememberedMode = currentMode;
    // The second argument keeps the button usable, so the preparatory runs can be cancelled.
    enableControls(false, true);

    // Comes before the media check, which reads the writer's LastMediaType.
    trap.step(5, [&] { updateDriveInfo(getDeviceIndex(AllDevices, cmbWriterDevice->currentText()), false, true); });
    if (cancelled())
        return;

    bool accepted = true;
    trap.step(6, [&] {
        // The lookup may give no device; the check then gets an empty media type.
        const DeviceInfo *writer = AllDevices.item(getDeviceIndex(AllDevices, cmbWriterDevice->currentText()));
        bool toDVD = false;
        accepted = mediaAcceptsJob(writer ? writer->LastMediaType : QString(), currentMode, strFilename, &toDVD);
        // The new mode leads into the WRITE DVD branch below, while rememberedMode keeps the old
        // one for end.
        if (toDVD)
            ChangeCurrentMode(QStringLiteral("WRITE DVD"));
    });
    if (!accepted) {
        MsgBoxOverMe(str(QStringLiteral("msgWrongMediaType")), vbExclamation);
        end();
        return;
    }
    autoHideSettings();

    if (currentMode == QLatin1String("COPY CD")) {
        trap.step(8, [&] { copyDisc(); });
        end();
        return;
    }
    if (currentMode == QLatin1String("DATA CD") || currentMode == QLatin1String("DATA DVD")) {
        trap.step(8, [&] { writeDataCD(); });
        end();
        return;
    }
    if (currentMode == QLatin1String("WRITE DVD")) {
        enableControls(false, true);
        trap.step(8, [&] { writeDVDImage(); });
        end();
        return;
    }

    // A disc image on CD; an ISO image goes through a TOC of its own.
    bool ready = true;
    if (strFilename.right(4).toUpper() == QLatin1String(".ISO")) {
        ready = trap.step(9, [&] {
            const QString toc = platform::programPath(addAppPath + QStringLiteral("\\external\\TEMP\\tempiso.toc"));
            const QFileInfo image(strFilename);
            // The sector count comes from the file's size; -1 stands for an image that is no
            // longer there.
            const QByteArray text =
                isoAsTocText(getShortPath(strFilename), image.exists() ? imageSectors(image.size()) : -1);
            QFile file(toc);
            // A short write, as on a full disk, counts as a failure too, so cdrdao is not given
            // half a TOC.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
                throw ProgramError(errPathFileAccess);
            // Set only after the TOC is written. If writing fails, strFilename still names the ISO
            // image and end has nothing to swap back.
            blnIsoAsToc = true;
            isoImage = strFilename;
            strFilename = toc;
        });
    }
    if (!ready) {
        end();
        return;
    }

    qint16 sectorSize = 2048;
    trap.step(10, [&] {
        sectorSize = checkTOC(strFilename);
        strDiscStatus = discStatus();
        // The cast comes first so that the product is 64-bit: 1,000,000 blocks of 2352 bytes make
        // 2,352,000,000, more than a 32-bit int holds.
        sglDiscCapacity = qint64(discStatusBlocks(strDiscStatus)) * sectorSize;
        // Cut to its first letter only now, because the block count above is read from the full
        // text.
        strDiscStatus = strDiscStatus.left(1);
    });
    // "X": the query failed or was cancelled, and said so in the status line.
    if (strDiscStatus == QLatin1String("X")) {
        end();
        return;
    }
    if (cancelled())
        return;
    // "E" will do for any mode that gets this far, "A" only for an audio CD; any other answer ends
    // the command with a message.
    if (strDiscStatus != QLatin1String("E") &&
        !(strDiscStatus == QLatin1String("A") && currentMode == QLatin1String("AUDIO CD"))) {
        MsgBoxOverMe(str(QStringLiteral("msgNotBlank")), vbExclamation);
        txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
        end();
        return;
    }

    trap.step(11, [&] {
        // The temporary TOC is left out, so an ISO image keeps the size found when it was loaded.
        if (QFileInfo(strFilename).suffix().toUpper() == QLatin1String("TOC") && !blnIsoAsToc)
            sglImageSize = imageSize(strFilename);
    });
    if (cancelled())
        return;
    trap.step(11, [&] { updateMediaInfo(false, true, true); });
    if (cancelled())
        return;

    // Asked last, when both the image size and the disc capacity are known, and before anything is
    // written.
    if (menuChecked(QStringLiteral("mnuConfirmWrite"))) {
        const QString question = replacePlaceholders(str(QStringLiteral("msgConfirmWrite")),
                                                     QString::number(bytesToMB(sglImageSize)),
                                                     QString::number(bytesToMB(sglDiscCapacity)));
        if (MsgBoxOverMe(question, vbOKCancel + vbInformation) == vbCancel) {
            txtStatus->setText(str(QStringLiteral("msgWriteCancelled")));
            end();
            return;
        }
    }

    // If composing fails, strPendingCommand may still hold an earlier command, so nothing is run.
    const bool composed = trap.step(13, [&] {
        strPendingCommand = quote(strCdrdao) + QLatin1String(" write") + writeDevice(true, true, true) +
                            WriteOptions() + quote(strFilename);
    });
    bool wrote = false;
    if (composed) {
        trap.step(13, [&] {
            if (QFileInfo::exists(strDataToc))
                QFile::remove(strDataToc);
        });
        // Kept for the user to run by hand; the write runs the command itself.
        trap.step(13, [&] { writeCommandBat(strCommandBat, {shellCommand(strPendingCommand)}); });
        // cdrdao takes the image's relative file names from its working folder.
        wrote = trap.step(13, [&] { writeOperation(QFileInfo(strFilename).absolutePath()); });
    }
    // Comes before the deletion test, which therefore asks rememberedMode.
    end();
    // wrote only says that writeOperation ran through; that the disc was written is known from
    // blnOperationSuccess. The image files are deleted only if both hold, nothing was cancelled
    // and the user ticked the box.
    if (wrote && rememberedMode == QLatin1String("AUDIO CD") && blnOperationSuccess && !blnWriteCancelled &&
        chkDelImage->isChecked())
        deleteImage();
}

} // namespace kv
