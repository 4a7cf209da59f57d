#pragma once
// The settings file kestrovane.ini: its exact text, its atomic write, and the
// two reading passes. Plain values only: the main window collects its
// controls into a ControlSettings before a save or a load, and applies the
// ControlSettings back to its controls after a load.
#include "mainservices/mainState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kv {

// The settings that come from controls and windows rather than from
// MainState variables. The initial values are the controls' initial states.
struct ControlSettings {
    int chkCheckCUE = 1;  // "Check Cue Files", box value 0/1 (2 = grey)
    int chkUseSPTI = 1;   // "SPTI Interface"
    QString commandLogFont = QStringLiteral("ProFontWindows"); // txtOutputs of frmLog
    float commandLogSize = 9; // points
    bool mnuDeviceSettings = false; // "ShowSettings"
    bool mnuLog = true;             // "ShowCommandLog"
    bool mnuMouseOver = true;       // "MouseOver Help"
    bool mnuConfirmWrite = true;    // "Confirm Write"
    bool mnuOnTop = false;          // "Always on Top"
    int chkAutoHide = 1;            // "Autohide Settings"
    int chkMinToTray = 0;           // "Minimize To Tray"
    // The main window's Left and Top in twips, written as "Startup Position";
    // reading that key fills MainState::strStartupPosition instead.
    qint32 windowLeft = 0;
    qint32 windowTop = 0;
    bool blnCacheInodes = false; // of frmDataCD, "CacheInodes"
    // "WriterDevice" and "ReaderDevice" to write: the DeviceNumber of the
    // records the drive lists point at. Reading fills
    // MainState::strWriterDeviceKey / strReaderDeviceKey instead.
    QString writerDeviceNumber;
    QString readerDeviceNumber;
};

// One "Device" line: the saved members of one drive record, as text.
struct DeviceSettingsLine {
    QString number; // DeviceNumber, the record's key
    QString name;   // DeviceName
    QString driver;
    QString driverOptions; // hexadecimal digits
    QString isWriter;      // "True" / "False" (or empty)
    QString readerOptions;
    QString writerOptions;
    // Set when read from a file: how many "|" fields the line had (a line
    // may lack some; extra fields are ignored) and its line number.
    qsizetype fieldCount = 7;
    qsizetype lineNumber = 0;
};

// A key whose value could not be applied, or a device line that lacks a
// field. The value it would have set keeps what it held. `errorNumber` is a
// classic error number (13 type mismatch, 6 overflow, 380 invalid property
// value, 9 subscript out of range) for the caller's error report.
struct SettingsFailure {
    qsizetype lineNumber = 0; // 1-based line of the file
    QString key;
    QString value;
    int errorNumber = 0;
    QString description;
};

// The path of the settings file: "\kestrovane.ini" in the program folder.
QString settingsFilePath();

// The whole text of the settings file (UTF-8, CR LF line ends): seven
// sections in order, the device section only when `devices` is not empty.
QByteArray formatSettings(const MainState &state, const ControlSettings &controls,
                          const QList<DeviceSettingsLine> &devices);

// Writes `text` to `path` atomically: the old file stays whole until the new
// one is complete. On failure returns false and sets `errorText` once; the
// old file is then unchanged.
bool saveSettingsFile(const QString &path, const QByteArray &text, QString *errorText = nullptr);

enum class SettingsReadStatus { Missing, Read, Failed };
// Reads the settings file. Missing: no file (nothing to report). Failed: the
// file exists but cannot be read; `errorText` says why.
SettingsReadStatus readSettingsFile(const QString &path, QByteArray *text,
                                    QString *errorText = nullptr);

// The first pass: "SPTI Interface", "UseProDVD", "Language",
// "Startup Position" and "Restore Position". Every other key is passed over.
// Lines may end with CR LF, LF or CR. Returns the failures in file order.
QList<SettingsFailure> applyPreloadSettings(const QByteArray &text, MainState &state,
                                            ControlSettings &controls);

// The second pass: every other key. "Device" lines are not applied here but
// returned in `devices` in file order (apply them with applyDeviceLines).
// Returns the failures in file order.
QList<SettingsFailure> applyLoadSettings(const QByteArray &text, MainState &state,
                                         ControlSettings &controls,
                                         QList<DeviceSettingsLine> *devices = nullptr);

// The members of a drive record that a device line restores.
struct DeviceRecordView {
    QString deviceName; // the record's DeviceName, to compare with field 2
    QString *Driver = nullptr;
    QString *DriverOptions = nullptr;
    QString *isWriter = nullptr;
    QString *ReaderOptions = nullptr;
    QString *WriterOptions = nullptr;
};
// Finds the record whose AllDevices key is exactly `key`, or nothing.
using DeviceRecordLookup = std::function<std::optional<DeviceRecordView>(const QString &key)>;

// Applies device lines in order: a line whose number names no record, or
// whose name is not exactly that record's DeviceName, is passed over;
// otherwise Driver, DriverOptions, isWriter, ReaderOptions and WriterOptions
// are set from fields 3 to 7, stopping (with a failure) at the first missing
// field.
QList<SettingsFailure> applyDeviceLines(const QList<DeviceSettingsLine> &lines,
                                        const DeviceRecordLookup &lookup);

} // namespace kv
