#pragma once
// The main window: the program's hub. Its public state lives in MainState;
// its procedures are spread over the frmMain_*.cpp files by concern.
#include "mainservices/mainServices.h"
#include "mainservices/mainState.h"
#include "app/settingsFile.h"
#include "discops/outputparsers.h"
#include "discops/readparsers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace kv {

class DOSOutputs;
class ErrorTrap;
class cSysTray;
class frmDeviceInfo;
class frmLog;
struct DriveOptionValues;

// The five panels of the main window's status bar, counted from 1.
class StatusPanels {
public:
    void create(QStatusBar *bar);
    QLabel *panel(int index) const; // 1..5; null outside
    QString text(int index) const;
    void setText(int index, const QString &text);
    void setToolTip(int index, const QString &tip);
    QString toolTip(int index) const;
    void setEnabled(int index, bool enabled);
    bool isEnabled(int index) const;

private:
    QList<QLabel *> m_panels;
};

class frmMain : public QMainWindow, public MainState, public MainWindowServices {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // --- what the other windows reach (MainWindowServices) ---------------
    MainState &state() override { return *this; }
    QWidget *mainWidget() override { return this; }
    QString statusText() const override;
    void setStatusText(const QString &text) override;
    QString statusPanelText(int index) const override { return sbStatusBar.text(index); }
    void setStatusPanelText(int index, const QString &text) override { sbStatusBar.setText(index, text); }

    // --- start-up -------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    // The program's own arguments (without the program path).
    QStringList commandLineArguments;
    // The load step ended the program (a second instance handed over).
    bool blnUnloadAtStart = false;

    // --- controls -------------------------------------------------------
    QPushButton *cmdWrite = nullptr;
    QPushButton *cmdSwitches = nullptr; // hidden hand-over button
    QLineEdit *txtStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QStatusBar *sbStatusBarWidget = nullptr;
    StatusPanels sbStatusBar;
    QFrame *Frame5 = nullptr;
    QFrame *Frame8 = nullptr;
    QGroupBox *frameWriter = nullptr;
    QGroupBox *frameReader = nullptr;
    QGroupBox *frameOther = nullptr;
    QComboBox *cmbWriterDevice = nullptr;
    QComboBox *cmbReaderDevice = nullptr;
    QComboBox *cmbSpeed = nullptr;
    QComboBox *cmbBuffers = nullptr;
    QComboBox *cmbParanoia = nullptr;
    QComboBox *cmbSubs = nullptr;
    QLabel *lblSpeed = nullptr;
    QLabel *lblBuffers = nullptr;
    QCheckBox *ChkWriteDriverRaw = nullptr;
    QCheckBox *chkWriteCDText = nullptr;
    QCheckBox *chkBurnProof = nullptr;
    QCheckBox *chkEject = nullptr;
    QCheckBox *chkForce = nullptr;
    QCheckBox *chkOverburn = nullptr;
    QCheckBox *chkMultiSession = nullptr;
    QCheckBox *chkSimulate = nullptr;
    QCheckBox *chkReadRaw = nullptr;
    QCheckBox *chkReadCDText = nullptr;
    QCheckBox *chkSwapAudio = nullptr;
    QCheckBox *chkSimpleTOC = nullptr;
    QCheckBox *chkDelImage = nullptr;
    QCheckBox *chkAutoHide = nullptr;
    QCheckBox *chkMinToTray = nullptr;
    QCheckBox *chkCheckCUE = nullptr;
    QCheckBox *chkUseSPTI = nullptr;

    // Menus: every item by its name ("mnuLog"), top menus too.
    QHash<QString, QAction *> menuItems;
    QHash<QString, QMenu *> menus;
    QAction *menuItem(const QString &name) const { return menuItems.value(name); }
    bool menuChecked(const QString &name) const override;
    void setMenuChecked(const QString &name, bool checked);
    QMenu *mnuSysTray = nullptr;

    frmLog *logWindow();

