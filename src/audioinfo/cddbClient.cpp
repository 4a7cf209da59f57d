/*
 * Looks up an audio disc on a CDDB server, reads one database entry, fetches the server list and
 * runs the web text search. An entry point sets its mode flag (the disc query needs none) and
 * calls runExchange, which connects and turns a nested event loop until setQueryDone ends it.
 * Meanwhile the socket's signals drive the Winsock1_ handlers: connecting sends the hello or the
 * HTTP request, and arriving bytes become replies that applyReply answers according to the mode.
 * The flag must therefore be set before runExchange and kept until it returns. As the nested loop
 * still lets user actions in, m_waiting turns a second exchange away.
 */
#include "audioinfo/cddbClient.h"

#include "mainservices/mainServices.h"
#include "common/strings.h"
#include "platform/clientSocket.h"

#include <QEventLoop>

namespace kv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kWelcome = QStringLiteral("200 Hello and welcome ");
const QString kInexact = QStringLiteral("211 Found inexact matches, list follows (until terminating `.')");
const QString kEntryFollows = QStringLiteral(" CD database entry follows (until terminating `.')");
const QString kSitesFollow = QStringLiteral("210 OK, site information follows");
const QString kAutoIdentity = QStringLiteral("LocalHostName@LocalIP");

// A status line with this three-digit code.
bool hasCode(const QString &status, const char *code)
{
    // The fourth character must end the code, so "2000" does not count as 200. startsWith has
    // already proved three characters, so status[3] exists whenever the size is not 3.
    return status.startsWith(QLatin1String(code)) &&
           (status.size() == 3 || status[3] == QLatin1Char(' ') || status[3] == QLatin1Char('-'));
}

} // namespace

CddbClient::CddbClient(CddbView *view, QObject *parent) : QObject(parent), m_view(view) {}

CddbClient::~CddbClient()
{
    if (m_loop)
        m_loop->quit();
    delete m_ownState;
}

// The main window's state is asked for on each call and wins when there is one. The fallback is
// made on first need, kept for later calls and deleted by the destructor.
MainState &CddbClient::mainState()
{
    if (MainWindowServices *services = mainServices())
        return services->state();
    if (!m_ownState)
        m_ownState = new MainState;
    return *m_ownState;
}

// --- the connection -----------------------------------------------------------

void CddbClient::openConnection(const QString &host, quint16 port)
{
    // The socket is made once and reused by later exchanges. Connecting its signals on every call
    // would deliver each event several times.
    if (!m_socket) {
        m_socket = new ClientSocket(this);
        connect(m_socket, &ClientSocket::Connect, this, &CddbClient::Winsock1_Connect);
        connect(m_socket, &ClientSocket::DataArrival, this, &CddbClient::drainSocket);
        connect(m_socket, &ClientSocket::Close, this, &CddbClient::Winsock1_Close);
        connect(m_socket, &ClientSocket::Error, this, &CddbClient::Winsock1_Error);
    }
    m_socket->connectTo(host, port);
}

void CddbClient::closeConnection()
{
    if (m_socket)
        m_socket->close();
}

void CddbClient::sendText(const QByteArray &bytes)
{
    if (m_socket)
        m_socket->sendData(bytes);
}

QString CddbClient::localHostName() const
{
    return ClientSocket::localHostName();
}

QString CddbClient::localIP() const
{
    return m_socket ? m_socket->localIP() : QString();
}

void CddbClient::drainSocket()
{
    // Reads until the socket is empty, because Winsock1_Close needs every byte before it finishes
    // the replies. m_socket is tested on each pass, since the QPointer turns null if the socket is
    // destroyed meanwhile.
    while (m_socket && m_socket->bytesAvailable() > 0)
        Winsock1_DataArrival(m_socket->getData());
}

void CddbClient::sendLine(const QString &line)
{
    sendText((line + kCrLf).toUtf8());
}

// --- exchanges ------------------------------------------------------------------

void CddbClient::runExchange(const QString &server, quint16 defaultPort)
{
    // Half a line or a malformed mark left by the last exchange would spoil the replies of this
    // one.
    m_replies.clear();
    m_querySent = false;
    // Cleared before connecting, so that no early event is lost.
    blnQueryDone = false;
    const std::optional<ServerAddress> address = parseServer(server, defaultPort);
    if (!address) {
        // An invalid address ends the exchange just as a failed connection does, so the window
        // gets its error text and its controls back.
        Winsock1_Error();
        return;
    }
    openConnection(address->host, address->port);
    // setQueryDone may already have run inside openConnection, while m_loop was still null.
    // Entering the loop then would wait for an end that has passed.
    if (blnQueryDone)
        return;
    QEventLoop loop;
    m_loop = &loop;
    m_waiting = true;
    loop.exec();
    m_waiting = false;
    m_loop = nullptr;
}

