// The main window's side of the settings file: collecting the controls'
// values for the writer and applying what the two reading passes found.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "app/settingsFile.h"
#include "common/errors.h"
#include "common/errortrap.h"

#include <QCheckBox>
#include <QComboBox>

namespace kv {

namespace {
// Gives 0 for unchecked, 1 for checked and 2 for partly checked. These are not Qt's own enum
// values, where Checked is 2 and PartiallyChecked is 1, so a plain cast would swap the two states.
// setBoxValue is the inverse, and both must change together.
int boxValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void setBoxValue(QCheckBox *box, int value)
{
    // Any number other than 1 or 2 clears the box, so a stray 7 ends up as unchecked.
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Turns the failures the settings passes hand back as data into thrown errors, each in a trap step
// of its own that carries the failure's line number. An empty list runs no step.
void reportFailures(const QString &procedure, const QList<SettingsFailure> &failures)
{
    ErrorTrap trap(QStringLiteral("frmMain"), procedure);
    for (const SettingsFailure &f : failures)
        trap.step(int(f.lineNumber), [&] { throw ProgramError(f.errorNumber, f.description); });
}
} // namespace

// Serves both directions: saveSettings writes this snapshot out, and loadSettings takes it as its
// starting values, so a field that applyLoadSettings leaves alone goes back to its control
// unchanged.
ControlSettings frmMain::collectControlSettings()
{
    ControlSettings c;
    c.chkCheckCUE = boxValue(chkCheckCUE);
    c.chkUseSPTI = boxValue(chkUseSPTI);
    const QFont font = logWindow()->txtOutputs->font();
    c.commandLogFont = font.family();
    // Qt returns -1 here for a font sized in pixels, which is why loadSettings tests the size
    // before using it.
    c.commandLogSize = float(font.pointSizeF());
    c.mnuDeviceSettings = menuChecked(QStringLiteral("mnuDeviceSettings"));
    c.mnuLog = menuChecked(QStringLiteral("mnuLog"));
    c.mnuMouseOver = menuChecked(QStringLiteral("mnuMouseOver"));
    c.mnuConfirmWrite = menuChecked(QStringLiteral("mnuConfirmWrite"));
    c.mnuOnTop = menuChecked(QStringLiteral("mnuOnTop"));
    c.chkAutoHide = boxValue(chkAutoHide);
    c.chkMinToTray = boxValue(chkMinToTray);
    // Positions are kept in units of 15 per pixel, the factor placeAtStartupPosition divides by: a
    // left edge at pixel 100 is stored as 1500.
    c.windowLeft = frameGeometry().left() * 15;
    c.windowTop = frameGeometry().top() * 15;
    c.blnCacheInodes = dataDiscCacheInodes();
    // With no devices, or when a lookup yields null, the device numbers stay empty strings.
    if (!AllDevices.isEmpty()) {
        const DeviceInfo *writer = AllDevices.item(getDeviceIndex(AllDevices, cmbWriterDevice->currentText()));
        const DeviceInfo *reader = AllDevices.item(getDeviceIndex(AllDevices, cmbReaderDevice->currentText()));
        c.writerDeviceNumber = writer ? writer->DeviceNumber : QString();
        c.readerDeviceNumber = reader ? reader->DeviceNumber : QString();
    }
    return c;
}

void frmMain::saveSettings()
{
    // Startup sets enableGUI only in step 39, after loadSettings has run. A save before that would
    // replace the user's file with half-initialised controls.
    if (!enableGUI)
        return;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("saveSettings"));
    trap.step(1, [&] {
        const ControlSettings controls = collectControlSettings();
        QList<DeviceSettingsLine> lines;
        for (qsizetype n = 0; n < AllDevices.count(); ++n) {
            const DeviceInfo *d = AllDevices.item(n);
            lines.append({d->DeviceNumber, d->DeviceName, d->Driver, d->DriverOptions, d->isWriter,
                          d->ReaderOptions, d->WriterOptions});
        }
        QString error;
        if (!saveSettingsFile(settingsFilePath(), formatSettings(*this, controls, lines), &error))
            throw ProgramError(errPathFileAccess, error);
    });
}

// Returns true only if text was read. A failed read is raised under the calling procedure's name,
// while any other status returns false without a report, so callers just leave their defaults in
// place.
bool frmMain::readSettingsText(const QString &procedure, QByteArray *text)
{
    QString error;
    const SettingsReadStatus status = readSettingsFile(settingsFilePath(), text, &error);
    if (status == SettingsReadStatus::Failed) {
        ErrorTrap trap(QStringLiteral("frmMain"), procedure);
        trap.step(1, [&] { throw ProgramError(errPathFileAccess, error); });
    }
    return status == SettingsReadStatus::Read;
}

// The early pass, run before the language is loaded and the drives are scanned. The only control
// it writes is chkUseSPTI, because step 22 of the startup passes that box's state to scanbus.
void frmMain::preloadSettings()
{
    QByteArray text;
    if (!readSettingsText(QStringLiteral("preloadSettings"), &text))
        return;
    ControlSettings controls;
    controls.chkUseSPTI = boxValue(chkUseSPTI);
    reportFailures(QStringLiteral("preloadSettings"), applyPreloadSettings(text, *this, controls));
    setBoxValue(chkUseSPTI, controls.chkUseSPTI);
}

// The second pass. Device lines are matched against AllDevices, so it has to run after the device
// list has been filled.
void frmMain::loadSettings()
{
    QByteArray text;
    if (!readSettingsText(QStringLiteral("loadSettings"), &text))
        return;
    ControlSettings controls = collectControlSettings();
    QList<DeviceSettingsLine> lines;
    QList<SettingsFailure> failures = applyLoadSettings(text, *this, controls, &lines);
    // The view holds pointers into the live device record, so what applyDeviceLines writes lands
    // directly in AllDevices. A key with no matching device yields nullopt.
    failures += applyDeviceLines(lines, [this](const QString &key) -> std::optional<DeviceRecordView> {
        DeviceInfo *d = AllDevices.find(key);
        if (!d)
            return std::nullopt;
        return DeviceRecordView{d->DeviceName, &d->Driver, &d->DriverOptions, &d->isWriter, &d->ReaderOptions,
                                &d->WriterOptions};
    });
    reportFailures(QStringLiteral("loadSettings"), failures);

    // chkUseSPTI and the window position are also in the snapshot but are not written back here:
    // preloadSettings has set the former, and startup has already placed the window.
    setBoxValue(chkCheckCUE, controls.chkCheckCUE);
    setBoxValue(chkAutoHide, controls.chkAutoHide);
    setBoxValue(chkMinToTray, controls.chkMinToTray);
    QFont font = logWindow()->txtOutputs->font();
    font.setFamily(controls.commandLogFont);
    // Qt rejects point sizes of zero or less, so such a value keeps the current size.
    if (controls.commandLogSize > 0)
        font.setPointSizeF(controls.commandLogSize);
    logWindow()->txtOutputs->setFont(font);
    setMenuChecked(QStringLiteral("mnuDeviceSettings"), controls.mnuDeviceSettings);
    setMenuChecked(QStringLiteral("mnuLog"), controls.mnuLog);
    setMenuChecked(QStringLiteral("mnuMouseOver"), controls.mnuMouseOver);
    setMenuChecked(QStringLiteral("mnuConfirmWrite"), controls.mnuConfirmWrite);
    setMenuChecked(QStringLiteral("mnuOnTop"), controls.mnuOnTop);
    dataDiscCacheInodes() = controls.blnCacheInodes;
}

} // namespace kv