    // --- operation mode and busy state ------------------------------------
    void ChangeCurrentMode(const QString &Mode) override;
    void enableControls(bool Enable, bool CancelEnable) override;
    void showSettings(bool enabled);
    void autoHideSettings();
    // Heights in twips: the whole window, and its inner area between the menu
    // bar and the status bar.
    int windowHeightTwips() const;
    int innerHeightTwips() const;
    void setWindowHeightTwips(int twips);
    // intChromeHeight and the two window heights from the window as it is now.
    void measureWindowChrome();
    // Measures again and restores the inner height of the panel's state, once
    // the window is shown or its frame, menu bar or status bar change.
    void refitWindowHeight();
    int MsgBoxOverMe(const QString &Prompt, int Buttons = 0, const QString &Title = QString(),
                     qintptr hWndOver = 0, int Timeout = 0) override;
    // The control's busy marker ("tagged" or empty).
    static QString tagOf(const QWidget *control);
    static void setTag(QWidget *control, const QString &tag);
    // A check box "is 1": plainly ticked. The grey state (2) counts only
    // where any value other than unticked does (isChecked()).
    static bool hasValue1(const QCheckBox *box);
    // The window's close box; greyed while busy.
    bool closeButtonEnabled() const { return m_closeEnabled; }

    // --- external tools and tooltips ----------------------------------------
    QString findExternal(const QString &testLocation, bool blnAppIsEssential);
    void logExternalTools();
    void mnuExternal_Click();
    void enableTooltips(bool on);
    // The tooltip texts of the 27 rows, in order (for the log and tests).
    QStringList tooltipTexts() const;

    // --- tool output ---------------------------------------------------------
    DOSOutputs *objDOS = nullptr;
    // Runs one tool; True for exit code 0 (strOutputs then holds its output).
    // The tool runs in `workingFolder`, by default the external folder.
    bool commandExecute(const QString &cdrcommand, const QString &workingFolder = QString());
    void objDOS_ReceiveOutputs(const QString &CommandOutputs);
    // Lets pending events run `times` over while a tool runs, unless the
    // last such pass was only a few milliseconds ago.
    void passEvents(int times);
    void objDOS_nullOutputs();
    // A mode's output parser: returns True to hide the line.
    using ModeParser = std::function<bool(const QString &strCommandPart)>;
    void setModeParser(const QString &mode, ModeParser parser);
    void setNullOutputsHandler(const QString &mode, std::function<void()> handler);
    // Writes text to the command log file when it is open.
    void writeCommandLog(const QString &text) override;
    // Opens the command log file (header first) when it is not open yet;
    // never in a second instance.
    void openCommandLog() override;
    QDateTime dtmOperationStart;
    // The command log file could not be made (reported once).
    bool blnCommandLogFailed = false;

    // --- the write operation and its output parsers (frmMain_write.cpp) -----
    // Runs strPendingCommand as the window's operation and reports its result
    // from the parsers' flags; the tool runs in `workingFolder` (default: the
    // external folder).
    void writeOperation(const QString &workingFolder = QString());
    // The status line's Change handler: write progress in caption and tray.
    void txtStatus_Change();
    bool recieveWrite(const QString &strCommandPart);
    bool recieveDVD(const QString &strCommandPart);
    void recieveDVDSize(const QString &strCommandPart);
    // Applies what a parser made of a line: sounds, flags, bar, status, kill.
    void applyParsedLine(const ParsedLine &parsed);
    CdrdaoWriteParser writeParser;
    DvdWriteParser dvdParser;
    // The icons of the window and the tray: busy during an operation (the
    // erase dialog's), normal otherwise (the about box's).
    QIcon busyIcon() const;
    QIcon normalIcon() const;
    bool showsBusyIcon() const;
    // Held by every disc command from its start to its end, whatever the
    // busy state of the controls meanwhile; close requests and hand-overs
    // are refused while one is held.
    class OperationGuard {
    public:
        explicit OperationGuard(frmMain &window) : m_window(window) { ++m_window.m_operationsRunning; }
        ~OperationGuard() { --m_window.m_operationsRunning; }
        OperationGuard(const OperationGuard &) = delete;
        OperationGuard &operator=(const OperationGuard &) = delete;

