#pragma once
// The CD database client: the query by disc ID, the read of one database
// entry and the download of the server list over the CDDB line protocol,
// and the service's web text search. Each exchange runs on a new connection
// inside the call that starts it, keeping the event loop turning until it
// has ended; what it finds goes to the window through CddbView.
#include "audioinfo/cddbProtocol.h"
#include "audioinfo/discId.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QEventLoop;

namespace kv {

class ClientSocket;
struct MainState;

// What the client shows and asks through its window.
class CddbView {
public:
    virtual ~CddbView() = default;
    // Busy (false) or idle (true).
    virtual void enableControls(bool Enable) = 0;
    // A panel of the status bar (1 server, 2 disc ID, 3 connection state).
    virtual void setPanelText(int panel, const QString &text) = 0;
    virtual void clearAlbums() = 0;
    virtual void addAlbumRow(const CddbRow &row) = 0;
    // Matches are listed: the Get button reads "Get &Tracks" and the first
    // row is selected.
    virtual void matchesListed() = 0;
    virtual void clearTracks() = 0;
    virtual void addTrackLine(const QString &title) = 0;
    // A new server list: it replaces the listed servers and the remembered
    // line (the main window's intServer) is selected.
    virtual void serversListed(const QStringList &hosts) = 0;
    // The selected server ("" when none), and the selected match (the first
    // row when none is chosen).
    virtual QString selectedServer() const = 0;
    virtual CddbRow selectedAlbum() const = 0;
    // Asks whether track titles are split into artist and title; true = Yes.
    virtual bool askSplitTrackNames(const QString &prompt) = 0;
};

class CddbClient : public QObject {
    Q_OBJECT
public:
    explicit CddbClient(CddbView *view, QObject *parent = nullptr);
    ~CddbClient() override;

    // The exchange state.
    QList<qint32> varTrackLengths;
    bool blnSplitMode = false;
    bool blnBusy = false;
    QString strQueryLine;
    bool blnQueryDone = false;
    bool blnReadMode = false;
    bool blnSitesMode = false;
    bool blnHttpMode = false;
    qint64 lngBytesReceived = 0;
    QString strDiscArtist;
    QString strDiscTitle;
    QString strCommentLines;
    bool blnSplitNames = false;
    QByteArray strHttpBuffer;
    QString strSearchURL;
    // The web search's host ("host" or "host:port").
    QString strWebHost = QString::fromLatin1(kDefaultWebHost);

    // Runs in split mode instead of the query (the window's text search).
    std::function<void()> splitModeSearch;

    // The query by disc ID against the selected server; returns at once when
    // a lookup runs already.
    void getCDDBInfo();
    // The read of the selected match (nothing when it has no valid genre
    // and disc ID).
    void readSelectedEntry();
    // The download of the server list from the selected server.
    void downloadServerList();
    // The web search for an entered text (non-empty); returns the number of
    // rows listed.
    int textSearch(const QString &entered);
    // Ends a running exchange as the user's Cancel does.
    void cancel();
    // True while an exchange waits for its end.
    bool exchangeRunning() const { return m_waiting; }

    // The connection's events; public so that a test drives them without a
    // socket.
    void Winsock1_Connect();
    void Winsock1_DataArrival(const QByteArray &data);
    void Winsock1_Close();
    void Winsock1_Error();

    // The main window's settings the client reads and writes (a state of its
    // own when no main window is installed).
    MainState &mainState();

protected:
    // The connection itself; a test replaces these.
    virtual void openConnection(const QString &host, quint16 port);
    virtual void closeConnection();
    virtual void sendText(const QByteArray &bytes);
    virtual QString localHostName() const;
    virtual QString localIP() const;

private:
    void sendLine(const QString &line);
    void runExchange(const QString &server, quint16 defaultPort);
    void setQueryDone();
    void applyReply(const QStringList &lines);
    void getmatches(const QString &block);
    void readEntry(const QStringList &lines);
    void getSites(const QStringList &lines);
    void drainSocket();

    CddbView *m_view;
    QPointer<ClientSocket> m_socket;
    CddbReplyAssembler m_replies;
    QEventLoop *m_loop = nullptr;
    bool m_waiting = false;
    QString m_readGenre;
    QString m_readDiscId;
    bool m_querySent = false; // the query line went out on this connection
    MainState *m_ownState = nullptr;
};

} // namespace kv