// The flag covers an end that comes before the loop exists and stops further replies from being
// applied; quit() covers an end while the loop turns.
void CddbClient::setQueryDone()
{
    blnQueryDone = true;
    if (m_loop)
        m_loop->quit();
}

void CddbClient::getCDDBInfo()
{
    if (blnBusy || m_waiting)
        return;
    if (blnSplitMode) {
        if (splitModeSearch)
            splitModeSearch();
        return;
    }
    blnBusy = true;
    m_view->enableControls(false);
    const DiscQuery query = discQuery(varTrackLengths);
    // Kept in a member because it is sent only later, when applyReply sees the server's welcome.
    strQueryLine = query.strQueryLine;
    m_view->setPanelText(2, QStringLiteral("DiscID: ") + query.discId);
    m_view->setPanelText(3, str(QStringLiteral("msgConnecting")));
    runExchange(m_view->selectedServer(), kCddbPort);
    closeConnection();
    m_view->enableControls(true);
    blnBusy = false;
}

void CddbClient::readSelectedEntry()
{
    if (m_waiting)
        return;
    const CddbRow row = m_view->selectedAlbum();
    // A failure row such as "NO MATCH FOUND!!!" has an empty genre and disc ID, so choosing it
    // stops here, before any connection is made.
    if (!isValidGenre(row.genre) || !isValidDiscId(row.discId))
        return;
    m_view->enableControls(false);
    // readEntry appends to the comment lines, so those of the entry read before must go first.
    strCommentLines.clear();
    m_view->clearTracks();
    blnReadMode = true;
    // The read command goes out only when the welcome arrives, from inside the event loop. These
    // copies keep it independent of the selection at that time.
    m_readGenre = row.genre;
    m_readDiscId = row.discId;
    closeConnection();
    runExchange(m_view->selectedServer(), kCddbPort);
    closeConnection();
    blnReadMode = false;
    m_view->enableControls(true);
}

void CddbClient::downloadServerList()
{
    if (m_waiting)
        return;
    m_view->enableControls(false);
    // Makes applyReply hand every reply to getSites. Left set, it would make the next disc query
    // ask for the site list instead.
    blnSitesMode = true;
    closeConnection();
    runExchange(m_view->selectedServer(), kCddbPort);
    closeConnection();
    blnSitesMode = false;
    m_view->enableControls(true);
}

// Winsock1_DataArrival only collects bytes in this mode, and the server's closing of the
// connection ends the exchange. The page is parsed after that, so a cancelled or failed search
// still lists the rows found in the part that arrived.
int CddbClient::textSearch(const QString &entered)
{
    if (m_waiting)
        return 0;
    const QStringList words = entered.split(QLatin1Char(' '));
    strSearchURL = searchAddress(strWebHost, entered);
    m_view->enableControls(false);
    m_view->clearAlbums();
    strHttpBuffer.clear();
    blnHttpMode = true;
    m_view->setPanelText(3, str(QStringLiteral("msgConnecting")));
    closeConnection();
    runExchange(strWebHost, kHttpPort);
    blnHttpMode = false;
    closeConnection();
    const QList<CddbRow> rows = searchResultRows(strHttpBuffer, strWebHost, words);
    for (const CddbRow &row : rows)
        m_view->addAlbumRow(row);
    if (!rows.isEmpty())
        m_view->matchesListed();
    m_view->enableControls(true);
    return int(rows.size());
}

// Also the regular end of getSites, which therefore does not wait for the server to close the
// connection.
void CddbClient::cancel()
{
    closeConnection();
    m_view->setPanelText(3, str(QStringLiteral("msgUserQuit")));
    setQueryDone();
}

// --- the connection's events --------------------------------------------------------

void CddbClient::Winsock1_Connect()
{
    lngBytesReceived = 0;
    m_view->enableControls(false);
    if (blnHttpMode) {
        sendText(searchRequest(strSearchURL, strWebHost));
        return;
    }
    m_view->setPanelText(3, str(QStringLiteral("msgConnected")));
    MainState &state = mainState();
    // The default is written into the shared state itself, not just used for this hello.
    if (state.strFreedbEmail.isEmpty())
        state.strFreedbEmail = kAutoIdentity;
    // The hello takes user and host as two words: "user@host" becomes "user host", and the
    // automatic identity becomes the machine's name and IP with a blank between them.
    QString identity;
    if (state.strFreedbEmail == kAutoIdentity)
        identity = localHostName() + QLatin1Char(' ') + localIP();
    else
        identity = QString(state.strFreedbEmail).replace(QLatin1Char('@'), QLatin1Char(' '));
    // cleanServerText drops line ends, so the setting cannot cut the hello into two commands. The
    // line ends in "kestrovane 0.99".
    sendLine(QStringLiteral("cddb hello ") + cleanServerText(identity) + QLatin1Char(' ') +
             QLatin1String(kCddbClientName) + QStringLiteral(" %1.%2").arg(kCddbClientMajor).arg(kCddbClientMinor));
}