    private:
        frmMain &m_window;
    };
    bool operationRunning() const { return m_operationsRunning > 0; }

    // --- reading a disc (frmMain_read.cpp) -------------------------------------
    // The TOC probe: True when the Leadout gave the disc's size (sglTOCSize).
    bool ReadTOC();
    // cdrdao's whole TOC read into FileName; True for exit code 0.
    bool ReadTOCFull(const QString &FileName);
    void setupReadCd();
    // Queries the chosen reader again and returns the medium it holds ("" with no drive).
    QString refreshReaderMedia();
    bool readcd(const QString &readCommand);
    bool recieveTOC(const QString &strCommandPart);
    bool checkRead(const QString &strCommandPart);
    void recieveReadCD(const QString &strCommandPart = QString());
    ReadProgress readProgress;

    // --- disc status, erase and reset (frmMain_discstatus.cpp) ---------------
    // The disc in the writer: state, NUL, free blocks, NUL, rewritable flag
    // (see discops/discstatus.h); offers the erase of a used rewritable disc.
    QString discStatus();
    void discErase(const QString &eraseMode) override;
    void setProgressBar1Maximum(qint32 maximum) override;

    // --- image files (frmMain_images.cpp) ------------------------------------
    // The sector size of a TOC file's or CUE sheet's tracks, 2048 when none.
    qint16 checkTOC(const QString &strTOCFile);
    // Checks the loaded image's FILE and DATAFILE lines (strFilename), names
    // its data file and offers to correct the sheet.
    void checkImage();
    // The size in bytes of a TOC image; tocFile takes its absolute form.
    qint64 imageSize(QString &tocFile);
    // cdrdao toc-info's block count of a TOC file, "0" when none.
    QString tocInfo(const QString &tocFile);

    // --- verifying a checksum file (frmMain_verify.cpp) ----------------------
    // Fills the Verify Checksum entry of discOperations.
    void registerChecksumVerifier();
    // Asks for the checksum file and verifies it.
    void verifyChecksumDialog();
    // Checks every file the SFV file lists; the report goes to the command log window.
    void CheckCRC32(const QString &ChecksumFile);

    // --- the command parser and the hand-over button -------------------------
    QString i; // the command being handled
    void cmdSwitches_Click();
    void parseCommand();
    void sendCommandLine();
    void cmdWrite_Click() override;
    // After a successful write of the audio project: its working folder
    // deleted, or kept under a new name and loaded as the image.
    void deleteImage();
    void keepImage(const QString &folder);
    // The jobs the Write command hands on.
    void copyDisc();
    // A data project piped from mkisofs into cdrdao ("DATA CD") or dvdrecord ("DATA DVD").
    void writeDataCD();
    // The loaded ISO image to DVD ("WRITE DVD").
    void writeDVDImage();
    // After a Cancel during a run before the write: shows "msgWriteCancelled",
    // runs `end` and returns True; False when nothing was cancelled.
    bool endIfWriteCancelled(const std::function<void()> &end);
    // The dvdrecord capacity probe into sglDiscCapacity; False when Cancel ended it.
    bool probeDVDCapacity(ErrorTrap &trap);

    // --- steps owned by other parts of the main window -------------------------
    void activatePrevInstance();
    void preloadSettings();
    void loadSettings();
    void saveSettings();
    bool scanbus(bool blnASPI);
    void getDrivers();
    void resetDeviceOptions(const QString &deviceKind, bool devicePresent);
    void cmbWriterDevice_Click();
    void cmbReaderDevice_Click();
    void StripDriverOptions();
    void subclassForm();
    void disableTextbox();
    void showLog(bool show);
    void updateMediaInfo(bool mediaRemoved, bool ignoreEmpty, bool ForceUpdate) override;
    bool loadLanguage(bool loadGlobals);
    void writeLanguageTemplate();
    QString systemLanguageName() const;
    QString preReleaseCaption() const;
    void fillDriveLists();
    void reselectSavedDrives();
    void setupTray();
    void hideSplash();
    // The splash window during the drive scan and queries.
    void splashShow(int maximum);
    void splashStatus(const QString &text);
    void splashAdvance();
    void placeAtStartupPosition();
    void dockLogWindow();
    QString strHelpFilePath;
    // Reports the exception being handled through the error trap of a
    // procedure that catches as a whole (line 0: none known).
    void reportStepError(const QString &module, const QString &procedure, int line, const std::exception &error);

