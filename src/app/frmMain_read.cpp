// Reading a disc: the TOC probe, the TOC read into a file (Ctrl+Shift+T),
// Read to Image and its progress.
#include "app/cSysTray.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/cdtime.h"
#include "common/errors.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

namespace kv {

namespace {

// Media that cannot be read into an image.
bool isDVDReadMedia(const QString &type)
{
    // Built once, on the first call, and kept for later ones.
    static const QStringList types = {QStringLiteral("DVD-R"),  QStringLiteral("DVD-RW"),  QStringLiteral("DVD+R"),
                                      QStringLiteral("DVD+RW"), QStringLiteral("DVD-RAM"), QStringLiteral("DVD-ROM")};
    // The match is exact, so an empty type, as refreshReaderMedia returns when no drive is known,
    // does not count as DVD and the read goes on to its reader check.
    return types.contains(type);
}

// Deletes a file when it is there; a file that stays (read-only folder, a
// folder of that name) is an error.
void removeIfThere(const QString &path)
{
    // remove is tried only when something exists at the path, so a missing file is no error.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw ProgramError(errPermissionDenied);
}

// Whole seconds between two points counted from the epoch, so a change to or from daylight saving
// time does not alter the result.
qint32 secondsSince(const QDateTime &start)
{
    return toInt32(QDateTime::currentDateTime().toSecsSinceEpoch() - start.toSecsSinceEpoch());
}

} // namespace

// --- the TOC probe and the TOC read -----------------------------------------------------------

bool frmMain::ReadTOC()
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("ReadTOC"));
    bool found = false;
    // Zeroed first, because a size above zero afterwards is the sign that this probe found a
    // Leadout row and not an earlier one.
    sglTOCSize = 0;
    const QString infoToc = platform::programPath(addAppPath + QStringLiteral("\\external\\TEMP\\info.toc"));
    trap.step(2, [&] { removeIfThere(infoToc); });
    // The mode selects the parser to which objDOS_ReceiveOutputs gives each line, so the caller's
    // mode is noted here and put back once the tool has ended.
    const QString callerMode = currentMode;
    ChangeCurrentMode(QStringLiteral("READ TOC"));
    trap.step(4, [&] { txtStatus->setText(str(QStringLiteral("msgTocSize"))); });
    // Success is the Leadout row: the parser stops cdrdao as soon as it came.
    trap.step(5, [&] {
        commandExecute(quote(strCdrdao) + QLatin1String(" read-toc --fast-toc") + readDevice(false, false) +
                       quote(infoToc));
    });
    trap.step(6, [&] {
        if (sglTOCSize > 0) {
            // The track type is looked up in the tool's collected output. setupReadCd uses the
            // result to decide whether a cue sheet can be offered.
            blnDataTrack = objDOS && objDOS->totalOutput().contains(QLatin1String(" DATA    "));
            found = true;
        }
    });
    // The file is only a by-product of the probe; the size comes from the output lines.
    trap.step(7, [&] { removeIfThere(infoToc); });
    ChangeCurrentMode(callerMode);
    return found;
}

// Takes one output line of the TOC probe, keeps the disc size from the Leadout row and then ends
// the tool. It returns false, which as a parser's answer means the line still shows in the log.
bool frmMain::recieveTOC(const QString &strCommandPart)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("recieveTOC"));
    trap.step(1, [&] {
        if (strCommandPart.contains(QLatin1String("WARNING: Unit not ready, still trying..."))) {
            prompt().playSound(QStringLiteral("DeviceFail"));
            txtStatus->setText(str(QStringLiteral("msgDriveNotReady")));
        }
    });
    trap.step(5, [&] {
        if (const std::optional<double> sectors = leadoutSectors(strCommandPart)) {
            sglTOCSectors = *sectors;
            // 2352 is the number of bytes in a raw CD sector. A disc of 333000 sectors, 74 minutes
            // at 75 sectors a second, gives 783216000 bytes.
            sglTOCSize = *sectors * 2352;
        }
    });
    // Runs after the size is stored, since ReadTOC judges by that size and not by how the tool
    // ended.
    trap.step(6, [&] {
        if (sglTOCSize > 0 && objDOS)
            objDOS->killInstantly();
    });
    return false;
}