void CddbClient::Winsock1_DataArrival(const QByteArray &data)
{
    lngBytesReceived += data.size();
    m_view->setPanelText(3, str(QStringLiteral("msgRecieving")) + QString::number(lngBytesReceived) +
                                str(QStringLiteral("msgBytes")));
    if (blnHttpMode) {
        strHttpBuffer += data;
        return;
    }
    for (const QStringList &reply : m_replies.add(data)) {
        // A reply can end the exchange, as getSites does through cancel; the rest of the batch is
        // then dropped.
        if (blnQueryDone)
            break;
        applyReply(reply);
    }
    // A line without end past any the protocol has ends the exchange as an
    // error does.
    if (m_replies.malformed() && !blnQueryDone)
        Winsock1_Error();
}

// The usual end of a lookup, since the server closes after "quit". The socket is drained before
// finish() runs; the other way round, the first half of a split reply would be applied as if it
// were complete.
void CddbClient::Winsock1_Close()
{
    drainSocket();
    if (!blnHttpMode) {
        for (const QStringList &reply : m_replies.finish()) {
            if (blnQueryDone)
                break;
            applyReply(reply);
        }
        // finish() can itself meet an overlong last line, hence a test after it. The return keeps
        // the error text in panel 3 from being replaced by the closed text.
        if (m_replies.malformed()) {
            if (!blnQueryDone)
                Winsock1_Error();
            return;
        }
    }
    m_view->setPanelText(3, str(QStringLiteral("msgConnectionClosed")));
    setQueryDone();
    m_view->enableControls(true);
}

void CddbClient::Winsock1_Error()
{
    closeConnection();
    setQueryDone();
    m_view->enableControls(true);
    m_view->setPanelText(3, str(QStringLiteral("msgConnectionError")));
}

// --- replies ----------------------------------------------------------------------

void CddbClient::applyReply(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    if (blnSitesMode) {
        getSites(lines);
        return;
    }
    // A reply is known by its status line.
    const QString &status = lines.first();
    const QString block = lines.join(kCrLf) + kCrLf;
    // The answer to the hello carries code 200 just as an exact match does, so it is told apart by
    // its wording and tested first. Any other 200 counts as a match only once the query went out,
    // which leaves out a greeting sent on connecting.
    const bool welcome = status.contains(kWelcome, Qt::CaseInsensitive);
    if (welcome) {
        if (!blnReadMode) {
            sendLine(strQueryLine);
            m_querySent = true;
        } else if (isValidGenre(m_readGenre) && isValidDiscId(m_readDiscId)) {
            sendLine(QStringLiteral("cddb read ") + m_readGenre + QLatin1Char(' ') + m_readDiscId);
        }
    } else if (!blnReadMode && m_querySent && hasCode(status, "200")) {
        // The exact match, whatever its title holds: the match line follows
        // on a line of its own where the status code was.
        getmatches(kCrLf + status.mid(4) + kCrLf);
    }
    if (status.contains(kInexact, Qt::CaseInsensitive))
        getmatches(block);

    struct Failure {
        bool found;
        const char *row;
    };
    const Failure failures[] = {
        {hasCode(status, "401") || status.contains(QLatin1String("401 No such CD entry in database"), Qt::CaseInsensitive),
         "NO MATCH FOUND!!!"},
        // 202 is the protocol's "no match" whatever the server's wording
        // ("No match for disc ID ...", "No match found"): anything else
        // would leave the dialog waiting for a reply that never comes.
        {hasCode(status, "202") || status.contains(QLatin1String("202 No match for disc ID"), Qt::CaseInsensitive),
         "NO MATCH FOUND!!!"},
        {status.contains(QLatin1String("500 Unrecognized command"), Qt::CaseInsensitive), "UNRECOGNISED COMMAND!!!"},
        {status.contains(QLatin1String("500 Command syntax error"), Qt::CaseInsensitive), "SYNTAX ERROR!!!"},
        {status.contains(QLatin1String("501 Invalid disc ID"), Qt::CaseInsensitive), "INVALID CD ID!!!"},
    };
    for (const Failure &f : failures) {
        if (!f.found)
            continue;
        // Asks the server to close; the exchange ends when Winsock1_Close runs, not here.
        sendLine(QStringLiteral("quit"));
        m_view->addAlbumRow(CddbRow{QString(), QString(), QString::fromLatin1(f.row)});
    }

    if (status.contains(kEntryFollows, Qt::CaseInsensitive))
        readEntry(lines);
}