    // Settings file: the controls' side.
    ControlSettings collectControlSettings();
    bool readSettingsText(const QString &procedure, QByteArray *text);
    // frmDataCD's blnCacheInodes, reachable without showing that window.
    bool &dataDiscCacheInodes();

    // The unload steps, run once when a close request is accepted.
    void Form_Unload();

    // --- menus, mastering windows, about box, splash and status box ----------
    void connectMenuHandlers();
    void mnuLoad_Click();
    void mnuExit_Click();
    void mnuDeviceSettings_Click();
    void mnuLanguages_Click();
    void mnuConfirmWrite_Click();
    void mnuMouseOver_Click();
    void mnuDeviceInfo_Click();
    void mnuCopyCD_Click();
    void mnuAudioCD_Click();
    void mnuDataCD_Click();
    void mnuDataDVD_Click();
    void mnuDVDVideo_Click();
    void mnuHelpContents_Click();
    void mnuDonate_Click();
    void mnuDonate2_Click();
    void mnuAbout_Click();
    void mnuSysTrayAbout_Click();
    void mnuSysTrayExit_Click();
    // KeyCode as the key's code (84 = T), Shift as 1 Shift + 2 Ctrl + 4 Alt.
    void cmdWrite_KeyUp(int KeyCode, int Shift);
    // Button 1 left, 2 right.
    void sbStatusBar_DblClick();
    void openDataCD(bool blnDVD, bool blnDVDVideo);
    void showProjectWindow(ErrorTrap &trap, QWidget *project, const std::function<void()> &afterShow);
    // Operations of the disc subsystems, filled in by their own code; until
    // then each runs what `discOperations` holds under its name, if anything.
    QHash<QString, std::function<void()>> discOperations;
    void openImageDialog();
    void readTOCToFile();
    void mnuResetWriter_Click();
    void mnuErase_Click();
    void mnuReadCD_Click();
    void mnuVerify_Click();
    // Windows of other parts that the menus open (null: not there yet).
    QWidget *languageWindow();
    // The tray control's InTray: the icon shown in the tray or not.
    // Places a window over this one in twips: centred on it horizontally, its
    // top `topOffsetTwips` below this window's top.
    void placeOverMe(QWidget *window, int topOffsetTwips);
    // Shows a window modally; returns when it has been hidden or closed.
    static void showModal(QWidget *window);
    // Puts the status box's own procedure back (shutdown).
    void enableTextbox();

    // --- command log window and tray icon ---------------------------------------
    // Connects View Command Log, Always on Top and the tray menu's Restore.
    void connectLogAndTrayMenus();
    void mnuLog_Click();
    void mnuOnTop_Click();
    void mnuRestore_Click();
    // The log window's part of the activation: z-order by Always on Top, shown.
    void placeLogOnActivate(bool onTop);
    // Minimising (to the tray when asked) and restoring; re-docks the log window.
    void Form_Resize();
    // Takes the docking procedure off the main window again.
    void unsubclassForm();
    // The tray icon control, created on first use.
    cSysTray *cSysTray1();
    void cSysTray1_MouseUp(int Button, int Id);
    void cSysTray1_MouseDblClick(int Button, int Id);
    // A device-change notification of the main window (its wParam).
    void dockDeviceChange(quint32 wParam);
    // Told of every media refresh a device change asks for (mediaRemoved,
    // ignoreEmpty, ForceUpdate), before updateMediaInfo runs.
    std::function<void(bool, bool, bool)> mediaInfoHook;

