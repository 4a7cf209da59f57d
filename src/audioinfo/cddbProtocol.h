#pragma once
// The pieces of the CD database protocols that need no connection: checks of
// what a server sends, server addresses, the assembly of CDDB replies, and
// the web search's address, request and result page.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// The CDDB server listed when the settings hold none.
inline constexpr const char *kDefaultCddbServer = "gnudb.gnudb.org";
// The service's web search host.
inline constexpr const char *kDefaultWebHost = "gnudb.org";
inline constexpr quint16 kCddbPort = 8880;
inline constexpr quint16 kHttpPort = 80;
// The client's name and version in the CDDB hello.
inline constexpr const char *kCddbClientName = "kestrovane";
inline constexpr int kCddbClientMajor = 0;
inline constexpr int kCddbClientMinor = 99;

// One row of the match list: a match (disc ID, genre, disc title) or a
// failure (empty disc ID and genre, the failure text as title).
struct CddbRow {
    QString discId;
    QString genre;
    QString title;
    bool operator==(const CddbRow &) const = default;
};

// A database category: one or more of a-z.
bool isValidGenre(const QString &genre);
// A disc ID: exactly 8 hexadecimal digits.
bool isValidDiscId(const QString &discId);
// A host name or address of 1 to 253 of A-Z a-z 0-9 "." "-", optionally
// followed by ":" and a port of 1 to 65535.
bool isValidServerEntry(const QString &entry);

struct ServerAddress {
    QString host;
    quint16 port = 0;
};
// "host" or "host:port" (the default port when none is given); nothing when
// the entry is not a valid server.
std::optional<ServerAddress> parseServer(const QString &entry, quint16 defaultPort);

// The servers of the "ServerList" setting (each followed by "|"): the valid
// non-empty parts in order.
QStringList serversFromSetting(const QString &setting);
// The setting for a list of servers: each followed by "|".
QString serverSetting(const QStringList &servers);

// Server text made safe for a list or a title: control characters dropped,
// at most `maxLength` characters kept.
QString cleanServerText(const QString &text, qsizetype maxLength = 256);

// Gathers a CDDB server's bytes into whole replies. A status line whose
// three-digit code has 1 in the middle (210, 211, ...) opens a list that ends
// at a line holding only "."; any other line is a reply by itself. Lines end
// in CR LF or LF; each is decoded as UTF-8, or Windows-1252 when it is not
// valid UTF-8.
//
// A line longer than maxLine bytes (its line end aside), finished or not,
// makes the reply malformed: the replies before it are returned, it and
// every byte after it are dropped, so a server that never ends its line
// costs no more than maxLine.
class CddbReplyAssembler {
public:
    static constexpr qsizetype maxLine = 64 * 1024;

    // Adds received bytes; returns the replies they complete, each as its
    // lines (the closing "." of a list included).
    QList<QStringList> add(const QByteArray &bytes);
    // At the end of the connection: what was left open (a list without its
    // "." line, a last line without line end), as it stands.
    QList<QStringList> finish();
    void clear();
    // True once a line was too long, until clear().
    bool malformed() const { return m_malformed; }

private:
    void takeLine(const QByteArray &raw, QList<QStringList> &done);
    void setMalformed();
    QByteArray m_partial;
    QStringList m_open;
    bool m_inList = false;
    bool m_malformed = false;
};

// The web search.
// The entered words percent-encoded for the address: UTF-8, the unreserved
// characters A-Z a-z 0-9 "-" "." "_" "~" kept, each blank as "+".
QString encodeSearchWords(const QString &entered);
// "http://<web host>/freedb_search.php?words=...&allfields=NO&fields=artist&fields=title&allcats=YES&grouping=none".
QString searchAddress(const QString &webHost, const QString &entered);
// The request for that address, every line ended by CR LF, with an empty
// line at its end; the connection closes after the reply.
QByteArray searchRequest(const QString &address, const QString &webHost);
// The body of an HTTP reply (everything after the header's empty line; the
// whole text when there is no header end), chunks decoded when the header
// says "Transfer-Encoding: chunked" (a broken chunk ends the body).
QByteArray httpReplyBody(const QByteArray &reply);
// The rows of a result page: every line (split at LF) holding a result link
// to the web host and every search word (any case) gives one row from its
// first link, when the link is whole and holds a valid genre and disc ID. A
// title beginning with "<font size=-1>" takes the title of the row before.
QList<CddbRow> searchResultRows(const QByteArray &reply, const QString &webHost, const QStringList &words);

} // namespace kv
