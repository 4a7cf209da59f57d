// The drive option panel: each drive's write and read options between the
// controls and its digit strings, the status-bar panels of the writer side,
// the interface switch, and the device arguments read from the controls.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/strings.h"
#include "drives/deviceargs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace kv {

namespace {

// Tag value for the controls of a panel side whose drive is present; resetDeviceOptions sets it,
// and puts an empty string in its place when the drive is gone.
const QString kTagged = QStringLiteral("tagged");

// The number of the digit at 1-based `position`, or -1 when there is none.
int digitAt(const QString &s, int position)
{
    // A string shorter than expected gives -1 for the positions it lacks, which the restore
    // helpers ignore, so a truncated string restores what it has and leaves the other controls
    // alone.
    if (position < 1 || position > s.size())
        return -1;
    const QChar c = s.at(position - 1);
    // The plain range test admits ASCII digits only. QChar::isDigit would also accept digits of
    // other scripts, for which the subtraction gives a wrong number.
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

// A list position restored from a digit; one the list lacks changes nothing.
void restoreListPosition(QComboBox *list, int digit)
{
    // The -1 of digitAt fails the first test, so a missing digit keeps the present selection
    // instead of clearing it.
    if (digit >= 0 && digit < list->count())
        list->setCurrentIndex(digit);
}

// A box restored from a digit; only 0 and 1 are values of a two-state box.
void restoreBox(QCheckBox *box, int digit)
{
    if (digit == 0 || digit == 1)
        box->setChecked(digit == 1);
}

// One character per position: a list position beyond 9 (or none) cannot be
// written as one digit, and would shift every later position.
QString listDigit(const QComboBox *list)
{
    const int k = list->currentIndex();
    return k >= 0 && k <= 9 ? QString::number(k) : QStringLiteral("0");
}

QString boxDigit(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Empties a list (emptying selects nothing) and adds the entries.
void refill(QComboBox *list, const QStringList &entries)
{
    // Without the blocker, emptying and filling would fire currentIndexChanged and run the click
    // handlers on a half-filled list.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    // Adding to an empty combo box selects its first entry. Going back to -1 makes a later
    // setCurrentIndex(0) a real change, so its signal and click handler run.
    list->setCurrentIndex(-1);
}

} // namespace

// Most controls only store their side's options when changed. Those with a further effect, such as
// a status-bar panel or the caption of the write button, go through their click handler, which
// stores as well. The two device lists work the other way round and restore the options of the
// drive selected.
void frmMain::connectDriveOptionControls()
{
    auto storeWriter = [this] { combineWriteOptions(false); };
    auto storeReader = [this] { combineReadOptions(false); };
    for (QCheckBox *box : {chkWriteCDText, chkBurnProof, chkEject, chkForce, chkOverburn})
        connect(box, &QCheckBox::toggled, this, storeWriter);
    for (QCheckBox *box : {chkReadRaw, chkReadCDText, chkSwapAudio, chkSimpleTOC})
        connect(box, &QCheckBox::toggled, this, storeReader);
    connect(cmbBuffers, &QComboBox::currentIndexChanged, this, storeWriter);
    connect(cmbParanoia, &QComboBox::currentIndexChanged, this, storeReader);
    connect(cmbSubs, &QComboBox::currentIndexChanged, this, storeReader);
    connect(ChkWriteDriverRaw, &QCheckBox::toggled, this, [this] { ChkWriteDriverRaw_Click(); });
    connect(chkMultiSession, &QCheckBox::toggled, this, [this] { chkMultiSession_Click(); });
    connect(chkSimulate, &QCheckBox::toggled, this, [this] { chkSimulate_Click(); });
    connect(cmbSpeed, &QComboBox::currentIndexChanged, this, [this] { cmbSpeed_Click(); });
    connect(cmbWriterDevice, &QComboBox::currentIndexChanged, this, [this] { cmbWriterDevice_Click(); });
    connect(cmbReaderDevice, &QComboBox::currentIndexChanged, this, [this] { cmbReaderDevice_Click(); });
    connect(chkUseSPTI, &QCheckBox::toggled, this, [this] { chkUseSPTI_Click(); });
}

// With setOptions true the controls are set from the writer's string, otherwise the string is
// built from the controls. Positions 1 and 2 are the buffer and speed list positions, 3 to 10 the
// eight boxes, and the speed text follows. Buffers at position 3, speed at 0, only chkBurnProof
// and chkEject on and speed text 16 give "300011000016".
void frmMain::combineWriteOptions(bool setOptions)
{
    // Setting a box fires its toggled signal, which leads back here to store. The flag stops that,
    // or the first restored box would overwrite the string with a mix of old and new values.
    if (cmbWriterDevice->currentIndex() < 0 || blnFillingControls)
        return;
    blnFillingControls = true;
    DeviceInfo *r = AllDevices.item(getDeviceIndex(AllDevices, cmbWriterDevice->currentText()));
    if (r && setOptions) {
        const QString s = r->WriterOptions.isEmpty() ? QString::fromLatin1(kDefaultWriterOptions) : r->WriterOptions;
        restoreListPosition(cmbBuffers, digitAt(s, 1));
        // The speed text starts after the ten digits and may have more than one character. It is
        // only kept here, because the speed list is filled later, by cmbWriterDevice_Click. The
        // speed position at 2 is not used for restoring.
        strSavedSpeed = s.mid(10);
        int position = 3;
        // The boxes must stand in the same order as in the store branch below, since position
        // simply counts up from 3 to 10.
        for (QCheckBox *box : {ChkWriteDriverRaw, chkWriteCDText, chkBurnProof, chkEject, chkForce, chkOverburn,
                               chkMultiSession, chkSimulate})
            restoreBox(box, digitAt(s, position++));
    } else if (r) {
        // Each part but the last is exactly one character, so the fixed positions hold; the speed
        // text varies in length and has to stay at the end.
        r->WriterOptions = listDigit(cmbBuffers) + listDigit(cmbSpeed) + boxDigit(ChkWriteDriverRaw) +
                           boxDigit(chkWriteCDText) + boxDigit(chkBurnProof) + boxDigit(chkEject) +
                           boxDigit(chkForce) + boxDigit(chkOverburn) + boxDigit(chkMultiSession) +
                           boxDigit(chkSimulate) + cmbSpeed->currentText();
    }
    blnFillingControls = false;
}

// The reader's counterpart of combineWriteOptions, sharing its flag, with six digits and no text
// after them. cmbParanoia at 3, cmbSubs at 1 and only chkReadRaw on give "311000".
void frmMain::combineReadOptions(bool setOptions)
{
    if (cmbReaderDevice->currentIndex() < 0 || blnFillingControls)
        return;
    blnFillingControls = true;
    DeviceInfo *r = AllDevices.item(getDeviceIndex(AllDevices, cmbReaderDevice->currentText()));
    if (r && setOptions) {
        const QString s = r->ReaderOptions.isEmpty() ? QString::fromLatin1(kDefaultReaderOptions) : r->ReaderOptions;
        restoreListPosition(cmbParanoia, digitAt(s, 1));
        restoreListPosition(cmbSubs, digitAt(s, 2));
        restoreBox(chkReadRaw, digitAt(s, 3));
        restoreBox(chkReadCDText, digitAt(s, 4));
        restoreBox(chkSwapAudio, digitAt(s, 5));
        restoreBox(chkSimpleTOC, digitAt(s, 6));
    } else if (r) {
        r->ReaderOptions = listDigit(cmbParanoia) + listDigit(cmbSubs) + boxDigit(chkReadRaw) +
                           boxDigit(chkReadCDText) + boxDigit(chkSwapAudio) + boxDigit(chkSimpleTOC);
    }
    blnFillingControls = false;
}

// Puts one side of the panel into its starting state, with or without a drive; a kind other than
// Writer or Reader changes no control. The stored strings of the drives stay as they are, because
// the flag keeps the combine methods from writing while the controls change.
void frmMain::resetDeviceOptions(const QString &deviceKind, bool devicePresent)
{
    blnFillingControls = true;
    if (deviceKind == QLatin1String("Writer")) {
        const QList<QWidget *> tagged = {ChkWriteDriverRaw, chkWriteCDText, chkBurnProof, chkEject,
                                         chkForce,          chkOverburn,    chkMultiSession, chkSimulate,
                                         cmbWriterDevice,   cmbSpeed,       cmbBuffers,   lblBuffers,
                                         lblSpeed};
        // With a drive, its device list is left as filled, and the speed list waits for
        // cmbWriterDevice_Click, since the speeds depend on the drive selected.
        if (devicePresent) {
            for (QCheckBox *box : {ChkWriteDriverRaw, chkWriteCDText, chkForce, chkOverburn, chkMultiSession, chkSimulate})
                box->setChecked(false);
            chkBurnProof->setChecked(true);
            chkEject->setChecked(true);
            refill(cmbBuffers, {QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("128"), QStringLiteral("256"),
                                QStringLiteral("512"), QStringLiteral("1024")});
            // 256 is the entry at position 3, so a stored string with this setting begins with 3.
            cmbBuffers->setCurrentIndex(cmbBuffers->findText(QStringLiteral("256")));
        } else {
            for (QCheckBox *box : {ChkWriteDriverRaw, chkWriteCDText, chkBurnProof, chkEject, chkForce, chkOverburn,
                                   chkMultiSession, chkSimulate})
                box->setChecked(false);
            refill(cmbWriterDevice, {});
            refill(cmbSpeed, {});
            refill(cmbBuffers, {});
            // refill blocks the signals, so no click handler updates these panels. Panel 2 holds
            // the writer's name and panel 5 its speed, and both would keep the text of the lost
            // drive.
            sbStatusBar.setText(2, QString());
            sbStatusBar.setText(5, QString());
        }
        for (QWidget *c : tagged)
            setTag(c, devicePresent ? kTagged : QString());
    } else if (deviceKind == QLatin1String("Reader")) {
        for (QCheckBox *box : {chkReadRaw, chkReadCDText, chkSwapAudio, chkSimpleTOC})
            box->setChecked(false);
        if (devicePresent) {
            // The order of these entries matters: the position is what combineReadOptions stores
            // and what driveOptionValues passes on, so moving an entry changes the meaning of
            // saved options. The same holds for cmbSubs below.
            refill(cmbParanoia, {str(QStringLiteral("cmbNoChecking")), str(QStringLiteral("cmbOverlapRead")),
                                 str(QStringLiteral("cmbAdditionalChecks")), str(QStringLiteral("cmbScratchDetect"))});
            cmbParanoia->setCurrentIndex(0);
            refill(cmbSubs, {str(QStringLiteral("cmbNoSubs")), str(QStringLiteral("cmbRWSubs")),
                             str(QStringLiteral("cmbRawRWSubs"))});
            cmbSubs->setCurrentIndex(0);
        } else {
            refill(cmbReaderDevice, {});
            refill(cmbParanoia, {});
            refill(cmbSubs, {});
        }
        for (QWidget *c : QList<QWidget *>{chkReadRaw, chkReadCDText, chkSwapAudio, chkSimpleTOC, cmbReaderDevice,
                                           cmbParanoia, cmbSubs})
            setTag(c, devicePresent ? kTagged : QString());
    }
    blnFillingControls = false;
}

// Restores the options of the newly selected writer, then fills its speed list and selects the
// saved speed in it.
void frmMain::cmbWriterDevice_Click()
{
    const QString text = cmbWriterDevice->currentText();
    if (text.isEmpty())
        return;
    // Has to come before the speed list is touched, because it reads the saved speed into
    // strSavedSpeed, and selecting a speed below already stores new options in the drive's record.
    combineWriteOptions(true);
    sbStatusBar.setText(2, text.left(35));
    const DeviceInfo *r = AllDevices.item(getDeviceIndex(AllDevices, text));
    const QString speeds = r ? r->WriteSpeeds : QString();
    // Splitting an empty string would give one empty entry, and the list would seem to offer a
    // speed.
    refill(cmbSpeed, speeds.isEmpty() ? QStringList() : speeds.split(QLatin1Char(',')));
    if (cmbSpeed->count() > 0) {
        // The first speed stands in when the saved one is not offered. This selection runs
        // cmbSpeed_Click and stores the first speed, which is why the lookup below uses
        // strSavedSpeed and not the record.
        cmbSpeed->setCurrentIndex(0);
        const int saved = cmbSpeed->findText(strSavedSpeed);
        if (saved >= 0)
            cmbSpeed->setCurrentIndex(saved);
    }
}

void frmMain::cmbReaderDevice_Click()
{
    if (!cmbReaderDevice->currentText().isEmpty())
        combineReadOptions(true);
}

// While options are being restored the store call returns at once, but the panel is still
// switched, so it follows a restored box too. chkMultiSession_Click works the same way.
void frmMain::ChkWriteDriverRaw_Click()
{
    combineWriteOptions(false);
    sbStatusBar.setEnabled(3, ChkWriteDriverRaw->isChecked());
}

void frmMain::chkMultiSession_Click()
{
    sbStatusBar.setEnabled(4, chkMultiSession->isChecked());
    combineWriteOptions(false);
}

void frmMain::chkSimulate_Click()
{
    // strWriteCaption brings back the normal caption when the box is cleared.
    cmdWrite->setText(chkSimulate->isChecked() ? str(QStringLiteral("msgSimulate")) : strWriteCaption);
    combineWriteOptions(false);
}

void frmMain::cmbSpeed_Click()
{
    combineWriteOptions(false);
    sbStatusBar.setText(5, cmbSpeed->currentText());
}

// Switches the drive interface by looking up all drives anew: the settings are saved, the drive
// records rebuilt, the lists and options set up again, and the old selections restored where the
// new lists allow it.
void frmMain::chkUseSPTI_Click()
{
    if (!enableGUI)
        return;
    // The drives of cdrdao's Linux build have no SPTI interface either.
    const bool sptiAvailable = blnWinNT && !blnLinuxDrives;
    if (chkUseSPTI->isChecked() && !sptiAvailable) {
        // Clearing the box fires toggled and enters this handler a second time. That inner call
        // finds the box off and leaves at the next check, before any message or rescan.
        chkUseSPTI->setChecked(false);
        MsgBoxOverMe(str(QStringLiteral("msgNoSPTI")), 64, QString());
        return;
    }
    if (!sptiAvailable)
        return;

    QApplication::processEvents();
    // Painting is held back while the lists are emptied and refilled, and switched on again at the
    // end.
    setUpdatesEnabled(false);
    enableControls(false, false);
    // The positions are noted before the lists are emptied, since refill leaves both at -1.
    const int readerPosition = cmbReaderDevice->currentIndex();
    const int writerPosition = cmbWriterDevice->currentIndex();
    refill(cmbReaderDevice, {});
    refill(cmbWriterDevice, {});
    QApplication::processEvents();
    try {
        // The drive records hold the option strings, so the settings are saved before clear()
        // drops the records; loadSettings follows once the new ones exist.
        if (!AllDevices.isEmpty())
            saveSettings();
        logWindow()->clearText();
        AllDevices.clear();
        if (QFileInfo(strCdrdao).isFile())
            scanbus(!chkUseSPTI->isChecked());
        else
            txtStatus->setText(str(QStringLiteral("msgNoCdrdao")));
        if (!AllDevices.isEmpty()) {
            getDrivers();
            fillDriveEntries(false);
        }
        // The buffer, paranoia and subs lists are filled here, before a drive is selected.
        // Restoring a digit needs the entries, because restoreListPosition ignores a position the
        // list lacks.
        resetDeviceOptions(QStringLiteral("Writer"), cmbWriterDevice->count() > 0);
        resetDeviceOptions(QStringLiteral("Reader"), cmbReaderDevice->count() > 0);
        if (!AllDevices.isEmpty()) {
            loadSettings();
            // Drives looked up just now still carry the driver bits that the
            // option boxes stand for: fold them as start-up does, or Buffer
            // Protection and CD-Text would not act on them until the next start.
            StripDriverOptions();
        }
        if (cmbWriterDevice->count() > 0)
            cmbWriterDevice->setCurrentIndex(0);
        if (cmbReaderDevice->count() > 0)
            cmbReaderDevice->setCurrentIndex(0);
        // The noted positions again, reader first; the first that the new
        // list lacks ends the reselection.
        auto reselect = [](QComboBox *list, int position) {
            // Having had no selection counts as done, so the writer is still tried after a reader
            // list that had none.
            if (position == -1)
                return true;
            // A noted position 2 in a new list of two entries is out of range: the first entry
            // stays selected, and for the reader the writer is then not tried.
            if (position >= list->count())
                return false;
            list->setCurrentIndex(position);
            return true;
        };
        if (reselect(cmbReaderDevice, readerPosition))
            reselect(cmbWriterDevice, writerPosition);
    } catch (const std::exception &e) {
        // Must be called inside the catch block, because reportStepError fetches the exception
        // with std::current_exception and not from its argument.
        reportStepError(QStringLiteral("frmMain"), QStringLiteral("chkUseSPTI_Click"), 0, e);
    }
    hideSplash();
    QApplication::processEvents();
    // Reached after success and after a reported error alike, so the window does not stay
    // disabled.
    enableControls(true, false);
    setUpdatesEnabled(true);
}

// --- device arguments from the controls --------------------------------------------

DriveOptionValues frmMain::driveOptionValues() const
{
    // A fresh snapshot of the controls for each call, so the argument builders below work on plain
    // values and need no widgets.
    DriveOptionValues o;
    o.writerDevice = cmbWriterDevice->currentText();
    o.readerDevice = cmbReaderDevice->currentText();
    o.useSPTI = chkUseSPTI->isChecked();
    o.writeDriverRaw = ChkWriteDriverRaw->isChecked();
    o.burnProof = chkBurnProof->isChecked();
    o.writeCDText = chkWriteCDText->isChecked();
    o.multiSession = chkMultiSession->isChecked();
    o.eject = chkEject->isChecked();
    o.overburn = chkOverburn->isChecked();
    o.simulate = chkSimulate->isChecked();
    o.force = chkForce->isChecked();
    o.speed = cmbSpeed->currentText();
    o.buffers = cmbBuffers->currentText();
    o.readCDText = chkReadCDText->isChecked();
    o.simpleTOC = chkSimpleTOC->isChecked();
    o.swapAudio = chkSwapAudio->isChecked();
    o.readRaw = chkReadRaw->isChecked();
    // These two go as list positions, -1 without a selection, while the speed and buffers above go
    // as the text shown.
    o.paranoia = cmbParanoia->currentIndex();
    o.subs = cmbSubs->currentIndex();
    o.useDriverTable = blnUseDriverTable;
    o.cdrdaoVerbose = intCdrdaoVerbose;
    return o;
}

QString frmMain::writeDevice(bool allowRaw, bool checkMulti, bool blnLockDevice) const
{
    // The kv:: is needed: inside the class the plain name finds this method, which hides the free
    // function of the same name.
    return kv::writeDevice(AllDevices, driveOptionValues(), allowRaw, checkMulti, blnLockDevice);
}

QString frmMain::readDevice(bool blnSource, bool blnLockDevice) const
{
    return kv::readDevice(AllDevices, driveOptionValues(), blnSource, blnLockDevice);
}

QString frmMain::WriteOptions() const
{
    return kv::WriteOptions(driveOptionValues());
}

QString frmMain::ReadOptions() const
{
    return kv::ReadOptions(driveOptionValues());
}

QString frmMain::writeDVDCommand(bool allowRaw, bool checkMulti, bool blnNoInterface) const
{
    return kv::writeDVDCommand(AllDevices, driveOptionValues(), allowRaw, checkMulti, blnNoInterface);
}

} // namespace kv