// Unlike ReadTOC, this lets cdrdao finish, because the TOC file itself is wanted, and so the
// tool's own result decides. An existing file is removed first, as cdrdao refuses to write over
// one.
bool frmMain::ReadTOCFull(const QString &FileName)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("ReadTOCFull"));
    bool ok = false;
    sglTOCSize = 0;
    trap.step(2, [&] { removeIfThere(FileName); });
    const QString callerMode = currentMode;
    // No parser: the read runs to its end and every line shows.
    ChangeCurrentMode(QString());
    trap.step(4, [&] { txtStatus->setText(str(QStringLiteral("msgTocSize"))); });
    trap.step(5, [&] {
        ok = commandExecute(quote(strCdrdao) + QLatin1String(" read-toc --fast-toc ") + readDevice(false, false) +
                            ReadOptions() + quote(FileName));
    });
    ChangeCurrentMode(callerMode);
    return ok;
}

void frmMain::readTOCToFile()
{
    // Not while another operation runs: the runner runs one tool at a time.
    if (operationRunning())
        return;
    // Taken after the check above and held to the end of the method, so each later return gives it
    // up by itself.
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("readTOCToFile"));
    enableControls(false, true);
    // Each way out from here on has to call this, or the controls would stay disabled.
    const auto leave = [&] { enableControls(true, false); };
    QString mediaType;
    trap.step(2, [&] { mediaType = refreshReaderMedia(); });
    if (isDVDReadMedia(mediaType)) {
        MsgBoxOverMe(str(QStringLiteral("msgNoDVDRead")), vbExclamation);
        leave();
        return;
    }
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.filter = QStringLiteral("Cdrdao Image File (*.toc)|*.toc");
    r.initialFolder = currentReadFolder;
    // The user agrees to replace an existing file in the dialog, so ReadTOCFull can delete it
    // without asking again.
    r.overwritePrompt = true;
    r.parent = this;
    const QString chosen = prompt().fileDialog(r);
    // A file dialog can move the working folder, so it is set back to the program's folder whether
    // or not a file was chosen.
    QDir::setCurrent(platform::programFolder());
    if (chosen.isEmpty()) {
        leave();
        return;
    }
    dtmOperationStart = QDateTime::currentDateTime();
    logWindow()->clearText();
    if (cmbReaderDevice->currentText().isEmpty()) {
        MsgBoxOverMe(str(QStringLiteral("msgSelectReader")), vbInformation);
        // Opens the device settings for choosing a reader, but only when they are not open yet,
        // since the click would otherwise act on an open panel.
        if (!menuChecked(QStringLiteral("mnuDeviceSettings")))
            mnuDeviceSettings_Click();
        leave();
        return;
    }
    autoHideSettings();
    trap.step(9, [&] {
        if (ReadTOCFull(chosen)) {
            txtStatus->setText(str(QStringLiteral("msgReadComplete")) + QLatin1Char(' ') +
                               formatDuration(secondsSince(dtmOperationStart)));
            // The duration is put into the status text first, so the time spent here does not
            // count as reading time.
            updateMediaInfo(false, true, false);
        } else {
            txtStatus->setText(str(QStringLiteral("msgReadCancelled")));
        }
    });
    leave();
}

QString frmMain::refreshReaderMedia()
{
    // With no drive known, there is nothing to refresh; the reader check of
    // the read then says so.
    if (AllDevices.isEmpty())
        return QString();
    const qint16 reader = getDeviceIndex(AllDevices, cmbReaderDevice->currentText());
    // LastMediaType is read from the drive's record, so the record has to be brought up to date
    // first, or the type of an earlier disc could be returned.
    updateDriveInfo(reader, false, true);
    return AllDevices.at(reader).LastMediaType;
}