void CddbClient::getmatches(const QString &block)
{
    if (blnReadMode)
        return;
    // Element 0 is skipped: it is the status line, or the empty text before the CR LF that
    // applyReply puts in front of an exact match. "200 rock 1a2b3c4d A / B" arrives as "", "rock
    // 1a2b3c4d A / B" and "".
    const QStringList lines = block.split(kCrLf);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty() || line == QLatin1String("."))
            break;
        const qsizetype first = line.indexOf(QLatin1Char(' '));
        if (first < 0)
            break;
        // In "rock 1a2b3c4d A / B" the blanks are at 4 and 13, so the disc ID is the 8 characters
        // from 5 and the title is everything from 14, its own blanks included.
        const qsizetype second = line.indexOf(QLatin1Char(' '), first + 1);
        if (second < 0)
            break;
        CddbRow row;
        row.genre = line.left(first);
        row.discId = line.mid(first + 1, second - first - 1);
        row.title = cleanServerText(line.mid(second + 1));
        // A line that does not fit ends the list instead of being skipped; the rows added before
        // it stay.
        if (!isValidGenre(row.genre) || !isValidDiscId(row.discId))
            break;
        m_view->addAlbumRow(row);
        m_view->matchesListed();
    }
    sendLine(QStringLiteral("quit"));
}

void CddbClient::readEntry(const QStringList &lines)
{
    const QString separator = QStringLiteral(" / ");
    blnSplitNames = true;
    bool tracks = false;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("DTITLE="), Qt::CaseInsensitive)) {
            QString text = line.mid(7);
            // With the separator appended, "DTITLE=A" gives the artist "A" and an empty title.
            // "DTITLE=A / B / C" gives "A" and "B", and the third part is dropped.
            if (!text.contains(separator))
                text += separator;
            const qsizetype first = text.indexOf(separator);
            const QString rest = text.mid(first + separator.size());
            const qsizetype next = rest.indexOf(separator);
            strDiscArtist = cleanServerText(text.left(first));
            strDiscTitle = cleanServerText(next < 0 ? rest : rest.left(next));
        }
        if (line.contains(QLatin1String("TTITLE"), Qt::CaseInsensitive)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString title = eq < 0 ? QString() : cleanServerText(line.mid(eq + 1));
            m_view->addTrackLine(title);
            tracks = true;
            // One title without a slash is enough to rule out splitting for the whole disc.
            if (!title.contains(QLatin1Char('/')))
                blnSplitNames = false;
        }
        if (line.startsWith(QLatin1Char('#')))
            strCommentLines += kCrLf + cleanServerText(line, 1024);
    }
    if (tracks)
        sendLine(QStringLiteral("quit"));
    else
        blnSplitNames = false;
    // The user is asked only when there are tracks and each title holds a slash; the answer then
    // replaces the flag.
    if (blnSplitNames)
        blnSplitNames = m_view->askSplitTrackNames(str(QStringLiteral("msgSplitTrackNames")) + QLatin1Char('"') +
                                                   str(QStringLiteral("msgArtistTitle")) + QLatin1Char('"'));
}

void CddbClient::getSites(const QStringList &lines)
{
    const QString &status = lines.first();
    // The hello is answered as in a lookup, but "sites" follows it. A reply that is neither the
    // welcome nor the site list is ignored and the wait goes on.
    if (status.contains(kWelcome, Qt::CaseInsensitive)) {
        sendLine(QStringLiteral("sites"));
        return;
    }
    if (!status.contains(kSitesFollow, Qt::CaseInsensitive))
        return;
    QStringList hosts;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Only lines that mention the CDDB port are used. "host 8880 N052" yields "host" alone;
        // runExchange supplies the port again when that server is selected.
        if (!line.contains(QLatin1String("8880")))
            continue;
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank <= 0)
            continue;
        const QString host = line.left(blank);
        if (isValidServerEntry(host))
            hosts << host;
    }
    // A list without one usable host keeps the servers the user has.
    if (!hosts.isEmpty()) {
        mainState().strServerList = serverSetting(hosts);
        m_view->serversListed(hosts);
    }
    cancel();
}

} // namespace kv