    // --- drives: bus scan, drive queries, option panel, device arguments -----
    void updateDriveInfo(qint16 driverIndex, bool ignoreEmpty, bool allowReadOnly);
    // The medium type of a drive found by cdrdao under Linux, from
    // dvdrecord's current profile; "" without dvdrecord or medium.
    QString queryMediumProfile(const QString &deviceID);
    // Refreshes the device information window's medium page when it is shown.
    void refreshDeviceInfoWindow(bool mediaRemoved);
    void combineWriteOptions(bool setOptions);
    void combineReadOptions(bool setOptions);
    void ChkWriteDriverRaw_Click();
    void chkMultiSession_Click();
    void chkSimulate_Click();
    void cmbSpeed_Click();
    void chkUseSPTI_Click();
    // Wires the option panel's controls to their handlers (once, at construction).
    void connectDriveOptionControls();
    // Adds the drives to both lists (sorted, nothing selected; the reader's first when asked).
    void fillDriveEntries(bool selectReader);
    // The option panel read into plain values, and the argument fragments.
    DriveOptionValues driveOptionValues() const override;
    QString writeDevice(bool allowRaw, bool checkMulti, bool blnLockDevice) const;
    QString readDevice(bool blnSource, bool blnLockDevice) const;
    QString WriteOptions() const;
    QString ReadOptions() const;
    QString writeDVDCommand(bool allowRaw, bool checkMulti, bool blnNoInterface) const;
    // Drive queries running now (nested), and a media refresh asked for meanwhile.
    int intDriveQueriesRunning = 0;
    bool blnMediaRefreshPending = false;
    bool blnPendingMediaRemoved = true;
    bool blnPendingIgnoreEmpty = true;
    bool blnPendingForceUpdate = false;

    // --- device information window ----------------------------------------
    // The device information window while it is open, else null.
    QPointer<frmDeviceInfo> deviceInfoForm;

    // --- window state, shutdown and the single-instance hand-over ------------
    // The close request; false when it is cancelled (Cancel on the question
    // about the audio temporary folder).
    bool Form_QueryUnload();
    // Unloads every other window of the program (shutdown).
    void unloadOtherWindows();
    // Deletes `folder` with everything in it, but only a real folder (not a
    // link) strictly inside `container`; links inside it are removed, never
    // followed. True when the folder is gone.
    static bool deleteFolderInside(const QString &folder, const QString &container);
    // Deletes every file directly in `folder` except "output.txt";
    // subfolders stay.
    static void purgeToolTempFolder(const QString &folder);
    // A later start's command line, received once start-up has finished.
    void receiveCommand(const QString &command);
    // True once a later start may hand its command line over.
    bool acceptsCommands() const;
    // Restores the window when minimised and brings it to the front.
    void restoreWindow();

    // --- language files ---------------------------------------------------------
    // Registers this window for the language files and fills in the hooks
    // through which the template writer, the chooser and the error report
    // reach it (first thing in the load step).
    void setupLanguages();
    // The load step's language call of another window: registers it for the
    // language files and applies its section for the main window's strLanguage.
    static void loadWindowLanguage(QWidget *window);

signals:
    void closeRefused();
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void createCommandLog();
    void registerOutputParsers();
    void connectDiscCommands();
    QList<QWidget *> allControls() const;
    void runStartupSteps();

    bool m_closeEnabled = true;
    int m_operationsRunning = 0;
    QHash<QString, ModeParser> m_parsers;
    QHash<QString, std::function<void()>> m_nullHandlers;
    frmLog *m_log = nullptr;
    bool m_unloaded = false;
    bool m_chromeMeasured = false;
    bool m_closeDeferred = false; // a close request waits for a modal window
    QElapsedTimer m_eventPass;    // since the output router last let events run
};

// The one main window of the program (null before it exists).
frmMain *mainWindow();

} // namespace kv