// --- Read to Image ------------------------------------------------------------------------------

void frmMain::mnuReadCD_Click()
{
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("mnuReadCD_Click"));
    enableControls(false, true);
    QString mediaType;
    trap.step(2, [&] { mediaType = refreshReaderMedia(); });
    // Checked before setupReadCd, so a DVD brings up neither the TOC probe nor the file dialog.
    if (isDVDReadMedia(mediaType)) {
        MsgBoxOverMe(str(QStringLiteral("msgNoDVDRead")), vbExclamation);
    } else {
        trap.step(4, [&] { setupReadCd(); });
        // Follows a cancelled read as well, because setupReadCd returns normally in both cases.
        trap.step(4, [&] { updateMediaInfo(false, true, false); });
    }
    enableControls(true, false);
}

// Leads through the whole read: reader check, TOC probe, confirmation, file name, the read itself,
// a conversion to a cue sheet where chosen, and finally the offer to load the image or to delete
// what an incomplete read left.
void frmMain::setupReadCd()
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("setupReadCd"));
    logWindow()->clearText();
    enableControls(false, true);
    // Used for the ways out before the read starts. The mode has not been changed by then, so only
    // the status text and the controls need attention.
    const auto cancelled = [&] {
        txtStatus->setText(str(QStringLiteral("msgReadCancelled")));
        enableControls(true, false);
    };
    if (cmbReaderDevice->currentText().isEmpty()) {
        MsgBoxOverMe(str(QStringLiteral("msgSelectReader")), vbInformation);
        if (!menuChecked(QStringLiteral("mnuDeviceSettings")))
            mnuDeviceSettings_Click();
        cancelled();
        return;
    }
    autoHideSettings();
    // Besides the answer, the probe leaves values used further on: sglTOCSize for the question
    // below, blnDataTrack for the file types, and sglTOCSectors for the progress display.
    if (!ReadTOC()) {
        cancelled();
        return;
    }
    const QString question = cmbReaderDevice->currentText() + QLatin1String("\r\n\r\n") +
                             replacePlaceholders(str(QStringLiteral("msgConfirmRead")),
                                                 QString::number(bytesToMB(qint64(sglTOCSize))));
    if (MsgBoxOverMe(question, vbOKCancel + vbInformation, str(QStringLiteral("msgRead"))) == vbCancel) {
        cancelled();
        return;
    }
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.filter = QStringLiteral("Cdrdao Image File (*.toc)|*.toc");
    // A cue sheet is offered only when the probe saw a data track.
    if (blnDataTrack)
        r.filter += QLatin1String("|Cue Sheet (*.cue)|*.cue");
    r.initialFolder = currentReadFolder;
    r.overwritePrompt = true;
    r.parent = this;
    QString chosen = prompt().fileDialog(r);
    if (chosen.isEmpty()) {
        QDir::setCurrent(platform::programFolder());
        cancelled();
        return;
    }
    // Only a real ending is cut off; a bare name gets ".toc", so no other
    // file of the folder is ever touched.
    const QString base = readBasePath(&chosen);
    QDir::setCurrent(platform::programFolder());
    // Both conditions are needed: a data track and a name ending in .cue, in either case of
    // letters. With them "disc.cue" gives disc.cue and disc.bin; without a data track the same
    // choice gives disc.toc and disc.dat.
    blnDataTrack = blnDataTrack && QFileInfo(chosen).suffix().toUpper() == QLatin1String("CUE");
    const bool cue = blnDataTrack;
    // Remembered so that the next save dialog opens in this folder.
    currentReadFolder = QFileInfo(chosen).absolutePath();
    const QString callerMode = currentMode;
    // This mode also makes the output router show the elapsed time in the status bar, and lets
    // recieveReadCD know that a read is running.
    ChangeCurrentMode(QStringLiteral("READ CD"));
    const QString imageFile = base + (cue ? QLatin1String(".cue") : QLatin1String(".toc"));
    const QString dataFile = base + (cue ? QLatin1String(".bin") : QLatin1String(".dat"));
    // The dialog asked only about the chosen name, but the data file beside it goes too, so that
    // an existing one afterwards comes from this read.
    trap.step(11, [&] {
        removeIfThere(imageFile);
        removeIfThere(dataFile);
    });
    // The TOC cdrdao writes: the image itself, or for a cue sheet the one
    // toc2cue converts, beside base + ".toc" when a file of that name is
    // already there (cdrdao refuses it, and it is not this read's).
    const QString tocFile = cue ? readTocPath(base) : imageFile;
    // The files this read may leave: only those that are not there now.
    QStringList ownFiles = {imageFile, dataFile};
    if (cue)
        ownFiles << tocFile;
    // Runs after the removal above, so a file still there is one that could not be deleted; it
    // leaves the list and is not offered for deletion later.
    ownFiles.removeIf([](const QString &f) { return QFileInfo::exists(f); });
    QString command;
    trap.step(12, [&] {
        command = quote(strCdrdao) + QLatin1String(" read-cd --fast-toc ") + readDevice(false, false) +
                  ReadOptions() + QLatin1String(" --datafile ") + quote(dataFile) + QLatin1Char(' ') +
                  quote(tocFile);
    });
    bool read = false;
    trap.step(13, [&] { read = readcd(command); });
    const bool complete = read && QFileInfo::exists(dataFile);
    // A tool that ends well without its data file did not read the disc.
    if (read && !complete)
        txtStatus->setText(str(QStringLiteral("msgReadCancelled")));

    // What is offered is the image written: the cue sheet once converted,
    // else the TOC cdrdao wrote (also for a ".cue" name without a data track).
    QString loadPath = tocFile;
    if (complete && cue) {
        // In this mode the output router keeps each line of toc2cue out of the log window, while
        // the command log still receives them.
        ChangeCurrentMode(QStringLiteral("HIDE ME"));
        // Busy while toc2cue runs: Write must not start a second tool.
        enableControls(false, true);
        bool converted = false;
        trap.step(14, [&] {
            converted = commandExecute(quote(strToc2Cue) + QLatin1Char(' ') + quote(tocFile) + QLatin1Char(' ') +
                                       quote(imageFile));
        });
        // If the conversion fails, the TOC is kept and loadPath still points to it, so the image
        // read remains usable.
        if (converted) {
            logWindow()->appendText(QStringLiteral("\n\nCopied toc file to cue file format - please use for data only."));
            trap.step(14, [&] { removeIfThere(tocFile); });
            loadPath = imageFile;
        }
        enableControls(true, false);
    }
    if (complete) {
        if (MsgBoxOverMe(str(QStringLiteral("msgLoadImage")), vbYesNo + vbQuestion) == vbYes) {
            // The path reaches parseCommand the same way cmdSwitches_Click hands over its text.
            // The caller's mode is put back only when the user declines.
            i = loadPath;
            parseCommand();
        } else {
            ChangeCurrentMode(callerMode);
        }
    } else {
        ChangeCurrentMode(callerMode);
        // Only what this read made; an older file of one of the names stays.
        QStringList partial = ownFiles;
        // The opposite filter to the one before the read: then the files already there were
        // dropped, now those never written. If cdrdao stopped after creating only the data file,
        // that one file remains; with none left, no question is asked.
        partial.removeIf([](const QString &f) { return !QFileInfo::exists(f); });
        if (!partial.isEmpty() &&
            MsgBoxOverMe(str(QStringLiteral("msgDeleteImage")), vbYesNo + vbQuestion) == vbYes) {
            for (const QString &f : partial)
                trap.step(16, [&] { removeIfThere(f); });
        }
    }
    enableControls(true, false);
}

