/*
 * Checks and converts the text that passes between the client and its servers, without any
 * connection of its own. On the CDDB side, CddbReplyAssembler cuts received bytes into lines and
 * groups them into replies: add() takes each block, finish() hands over what is left at the close,
 * and clear() must come before the next connection. On the web side, searchAddress and
 * searchRequest build the request, and searchResultRows unpacks the answer through httpReplyBody
 * and picks out the matches. Apart from the assembler, the functions keep no state. The same genre
 * and disc ID checks apply to rows from either side.
 */
#include "audioinfo/cddbProtocol.h"

#include "common/languages.h"

namespace kv {

namespace {

// ASCII only, unlike QChar::isLetter, which accepts letters of other scripts. "|" is not included,
// so a valid entry never breaks apart in the setting that serverSetting joins with it.
bool isHostChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// "host[:port]" taken apart; false when either part is not valid.
bool splitServer(const QString &entry, QString &host, int &port)
{
    // Only the first colon divides, so in "host:80:1" the port part is "80:1" and fails the digit
    // test.
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    host = colon < 0 ? entry : entry.left(colon);
    // 0 stands for "no port given". A written 0 fails the range test below, so parseServer can use
    // 0 to choose the default port.
    port = 0;
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (QChar c : host)
        if (!isHostChar(c))
            return false;
    if (colon < 0)
        return true;
    const QString digits = entry.mid(colon + 1);
    // Five digits give at most 99999, which toInt can hold; the range test then refuses anything
    // above 65535.
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    port = digits.toInt();
    return port >= 1 && port <= 65535;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// The genre comes from a server and goes back out in "cddb read". Without blanks or line ends it
// stays one word of one command.
bool isValidGenre(const QString &genre)
{
    if (genre.isEmpty())
        return false;
    for (QChar c : genre)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return true;
}

bool isValidDiscId(const QString &discId)
{
    if (discId.size() != 8)
        return false;
    for (QChar c : discId)
        if (!isHexDigit(c))
            return false;
    return true;
}

bool isValidServerEntry(const QString &entry)
{
    QString host;
    int port = 0;
    return splitServer(entry, host, port);
}

std::optional<ServerAddress> parseServer(const QString &entry, quint16 defaultPort)
{
    QString host;
    int port = 0;
    if (!splitServer(entry, host, port))
        return std::nullopt;
    return ServerAddress{host, port ? quint16(port) : defaultPort};
}

QStringList serversFromSetting(const QString &setting)
{
    QStringList servers;
    // The setting ends in "|", so "a|b|" splits into "a", "b" and an empty part, which is skipped.
    // Invalid parts are dropped without notice.
    for (const QString &part : setting.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (isValidServerEntry(part))
            servers << part;
    return servers;
}

QString serverSetting(const QStringList &servers)
{
    QString setting;
    for (const QString &s : servers)
        setting += s + QLatin1Char('|');
    return setting;
}

QString cleanServerText(const QString &text, qsizetype maxLength)
{
    QString out;
    out.reserve(qMin(text.size(), maxLength));
    for (QChar c : text) {
        // The limit applies to what is kept, so dropped control characters do not use it up. It
        // counts UTF-16 units, two for a character beyond U+FFFF.
        if (out.size() >= maxLength)
            break;
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            continue;
        out += c;
    }
    return out;
}

// --- CDDB replies ---------------------------------------------------------------

void CddbReplyAssembler::setMalformed()
{
    // The mark stays until clear(), and add() returns at once while it is set, so nothing received
    // later is stored.
    m_malformed = true;
    m_partial.clear();
    m_partial.squeeze();
    m_open.clear();
    m_inList = false;
}

void CddbReplyAssembler::takeLine(const QByteArray &raw, QList<QStringList> &done)
{
    // The caller has cut off the LF. The CR goes before the length test, so it does not count
    // towards maxLine.
    QByteArray bytes = raw;
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.size() > maxLine) {
        setMalformed();
        return;
    }
    // Decoding waits for the whole line, so a UTF-8 character split between two received blocks is
    // put together first.
    const QString line = decodeTextFile(bytes);
    // Inside a list every line belongs to it, even one that looks like a status line; only "."
    // closes it.
    if (m_inList) {
        m_open << line;
        if (line == QLatin1String(".")) {
            done << m_open;
            m_open.clear();
            m_inList = false;
        }
        return;
    }
    // "211 Found" opens a list, while "200 rock" does not, and neither does "2110", whose fourth
    // character does not end the code. The size tests come before the indexing they protect.
    const bool listStatus = line.size() >= 3 && line[0].isDigit() && line[1] == QLatin1Char('1') && line[2].isDigit() &&
                            (line.size() == 3 || line[3] == QLatin1Char(' ') || line[3] == QLatin1Char('-'));
    if (listStatus) {
        m_open = QStringList{line};
        m_inList = true;
    } else {
        done << QStringList{line};
    }
}

// Blocks may break anywhere: "200 He" completes nothing, and "llo\r\n21" after it returns "200
// Hello" and leaves "21" in m_partial.
QList<QStringList> CddbReplyAssembler::add(const QByteArray &bytes)
{
    QList<QStringList> done;
    if (m_malformed)
        return done;
    // The bytes kept from earlier calls hold no LF, so the first search starts behind them and a
    // long unfinished line is not scanned again for each block.
    qsizetype from = m_partial.size();
    m_partial += bytes;
    qsizetype start = 0;
    for (qsizetype lf = m_partial.indexOf('\n', from); lf >= 0; lf = m_partial.indexOf('\n', start)) {
        takeLine(m_partial.mid(start, lf - start), done);
        if (m_malformed)
            return done;
        start = lf + 1;
    }
    m_partial.remove(0, start);
    // Room for the CR of a line of the longest length.
    if (m_partial.size() > maxLine + 1)
        setMalformed();
    return done;
}

QList<QStringList> CddbReplyAssembler::finish()
{
    QList<QStringList> done;
    // The last line goes through takeLine like any other, so it may still close a list, open one
    // or prove too long. In the last case setMalformed has closed the list and the step below adds
    // nothing.
    if (!m_partial.isEmpty()) {
        takeLine(m_partial, done);
        m_partial.clear();
    }
    if (m_inList) {
        done << m_open;
        m_open.clear();
        m_inList = false;
    }
    return done;
}

// The only place that takes back the malformed mark; without it, add() would go on returning
// nothing.
void CddbReplyAssembler::clear()
{
    m_partial.clear();
    m_open.clear();
    m_inList = false;
    m_malformed = false;
}

// --- web search -------------------------------------------------------------------

QString encodeSearchWords(const QString &entered)
{
    QString out;
    for (const char c : entered.toUtf8()) {
        // Unsigned, because a byte such as 0xC3 would be negative as a signed char. It becomes
        // "%C3", so a two-byte character gives two escapes.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~')
            out += QLatin1Char(char(u));
        else if (u == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString searchAddress(const QString &webHost, const QString &entered)
{
    // The entered text is encoded because a plain "&" in it would start a new parameter; it goes
    // out as "%26".
    return QStringLiteral("http://") + webHost + QStringLiteral("/freedb_search.php?words=") +
           encodeSearchWords(entered) +
           QStringLiteral("&allfields=NO&fields=artist&fields=title&allcats=YES&grouping=none");
}

// The empty last element and the added CR LF together form the blank line that ends the header.
// "Connection: close" matters to the client, which takes the close as the end of the page.
QByteArray searchRequest(const QString &address, const QString &webHost)
{
    const QStringList lines = {
        QStringLiteral("GET ") + address + QStringLiteral(" HTTP/1.1"),
        QStringLiteral("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
                       "application/vnd.ms-excel, application/msword, application/x-comet, */*"),
        QStringLiteral("Accept-Language: en"),
        QStringLiteral("cache-Control: no-cache"),
        QStringLiteral("User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)"),
        QStringLiteral("Host: ") + webHost,
        QStringLiteral("Connection: close"),
        QString(),
    };
    return (lines.join(kCrLf) + kCrLf).toUtf8();
}

QByteArray httpReplyBody(const QByteArray &reply)
{
    qsizetype end = reply.indexOf("\r\n\r\n");
    qsizetype bodyStart = end < 0 ? -1 : end + 4;
    const qsizetype lfEnd = reply.indexOf("\n\n");
    // The earlier of the two blank lines ends the header, so "\n\n" inside the body of a CR LF
    // reply is not mistaken for it.
    if (lfEnd >= 0 && (end < 0 || lfEnd < end)) {
        end = lfEnd;
        bodyStart = lfEnd + 2;
    }
    if (end < 0)
        return reply;
    bool chunked = false;
    for (const QByteArray &raw : reply.left(end).split('\n')) {
        const QByteArray line = raw.trimmed().toLower();
        // 18 is the length of "transfer-encoding:"; the line is already in lower case and without
        // its CR.
        if (line.startsWith("transfer-encoding:") && line.mid(18).contains("chunked"))
            chunked = true;
    }
    if (!chunked)
        return reply.mid(bodyStart);

    QByteArray body;
    qsizetype pos = bodyStart;
    while (pos < reply.size()) {
        const qsizetype lf = reply.indexOf('\n', pos);
        if (lf < 0)
            break;
        QByteArray sizeText = reply.mid(pos, lf - pos);
        // The size may be followed by an extension: "1a;x" is cut to "1a", which is 26 bytes.
        const qsizetype semicolon = sizeText.indexOf(';');
        if (semicolon >= 0)
            sizeText.truncate(semicolon);
        sizeText = sizeText.trimmed();
        // Fifteen hexadecimal digits stay below 2^60, so the conversion cannot overflow qint64.
        if (sizeText.isEmpty() || sizeText.size() > 15)
            break;
        bool ok = false;
        const qint64 size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0)
            break;
        if (size == 0)
            break;
        pos = lf + 1;
        const qint64 available = reply.size() - pos;
        // A chunk cut short by the end of the connection still gives the bytes that arrived. The
        // test after it also keeps pos within the reply.
        body += reply.mid(pos, qMin(size, available));
        if (size > available)
            break;
        pos += size;
        // The CR LF after the chunk's data.
        if (pos < reply.size() && reply[pos] == '\r')
            ++pos;
        if (pos < reply.size() && reply[pos] == '\n')
            ++pos;
    }
    return body;
}

QList<CddbRow> searchResultRows(const QByteArray &reply, const QString &webHost, const QStringList &words)
{
    QList<CddbRow> rows;
    const QString linkStart =
        QStringLiteral("<a href=\"http://") + webHost + QStringLiteral("/freedb_search_fmt.php?cat=");
    const QString idMark = QStringLiteral("&id=");
    const QString tagEnd = QStringLiteral("\">");
    const QString linkEnd = QStringLiteral("</a>");
    const QString smallFont = QStringLiteral("<font size=-1>");
    // The title of the last accepted row that had one of its own. Skipped lines leave it alone,
    // and a small-font link before any such row gets an empty title.
    QString remembered;
    for (const QByteArray &raw : httpReplyBody(reply).split('\n')) {
        const QString line = decodeTextFile(raw);
        const qsizetype at = line.indexOf(linkStart);
        if (at < 0)
            continue;
        bool all = true;
        // The words are looked for in the whole line, markup included, not just in the title.
        for (const QString &w : words)
            if (!line.contains(w, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        if (!all)
            continue;
        const qsizetype genreStart = at + linkStart.size();
        const qsizetype id = line.indexOf(idMark, genreStart);
        if (id < 0)
            continue;
        const qsizetype idStart = id + idMark.size();
        const qsizetype tag = line.indexOf(tagEnd, idStart);
        if (tag < 0)
            continue;
        const qsizetype titleStart = tag + tagEnd.size();
        const qsizetype end = line.indexOf(linkEnd, titleStart);
        if (end < 0)
            continue;
        CddbRow row;
        // For "cat=rock&id=1a2b3c4d">A / B</a>" the genre is the text up to "&id=", the disc ID
        // the text up to the closing quote and bracket, and the title "A / B".
        row.genre = line.mid(genreStart, id - genreStart);
        row.discId = line.mid(idStart, tag - idStart);
        if (!isValidGenre(row.genre) || !isValidDiscId(row.discId))
            continue;
        const QString title = line.mid(titleStart, end - titleStart);
        if (title.startsWith(smallFont)) {
            row.title = remembered;
        } else {
            row.title = cleanServerText(title);
            remembered = row.title;
        }
        rows << row;
    }
    return rows;
}

} // namespace kv
