// The main window's drive layer: the bus scan, the driver lookup, the drive
// queries and the media refresh, and the drive lists filled from them.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "runner/DOSOutputs.h"
#include "common/strings.h"
#include "drives/cdrdaocommands.h"
#include "drives/driveinfo.h"
#include "drives/driverlookup.h"
#include "drives/linuxdrives.h"
#include "platform/paths.h"
#include "drives/scanbus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace kv {

namespace {

const QString kModule = QStringLiteral("frmMain");

// Waits without spinning; user input waits until the time is up.
void waitMilliseconds(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Puts the operation mode back when the procedure ends, however it ends.
class ModeRestorer {
public:
    explicit ModeRestorer(frmMain *w) : m_w(w), m_saved(w->currentMode) {}
    ~ModeRestorer() { m_w->ChangeCurrentMode(m_saved); }
    ModeRestorer(const ModeRestorer &) = delete;
    ModeRestorer &operator=(const ModeRestorer &) = delete;

private:
    frmMain *m_w;
    QString m_saved;
};

// Counts a drive query (or a refresh of several) as running while it lives.
// The outermost one runs a refresh that was asked for meanwhile.
class QueryRun {
public:
    explicit QueryRun(frmMain *w) : m_w(w) { ++m_w->intDriveQueriesRunning; }
    ~QueryRun()
    {
        if (--m_w->intDriveQueriesRunning == 0 && m_w->blnMediaRefreshPending) {
            m_w->blnMediaRefreshPending = false;
            const bool removed = m_w->blnPendingMediaRemoved;
            const bool ignoreEmpty = m_w->blnPendingIgnoreEmpty;
            const bool force = m_w->blnPendingForceUpdate;
            m_w->updateMediaInfo(removed, ignoreEmpty, force);
        }
    }
    QueryRun(const QueryRun &) = delete;
    QueryRun &operator=(const QueryRun &) = delete;

private:
    frmMain *m_w;
};

// Adds an entry to a drive list at its sorted place, without a selection
// event (adding is no selection).
void addSorted(QComboBox *list, const QString &text)
{
    int at = 0;
    while (at < list->count() && QString::compare(list->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    list->insertItem(at, text);
}

} // namespace

bool frmMain::scanbus(bool blnASPI)
{
    ModeRestorer mode(this);
    ChangeCurrentMode(QStringLiteral("SCANBUS"));
    bool found = false;
    try {
        splashStatus(str(QStringLiteral("msgScanningForDevices")));
        commandExecute(scanbusCommand(strCdrdao, blnASPI));
        // cdrdao's Linux build refuses "--spti" with exit code 1: scan again
        // without it, with the box unticked as there is no such interface,
        // and without the refusal in the log window.
        blnLinuxDrives = objDOS && isLinuxScanOutput(objDOS->totalOutput());
        if (blnLinuxDrives && !blnASPI && scanRefusedSPTI(objDOS->totalOutput())) {
            {
                const QSignalBlocker quiet(chkUseSPTI);
                chkUseSPTI->setChecked(false);
            }
            logWindow()->clearText();
            commandExecute(scanbusCommand(strCdrdao, true));
        }
        const ScanbusResult result =
            blnLinuxDrives ? parseLinuxScanOutput(strOutputs) : parseScanbusOutput(strOutputs);
        if (!result.statusKey.isEmpty()) {
            txtStatus->setText(str(result.statusKey));
            return false;
        }
        if (result.blockFound)
            strOutputs.clear();
        addScanRecords(AllDevices, result);
        found = result.found();
        if (!AllDevices.isEmpty())
            splashShow(int(AllDevices.count()));
    } catch (const std::exception &e) {
        reportStepError(kModule, QStringLiteral("scanbus"), 0, e);
    }
    return found;
}

void frmMain::getDrivers()
{
    ModeRestorer mode(this);
    ChangeCurrentMode(QStringLiteral("HIDE ME"));
    try {
        splashStatus(str(QStringLiteral("msgConfiguringDevices")));
        for (qsizetype n = 0; n < AllDevices.count(); ++n) {
            DeviceInfo &r = AllDevices.at(n);
            if (r.Driver.isEmpty()) {
                DriverLookup found;
                if (blnLinuxDrives) {
                    commandExecute(driverLookupCommandLinux(strCdrdao, r.DeviceID));
                    found = parseLinuxDriverLine(strOutputs);
                } else {
                    commandExecute(dtLookupCommand(strCdrdao, chkUseSPTI->isChecked(), r.DeviceID));
                    found = parseDtLookupOutput(strOutputs);
                }
                r.Driver = found.Driver;
                r.DriverOptions = found.DriverOptions;
            }
            if (isRawDriver(r.Driver)) {
                frmLog *log = logWindow();
                const QString before = log->text();
                QString after = addRawDriverNote(before, r.DeviceName);
                if (after != before) {
                    after.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                    log->clearText();
                    log->appendLine(after);
                }
            }
            // Every drive is asked, whatever its saved writer flag: a drive
            // that once failed to answer would otherwise never be a writer again.
            updateDriveInfo(qint16(n), false, true);
        }
    } catch (const std::exception &e) {
        reportStepError(kModule, QStringLiteral("getDrivers"), 0, e);
    }
}

void frmMain::updateDriveInfo(qint16 driverIndex, bool ignoreEmpty, bool allowReadOnly)
{
    QueryRun run(this);
    QApplication::processEvents();
    ModeRestorer mode(this);
    ChangeCurrentMode(QStringLiteral("HIDE ME"));
    try {
        DeviceInfo &r = AllDevices.at(driverIndex);
        if (r.isWriter != QLatin1String("False") || allowReadOnly) {
            // Four tries in all, 250 ms apart, with this call's own flags.
            qint16 retries = 0;
            DriveInfoReport report;
            bool cancelled = false;
            for (;;) {
                commandExecute(driveInfoCommand(strCdrdao, chkUseSPTI->isChecked(), r.DeviceID));
                report = blnLinuxDrives ? parseLinuxDriveInfo(strOutputs) : parseDriveInfoOutput(strOutputs);
                // A query stopped by Cancel tells nothing about the drive.
                cancelled = !report.answered && objDOS && objDOS->wasKilled();
                if (report.answered || cancelled || !driveInfoRetryDue(retries))
                    break;
                waitMilliseconds(250);
            }
            if (report.answered && blnLinuxDrives) {
                report.mediaType = queryMediumProfile(r.DeviceID);
                // A profile query stopped by Cancel tells nothing either.
                cancelled = objDOS && objDOS->wasKilled();
                report.answered = !cancelled;
            }
            if (report.answered)
                applyDriveInfo(r, report, ignoreEmpty);
            else if (!cancelled)
                r.isWriter = boolText(false);
        }
    } catch (const std::exception &e) {
        reportStepError(kModule, QStringLiteral("updateDriveInfo"), 0, e);
    }
    splashAdvance();
}

// cdrdao's Linux build names no medium: dvdrecord's current profile does.
// The run stays hidden like the query; no dvdrecord, no medium.
QString frmMain::queryMediumProfile(const QString &deviceID)
{
    const QString dvdrecord = platform::programPath(addAppPath + QStringLiteral("\\external\\dvdrecord.exe"));
    if (!QFileInfo(dvdrecord).isFile() || !objDOS)
        return QString();
    commandExecute(profileQueryCommand(dvdrecord, deviceID));
    // The profile is the drive's answer even when reading the ATIP fails.
    return mediaTypeFromProfile(objDOS->totalOutput());
}

void frmMain::updateMediaInfo(bool mediaRemoved, bool ignoreEmpty, bool ForceUpdate)
{
    const QAction *file = menuItem(QStringLiteral("mnuFile"));
    const bool busy = (file && !file->isEnabled()) || !enableGUI;
    if (!ForceUpdate && !mediaRemoved && busy) {
        blnMediaInserted = true;
        return;
    }
    if (intDriveQueriesRunning > 0) {
        // The runner runs one tool at a time: refresh once the query has ended.
        if (!blnMediaRefreshPending) {
            blnPendingMediaRemoved = mediaRemoved;
            blnPendingIgnoreEmpty = ignoreEmpty;
            blnPendingForceUpdate = ForceUpdate;
        } else {
            blnPendingMediaRemoved = blnPendingMediaRemoved && mediaRemoved;
            blnPendingIgnoreEmpty = blnPendingIgnoreEmpty && ignoreEmpty;
            blnPendingForceUpdate = blnPendingForceUpdate || ForceUpdate;
        }
        blnMediaRefreshPending = true;
        return;
    }

    QueryRun run(this);
    try {
        if ((ForceUpdate || !mediaRemoved) && !AllDevices.isEmpty()) {
            const qint16 w = getDeviceIndex(AllDevices, cmbWriterDevice->currentText());
            const QString oldSpeeds = AllDevices.at(w).WriteSpeeds;
            for (qsizetype n = 0; n < AllDevices.count(); ++n) {
                QApplication::processEvents();
                if (AllDevices.at(w).isWriter == QLatin1String("True"))
                    updateDriveInfo(qint16(n), ignoreEmpty, false);
            }
            const QString notedSpeed = cmbSpeed->currentText();
            cmbWriterDevice_Click();
            if (oldSpeeds.isEmpty() || AllDevices.at(w).WriteSpeeds == oldSpeeds) {
                const int k = cmbSpeed->findText(notedSpeed);
                if (k >= 0)
                    cmbSpeed->setCurrentIndex(k);
            } else if (cmbSpeed->count() > 0) {
                cmbSpeed->setCurrentIndex(0);
            }
        }
    } catch (const std::exception &e) {
        reportStepError(kModule, QStringLiteral("updateMediaInfo"), 0, e);
    }
    refreshDeviceInfoWindow(mediaRemoved);
}

void frmMain::StripDriverOptions()
{
    kv::StripDriverOptions(AllDevices);
}

// Both drive lists from the records: every named drive for reading, the
// writers among them for writing. Adding selects nothing.
void frmMain::fillDriveEntries(bool selectReader)
{
    {
        const QSignalBlocker block(cmbReaderDevice);
        for (qsizetype n = 0; n < AllDevices.count(); ++n)
            if (!AllDevices.at(n).DeviceName.isEmpty())
                addSorted(cmbReaderDevice, AllDevices.at(n).FullName);
        cmbReaderDevice->setCurrentIndex(-1);
    }
    if (selectReader && cmbReaderDevice->count() > 0)
        cmbReaderDevice->setCurrentIndex(0);
    {
        const QSignalBlocker block(cmbWriterDevice);
        for (qsizetype n = 0; n < AllDevices.count(); ++n) {
            const DeviceInfo &r = AllDevices.at(n);
            if (!r.DeviceName.isEmpty() && r.isWriter == QLatin1String("True"))
                addSorted(cmbWriterDevice, r.FullName);
        }
        cmbWriterDevice->setCurrentIndex(-1);
    }
}

void frmMain::fillDriveLists()
{
    if (AllDevices.isEmpty())
        return;
    getDrivers();
    fillDriveEntries(true);
}

void frmMain::reselectSavedDrives()
{
    // An entry's address is its text before the first ":", as getDeviceIndex
    // reads it: a device path is longer than bus,target,lun.
    auto reselect = [](QComboBox *list, const DeviceInfo *saved) {
        if (!saved)
            return;
        for (int k = 0; k < list->count(); ++k)
            if (list->itemText(k).section(QLatin1Char(':'), 0, 0) == saved->DeviceID)
                list->setCurrentIndex(k);
    };
    reselect(cmbWriterDevice, AllDevices.find(strWriterDeviceKey));
    reselect(cmbReaderDevice, AllDevices.find(strReaderDeviceKey));
}

} // namespace kv