// Runs the given read command with the window set up for progress, and puts the window back
// afterwards. The answer is the tool's result only; setupReadCd checks for the data file itself.
bool frmMain::readcd(const QString &readCommand)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("readcd"));
    bool ok = false;
    // recieveReadCD refreshes the display from this value on each line, so a sector left from an
    // earlier read would show as progress before the first position arrives.
    lngReadSector = 0;
    trap.step(2, [&] {
        if (chkAutoHide->isChecked()) {
            setMenuChecked(QStringLiteral("mnuDeviceSettings"), false);
            showSettings(false);
        }
    });
    trap.step(3, [&] {
        ProgressBar1->setValue(0);
        txtStatus->clear();
        logWindow()->clearText();
        txtStatus->setText(QStringLiteral("Waiting for device..."));
    });
    trap.step(4, [&] { cSysTray1()->setTrayTip(windowTitle()); });
    enableControls(false, true);
    // Set directly before the tool starts. Both the final duration and the running time in the
    // status bar count from here.
    dtmOperationStart = QDateTime::currentDateTime();
    // While this call runs, the output lines come in through objDOS_ReceiveOutputs, which drives
    // the progress display.
    trap.step(7, [&] { ok = commandExecute(readCommand); });
    trap.step(8, [&] {
        if (ok)
            txtStatus->setText(str(QStringLiteral("msgReadComplete")) + QLatin1Char(' ') +
                               formatDuration(secondsSince(dtmOperationStart)));
        else
            txtStatus->setText(str(QStringLiteral("msgReadCancelled")));
    });
    // recieveReadCD has put the progress into the window title and tray tip. The window is reset
    // first, because the tray then takes its icon and tip from it.
    trap.step(9, [&] {
        ProgressBar1->setValue(0);
        setWindowTitle(QStringLiteral("kestrovane"));
        setWindowIcon(normalIcon());
        cSysTray1()->setTrayIcon(windowIcon());
        cSysTray1()->setTrayTip(windowTitle());
        mnuRestore_Click();
    });
    enableControls(true, false);
    return ok;
}

