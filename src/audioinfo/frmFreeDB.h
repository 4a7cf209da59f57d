#pragma once
// The CD database dialog "Get Freedb Information": finds the audio project's
// disc in the database (by disc ID or by a web text search), reads the
// chosen entry and hands its disc and track titles back to the audio window.
#include "audioinfo/cddbClient.h"
#include "audioinfo/freedbResult.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <array>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace kv {

class frmFreeDB : public QDialog, private CddbView {
    Q_OBJECT
public:
    explicit frmFreeDB(QWidget *parent = nullptr);
    ~frmFreeDB() override;

    // Looks the disc of these track lengths (milliseconds; element 0 the time
    // before the first track) up; shows the dialog modally and returns the
    // titles exported during this showing, or nothing.
    std::optional<FreedbResult> QueryFreedb(const QList<qint32> &TrackLengths);
    // The same in split mode: the lookup is the web text search, and Export
    // first cuts the audio project's one recording at the entry's offsets.
    std::optional<FreedbResult> GetTrackLengths();

    // Busy (false) or idle (true).
    void enableControls(bool Enable) override;
    int MsgBoxOverMe(const QString &Prompt, int Buttons = 0, const QString &Title = QString(), qintptr hWndOver = 0,
                     int Timeout = 0);

    // The exchanges and what they found.
    CddbClient &cddb() { return *m_cddb; }
    // The web search's host ("host" or "host:port").
    QString &webHost() { return m_cddb->strWebHost; }

    // Dialog variables: they keep their values while the program runs.
    std::optional<FreedbResult> varResult;
    bool blnStarted = false;
    QString strSearchWords;
    QString strCancelCaption;
    QString strMatchesCaption;

    // Controls.
    QTreeWidget *listAlbums = nullptr;
    QListWidget *listTracks = nullptr;
    QListWidget *listServers = nullptr;
    QPushButton *cmdGetTracks = nullptr;
    QPushButton *cmdTracklist = nullptr;
    QPushButton *cmdTextSearch = nullptr;
    QPushButton *cmdServerList = nullptr;
    QPushButton *cmdQuit = nullptr;
    QStatusBar *sbStatusBar = nullptr;
    QString panelText(int panel) const;

    // Event handlers.
    void cmdGetTracks_Click();
    void cmdQuit_Click();
    void cmdTracklist_Click();
    void cmdTextSearch_Click();
    void cmdServerList_Click();
    void listServers_Click();
    void getCDDBInfo();
    // Export's first step in split mode: cuts the audio project's recording
    // at the track offsets of the entry read.
    void getOffsetLengths();
    // Cuts the audio project's selected track into pieces of these lengths
    // ("mm:ss:ff"); the length question is asked over this dialog.
    void splitTrack(const QStringList &L);

    // True while an exchange runs.
    bool isBusy() const;
    // False after the dialog closed, until its next showing loads it again.
    bool isLoaded() const { return m_loaded; }
    // Closes (unloads) the dialog: the lists are emptied, the variables kept.
    void unloadForm();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void setInitialCaptions();
    void Form_Load();
    void followOnTop();
    void centreOverOwner();
    std::optional<FreedbResult> showModal();

    // CddbView
    void setPanelText(int panel, const QString &text) override;
    void clearAlbums() override;
    void addAlbumRow(const CddbRow &row) override;
    void matchesListed() override;
    void clearTracks() override;
    void addTrackLine(const QString &title) override;
    void serversListed(const QStringList &hosts) override;
    QString selectedServer() const override;
    CddbRow selectedAlbum() const override;
    bool askSplitTrackNames(const QString &prompt) override;

    void selectServerLine(const QStringList &hosts);

    CddbClient *m_cddb = nullptr;
    QList<QLabel *> m_panels;
    bool m_loaded = false;
};

// The dialog, loaded (hidden) on first use.
frmFreeDB *freeDBWindow();
bool freeDBWindowLoaded();
// Unloads it by code: it closes with no further effect.
void unload_frmFreeDB();

} // namespace kv
