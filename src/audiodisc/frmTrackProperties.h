#pragma once
// The track properties dialog "Track Properties": edits the cut points, gap
// and CD-Text of the track selected in the audio window's list, and the
// disc's CD-Text, and moves that selection up and down the list. It keeps
// no track of its own: every opening and every move fills it from the
// selected row's record and the project's album texts.
#include "audiodisc/trackProperties.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

class AudioProject;

class frmTrackProperties : public QDialog {
    Q_OBJECT
public:
    // Client area, twips.
    static constexpr int kClientWidth = 7035;
    static constexpr int kClientHeight = 3150;

    explicit frmTrackProperties(QWidget *parent = nullptr);
    ~frmTrackProperties() override;

    // The list the dialog works on: the project's rows and the list's
    // selection, whose current row is the selected track. A new dialog takes
    // the audio window's list when that window is loaded.
    void setTrackList(AudioProject *project, QItemSelectionModel *selection);

    // --- controls ---
    QGroupBox *frameMediaInfo = nullptr;
    QLabel *lblBitrate = nullptr;
    QLabel *lblBitrateVal = nullptr;
    QLabel *lblFreq = nullptr;
    QLabel *lblFreqVal = nullptr;
    QLabel *lblChannel = nullptr;
    QLabel *lblChannelVal = nullptr;
    QLabel *lblSamples = nullptr;
    QLabel *lblSamplesVal = nullptr;
    QGroupBox *frameTrackConfig = nullptr;
    QLabel *lblMarkIn = nullptr;
    QLineEdit *txtStartMS = nullptr;
    QLabel *lblMarkOut = nullptr;
    QLineEdit *txtFinishMS = nullptr;
    QLineEdit *txtPause = nullptr;
    QRadioButton *optSilence = nullptr;
    QRadioButton *optPregap = nullptr;
    QRadioButton *optPostgap = nullptr;
    QGroupBox *frameAlbum = nullptr;
    QLabel *lblAlbumTitle = nullptr;
    QLineEdit *txtAlbumTitle = nullptr;
    QLabel *LblAlbumArtist = nullptr;
    QLineEdit *txtAlbumArtist = nullptr;
    QLabel *lblAlbumCat = nullptr;
    QLineEdit *txtAlbumCatalog = nullptr;
    QGroupBox *frameTrack = nullptr;
    QLabel *lblTrackTitle = nullptr;
    QLineEdit *txtTrackTitle = nullptr;
    QLabel *lblTrackArtist = nullptr;
    QLineEdit *txtTrackArtist = nullptr;
    QPushButton *cmdFill = nullptr;
    QLabel *lblTrackISRC = nullptr;
    QLineEdit *txtTrackISRC = nullptr;
    QPushButton *cmdPrevious = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdNext = nullptr;
    QWidget *sbStatusBar = nullptr;
    // Never shown.
    QPushButton *cmdGetAlbum = nullptr;
    QPushButton *cmdReset = nullptr;

    // A status bar panel, counted from 1.
    QString statusPanelText(int index) const;

    // --- procedures ---
    // Fills the dialog from the selected row.
    void loadTrack();
    // Asks whether to save when a field differs from its source.
    void checkChanges();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFill_Click();
    void cmdNext_Click();
    void cmdPrevious_Click();
    int MsgBoxOverMe(const QString &Prompt, int Buttons = 0, const QString &Title = QString(), qintptr hWndOver = 0,
                     int Timeout = 0);
    // The Unload step: checkChanges, then the dialog closes and is gone. Runs
    // once.
    void Form_Unload();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void createControls();
    void Form_Activate();
    void applyAlwaysOnTop();
    // The selected row, -1 when there is none; its record, or null.
    int selectedRow() const;
    AudioObjects *selectedTrack() const;
    TrackPropertyFields fields() const;
    QString selectedPregapType() const;
    void move(int step);
    // The handlers of the three time fields.
    bool timeFieldKeyPress(QLineEdit *field, QKeyEvent *event);
    void timeFieldKeyRelease(QLineEdit *field, QKeyEvent *event);
    void clampMarks();
    void txtPause_Change();

    QPointer<AudioProject> m_project;
    QPointer<QItemSelectionModel> m_selection;
    QLabel *m_panels[5] = {};
    bool m_activated = false;
    bool m_activating = false;
    bool m_unloaded = false;
};

// The dialog, loaded (hidden) on first use; after it has been unloaded the
// next use loads a fresh one.
frmTrackProperties *trackPropertiesWindow();
bool trackPropertiesWindowLoaded();
// Unloads it by code: its Unload step runs, then it is gone.
void unload_frmTrackProperties();
// Shows the dialog modally on the audio window's selected row and returns
// once it has closed (and is unloaded).
void showTrackPropertiesWindow();

} // namespace kv