// --- read progress ------------------------------------------------------------------------------

bool frmMain::checkRead(const QString &strCommandPart)
{
    // Becomes true for a line that carries a sector position. As a parser's answer it hides the
    // line, so the steady position reports do not flood the log.
    bool position = false;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("checkRead"));
    trap.step(1, [&] {
        const ReadLine r = parseReadLine(strCommandPart);
        for (const QString &sound : r.sounds)
            prompt().playSound(sound);
        if (r.status)
            txtStatus->setText(*r.status);
        // A line without a sector leaves the last position in place.
        if (r.sector) {
            lngReadSector = *r.sector;
            position = true;
        }
    });
    // Called for each line, with or without a position, using the stored sector.
    recieveReadCD();
    return position;
}

void frmMain::recieveReadCD(const QString &)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("recieveReadCD"));
    // Usually returns at once, since passEvents does nothing until a few milliseconds have passed
    // since the last pass.
    passEvents(4);
    std::optional<ReadDisplay> display;
    trap.step(2, [&] {
        // Without a display to show, the controls keep what they have and the method ends below.
        display = readProgress.refresh(lngReadSector, sglTOCSectors, currentMode == QLatin1String("READ CD"));
    });
    if (!display)
        return;
    trap.step(6, [&] { txtStatus->setText(display->status); });
    trap.step(7, [&] {
        // The maximum comes first: the bar may still have another range from
        // setProgressBar1Maximum, and QProgressBar ignores a value outside its range.
        ProgressBar1->setMaximum(100);
        ProgressBar1->setValue(display->bar);
    });
    trap.step(8, [&] {
        setWindowTitle(display->caption);
        // Taken from the title just set, so tray and window show the same progress.
        cSysTray1()->setTrayTip(windowTitle());
    });
    passEvents(4);
}

} // namespace kv
