#pragma once
// The audio CD project window: the track list with its buttons and context
// menu, the default-gap box and a status bar with the total time and a bar of
// disc usage. It is loaded once and only hidden when closed, so the project
// it holds lives for the whole run.
#include "audiodisc/audioCompile.h"
#include "audiodisc/audioProject.h"
#include "audiodisc/decoderRuns.h"
#include "audioinfo/mdlMediaInfo.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace kv {

class DatabaseDialog;
class DOSOutputs;
struct MainState;

class frmAudioCD : public QWidget {
    Q_OBJECT
public:
    // Design size of the window, in twips.
    static constexpr int kDesignWidth = 7065;
    static constexpr int kDesignHeight = 3570;
    // The disc the bar measures: 80 minutes.
    static constexpr int kDiscSeconds = 4800;

    explicit frmAudioCD(QWidget *parent = nullptr);
    ~frmAudioCD() override;

    // --- the project ---
    AudioProject &project() { return *m_project; }
    const AudioProject &project() const { return *m_project; }

    // --- controls ---
    QTreeView *listFiles = nullptr;
    QPushButton *cmdAddFiles = nullptr;
    QPushButton *cmdAddFolder = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QPushButton *cmdFreedb = nullptr;
    QCheckBox *chk2secgap = nullptr;
    QPushButton *cmdCompile = nullptr;
    QWidget *sbStatusBar = nullptr;
    QProgressBar *pbCopyProgress = nullptr;

    // The context menu of the list and its items.
    QMenu *mnuList = nullptr;
    QAction *mnuAddFiles = nullptr;
    QAction *mnuAddFolder = nullptr;
    QAction *mnuRemoveFile = nullptr;
    QAction *mnuClear = nullptr;
    QAction *mnuSaveTracklist = nullptr;
    QAction *mnuSplit = nullptr;
    QAction *mnuTrackUp = nullptr;
    QAction *mnuTrackDown = nullptr;
    QAction *mnuCDText = nullptr;
    QAction *mnuFilterFilename = nullptr;
    QAction *mnuWaveGain = nullptr;
    QAction *mnuPause = nullptr;
    QAction *mnuTempFolder = nullptr;
    QAction *mnuAutoWrite = nullptr;
    QAction *mnuProperties = nullptr;

    // --- state set at load ---
    // The window's own runner for the decoders and WaveGain.
    DOSOutputs *objDOS2 = nullptr;
    // The file patterns Add Files accepts.
    QString strAudioPatterns;
    // Each decoder's command line: its program, a blank, its template.
    QString strDecodeCmdMP3;
    QString strDecodeCmdOGG;
    QString strDecodeCmdFLAC;
    QString strDecodeCmdAPE;
    QString strDecodeCmdMPC;
    QString strDecodeCmdAAC;
    // The same, program and template apart, by tool label ("mp3", "ogg",
    // "flac", "ape", "mpc", "aac"); only those whose program is set.
    QHash<QString, DecoderCommand> decoders;
    // The caption of cmdCompile after translation.
    QString strCompileCaption;
    // Width of the docked bar minus (window width - design width), twips.
    int progressWidthOffset = 0;

    // --- decoder and WaveGain runs ---
    // Label of the tool whose output arrives ("mp3", ..., "WaveGain").
    QString strCurrentTool;
    // WaveGain's per-file report and its counters.
    QString strWaveGainReport;
    qint16 intWaveGainTrack = 0;
    qint16 intWaveGainCount = 0;
    // Runs one decoder (its arguments as decoderArguments gives them) on
    // objDOS2 while the bar and panel 1 show its progress. True when it
    // ended with exit code 0 and left a WAV file with audio data at
    // `destination`; otherwise what it left there is deleted (never the
    // source itself).
    bool decodeMp3(const QStringList &arguments, const QString &source, const QString &destination);
    // Levels the WAV files in one WaveGain run; its report goes to the
    // command log when that is open. The runner's result.
    bool doWaveGain(const QStringList &wavFiles);
    // The runner's line handler.
    void objDOS2_ReceiveOutputs(const QString &CommandOutputs);

    // --- procedures ---
    int MsgBoxOverMe(const QString &Prompt, int Buttons = 0, const QString &Title = QString(),
                     qintptr hWndOver = 0, int Timeout = 0);
    // Enables or disables every control tagged "tagged" and restores or greys
    // the close box.
    void enableControls(bool Enable);
    void enableTooltips(bool enable);
    // Recomputes totalUsed and shows it in the bar and in panel 1.
    void updateTotalTime();
    // Relabels every row by the label rule.
    void refreshTrackLabels(bool cdText);
    // Lays the window out for its current size.
    void resizeAll();
    // Empties the project (Clear Project; also the unload's last step).
    void ClearProject();

    // The Activate step: tooltips and Always on Top from the main window.
    void Form_Activate();
    // The unload step: the size goes to the main window's authorWidth and
    // authorHeight, the project is emptied, the runner released. Runs once.
    void Form_Unload();

    // The CD-Text switch, as a click on it.
    void mnuCDText_Click();
    // The default-gap box's handler (it runs on every change of the tick).
    void chk2secgap_Click();

