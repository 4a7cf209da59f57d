// The CDDB client on any server bytes, cut into chunks of any size, in each
// exchange (query, read, server list, web search) and with either end of the
// connection. It may list rows and send replies, but only the lines of its
// own protocol: the hello, the query, "quit", "sites" and a read of the
// selected match. The first byte chooses the exchange (its two lowest bits),
// the answer to the split question (4), an error or a close at the end (8),
// and whether the last chunk arrives 1024 times (16).
#include "audioinfo/cddbClient.h"
#include "common/errors.h"
#include "common/strings.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t pos = 0;
};

struct View : kv::CddbView {
    QList<kv::CddbRow> rows;
    bool answer = false;
    void enableControls(bool) override {}
    void setPanelText(int, const QString &) override {}
    void clearAlbums() override { rows.clear(); }
    void addAlbumRow(const kv::CddbRow &row) override
    {
        // A match row always carries a database genre and disc ID.
        if (!row.discId.isEmpty() && (!kv::isValidGenre(row.genre) || !kv::isValidDiscId(row.discId)))
            __builtin_trap();
        rows << row;
    }
    void matchesListed() override {}
    void clearTracks() override {}
    void addTrackLine(const QString &) override {}
    void serversListed(const QStringList &hosts) override
    {
        for (const QString &h : hosts)
            if (!kv::isValidServerEntry(h))
                __builtin_trap();
    }
    QString selectedServer() const override { return QStringLiteral("cddb.example"); }
    kv::CddbRow selectedAlbum() const override
    {
        return {QStringLiteral("7a0b1c0d"), QStringLiteral("rock"), QStringLiteral("t")};
    }
    bool askSplitTrackNames(const QString &) override { return answer; }
};

// The connection is the fuzzer's input: connecting delivers it at once.
class Client : public kv::CddbClient {
public:
    Client(View *view, Input &input, bool endByError, int lastRepeats)
        : CddbClient(view), m_input(input), m_error(endByError), m_lastRepeats(lastRepeats)
    {
    }
    QList<QByteArray> allowed;
    bool httpSent = false;

protected:
    void openConnection(const QString &, quint16) override
    {
        Winsock1_Connect();
        while (!blnQueryDone && m_input.pos < m_input.size) {
            const size_t length = size_t(m_input.data[m_input.pos++]) % 97 + 1;
            const size_t take = std::min(length, m_input.size - m_input.pos);
            const QByteArray chunk(reinterpret_cast<const char *>(m_input.data + m_input.pos), qsizetype(take));
            m_input.pos += take;
            // The last chunk may arrive over and over, so that a small input
            // can send a line longer than any reply may hold.
            const int times = m_input.pos == m_input.size ? m_lastRepeats : 1;
            for (int i = 0; i < times && !blnQueryDone; ++i)
                Winsock1_DataArrival(chunk);
        }
        if (!blnQueryDone) {
            if (m_error)
                Winsock1_Error();
            else
                Winsock1_Close();
        }
    }
    void closeConnection() override {}
    void sendText(const QByteArray &bytes) override
    {
        if (blnHttpMode) {
            if (!bytes.startsWith("GET http://gnudb.org/freedb_search.php?words=blue+river&"))
                __builtin_trap();
            return;
        }
        if (!allowed.contains(bytes))
            __builtin_trap();
    }
    QString localHostName() const override { return QStringLiteral("host"); }
    QString localIP() const override { return QStringLiteral("127.0.0.1"); }

private:
    Input &m_input;
    bool m_error;
    int m_lastRepeats;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool strings = (kv::loadDefaultStrings(), true);
    (void)strings;
    if (size < 1)
        return 0;
    Input input{data, size, 1};
    const int mode = data[0] & 3;
    View view;
    view.answer = data[0] & 4;
    Client client(&view, input, data[0] & 8, (data[0] & 16) ? 1024 : 1);
    client.varTrackLengths = {2000, 180000, 200000, 220000};
    client.allowed = {"cddb hello host 127.0.0.1 kestrovane 0.99\r\n",
                      "cddb query 1a025803 3 150 13650 28650 602 \r\n", "quit\r\n", "sites\r\n",
                      "cddb read rock 7a0b1c0d\r\n"};
    try {
        switch (mode) {
        case 0:
            client.getCDDBInfo();
            break;
        case 1:
            client.readSelectedEntry();
            break;
        case 2:
            client.downloadServerList();
            break;
        default:
            client.textSearch(QStringLiteral("blue river"));
            break;
        }
    } catch (const kv::ProgramError &) {
    }
    if (client.exchangeRunning() || client.blnBusy)
        __builtin_trap();
    return 0;
}