    // --- size and status bar ---
    // The window's outer size in twips.
    int Width() const;
    int Height() const;
    void setWidth(int twips);
    void setHeight(int twips);
    // Width of a column of listFiles in twips.
    int columnWidthTwips(int column) const;
    // A panel of the status bar, counted from 1.
    QString statusPanelText(int index) const;
    void setStatusPanelText(int index, const QString &text);

    // --- the list ---
    // The current row (the list's focused item), -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The selected rows in row order.
    QList<int> selectedRows() const;

    // --- adding tracks and editing the list ---
    // Adds one file: a track list goes to its reader; an audio file whose
    // decoder is there becomes a track (the new last row) unless the CD
    // audio format rule refuses it. Pause "" takes the default gap, Length ""
    // the whole file. Callers update the total time and the controls.
    void addTrack(const QString &path, const QString &Pause, const QString &Start, const QString &Length);
    // Adds the plain files directly in a folder, sorted.
    void addFolder(const QString &folder);
    // The readers of track lists.
    void importCUEFile(const QString &path);
    void importTOCFile(const QString &path);
    void importTrackList(const QString &path);
    // The media query addTrack asks (getMediaInfo unless a test sets one).
    std::function<AudioFileInfo(const QString &path)> mediaInfoQuery;
    // Told the reader ("cue", "toc" or "tracklist") and the path whenever a
    // track list is handed to its reader.
    std::function<void(const QString &reader, const QString &path)> trackListReaderCalled;

    // The commands.
    void mnuAddFiles_Click();
    void mnuAddFolder_Click();
    // Files and folders dropped on the list, in the order given.
    void listFiles_OLEDragDrop(const QStringList &paths);
    void mnuRemoveFile_Click();
    void mnuTrackUp_Click();
    void mnuTrackDown_Click();
    // A click on a column header (0 = the first column).
    void listFiles_ColumnClick(int column);
    void mnuPause_Click();
    void listFiles_DblClick();
    // Shows mnuList at the mouse position.
    void showListMenu(const QPoint &globalPos);

    // --- compiling (frmAudioCD_compile.cpp) ---
    // Set by the Cancel click; read after every track and by copyTrackFile.
    bool blnCompileCancel = false;
    // At least one track entry was written in this compile.
    bool blnTracksWritten = false;
    // When the track loop began.
    QDateTime dtCompileStart;
    // Compiles the project into the working folder and offers it to the main
    // window; captioned Cancel while it runs, a click cancels it.
    void cmdCompile_Click();
    // Copies a WAV file 1 MiB at a time while the bar follows. A Cancel, or
    // a failing read or write, deletes the copy; True when it is whole.
    bool copyTrackFile(const QString &source, const QString &destination);
    // The list menu's Automatic Write, Apply WaveGain and Change Temp Folder,
    // as clicks on them.
    void mnuAutoWrite_Click();
    void mnuWaveGain_Click();
    void mnuTempFolder_Click();
    // The space available where the working folder is (freeSpaceAt unless a
    // test sets one).
    std::function<FreeSpace(const QString &folder)> freeSpaceProbe;

    // --- playlists, album names, CD-Text from file names ---
    // Writes the rows' files as an m3u list.
    void mnuSaveTracklist_Click();
    // Fills an empty disc title and performer from the tracks where they all
    // agree.
    void findAlbumNames();
    // Cuts the tracks' file names into CD-Text fields along a pattern.
    void mnuFilterFilename_Click();

    // The commands that hand the project to a dialog: the CD database's
    // titles, the split of the only track, the track properties.
    void cmdFreedb_Click();
    void mnuSplit_Click();
    void mnuProperties_Click();
    // The CD database dialog these ask: the real one unless a test sets a
    // stand-in.
    DatabaseDialog *databaseDialogStandIn = nullptr;
    DatabaseDialog &databaseDialog();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createMenu();
    void connectTrackCommands();
    void connectCompileCommands();
    void compileProject();
    void selectRow(int row);
    void connectListCommands();
    void importTrackListFile(const QString &path, bool toc);
    void connectDialogCommands();
    void keepCurrentRowInView(int row);
    void Form_Load();
    void applyAlwaysOnTop();
    void setColumnWidthTwips(int column, int twips);
    void resizeTwips(int widthTwips, int heightTwips);

    AudioProject *m_project = nullptr;
    QLabel *m_panels[2] = {nullptr, nullptr};
    int m_columnTwips[AudioProject::ColumnCount] = {0, 0, 0, 0};
    // The outer size last set in twips and the pixels it mapped to.
    int m_widthTwips = 0;
    int m_heightTwips = 0;
    int m_widthPixels = -1;
    int m_heightPixels = -1;
    bool m_sizeWithoutFrame = false;
    bool m_unloaded = false;
    bool m_loading = true;
    // The names handed out in the working folder m_wavNamesFolder.
    WavNameClaims m_wavNames;
    QString m_wavNamesFolder;
    // The playlists being read, so a list that names itself (or one that
    // names it) is not read again inside itself.
    QSet<QString> m_readingTrackLists;
};

// The window, created (hidden) on first use and kept until exit.
frmAudioCD *audioCDWindow();
bool audioCDWindowLoaded();
// Unloads it by code: its unload step runs, then it is gone.
void unloadAudioCDWindow();

} // namespace kv
