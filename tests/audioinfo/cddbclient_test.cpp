// The CDDB client against a loopback server: what it sends, what it lists,
// and how it ends each exchange.
#include "audioinfo/cddbClient.h"
#include "cddbtesting.h"
#include "common/strings.h"
#include "support/fakemainwindow.h"

#include <QHostInfo>
#include <gtest/gtest.h>

using kv::CddbRow;

namespace {

const QString kHello = QStringLiteral("cddb hello user example.org kestrovane 0.99");
// Follows from the lengths in SetUp, at 75 frames a second. The first 2 seconds give offset 150,
// then 150 + 180 * 75 = 13650 and 13650 + 200 * 75 = 28650; the total is 602 seconds. In the disc
// ID, 03 is the number of tracks and 0258 is 600, the seconds from the first track to the end. The
// tracks start at 2, 182 and 382 seconds, whose digits add up to 2 + 11 + 13 = 26, or 1a. The
// blank at the end is part of the line sent.
const QString kQuery = QStringLiteral("cddb query 1a025803 3 150 13650 28650 602 ");
const QString kQuit = QStringLiteral("quit");
// Code 210 announces lines that run up to a single dot, which the tests add themselves or leave
// out.
const QByteArray kEntryStatus = "210 rock 7a0b1c0d CD database entry follows (until terminating `.')\r\n";
const QByteArray kSitesStatus = "210 OK, site information follows (until terminating `.')\r\n";

// The client takes the server's address and the selected row from the view and writes rows,
// tracks, panel texts and questions back to it, so the tests set up the view, run one exchange and
// read the view afterwards. The mail address and the server list are in the main window's settings
// instead. `client` is declared after `view` because it is built with a pointer to it.
struct CddbClientTest : ::testing::Test {
    kvtest::FakeMainWindow main;
    kvtest::FakeCddbServer server;
    kvtest::RecordingView view;
    kv::CddbClient client{&view};

    void SetUp() override
    {
        // Panel texts and questions are compared with fixed wording, so the strings are set back
        // to their defaults first.
        kv::resetDefaultStrings();
        main.main.strFreedbEmail = QStringLiteral("user@example.org");
        view.server = server.address();
        // Milliseconds: the gap before the first track, then the three tracks.
        client.varTrackLengths = {2000, 180000, 200000, 220000};
    }
    // The exchange returns once it is over, and the watchdog breaks off one that hangs. The
    // assertions are fatal to this helper only, so the calling test goes on to its own checks.
    template <class F>
    void run(F exchange)
    {
        kvtest::Watchdog dog(client);
        exchange();
        ASSERT_FALSE(dog.fired) << "the exchange did not end";
        ASSERT_FALSE(client.exchangeRunning());
    }
    void query()
    {
        run([this] { client.getCDDBInfo(); });
    }
    // Replaces the view's rows by the given one and selects it, since the client reads whichever
    // row the view has selected.
    void read(const CddbRow &row)
    {
        view.rows = {row};
        view.selectedRow = 0;
        run([this] { client.readSelectedEntry(); });
    }
};

// Used both as the row expected from a lookup and as the selected row for a read.
const CddbRow kRock{QStringLiteral("7a0b1c0d"), QStringLiteral("rock"), QStringLiteral("Some Artist / Some Title")};

} // namespace

TEST_F(CddbClientTest, QueryRepliesGiveRowsAndOneQuitEach)
{
    // A failure is shown as a row with a title but no disc ID or genre; the missing ID is what
    // tells it from a real match.
    const CddbRow noMatch{QString(), QString(), QStringLiteral("NO MATCH FOUND!!!")};
    const CddbRow blues{QStringLiteral("7a0b1c0e"), QStringLiteral("blues"), QStringLiteral("Other / Title")};
    const QByteArray inexact = "211 Found inexact matches, list follows (until terminating `.')\r\n";
    struct Case {
        const char *name;
        // The server sends these one by one, so a status or a list line can arrive in parts.
        QList<QByteArray> pieces;
        QList<CddbRow> rows;
    };
    // Exact matches have the whole match in the status line, while inexact ones list theirs up to
    // the dot. A disc ID one digit short or a line with no ID ends the list at once, so those two
    // cases leave no row at all, not even a failure row.
    const QList<Case> cases = {
        {"exact", {"200 rock 7a0b1c0d Some Artist / Some Title\r\n"}, {kRock}},
        {"exact with a title without slash", {"200 misc 0a0b0c0d Various\r\n"},
         {{QStringLiteral("0a0b0c0d"), QStringLiteral("misc"), QStringLiteral("Various")}}},
        {"exact status and line end apart", {"200 misc 0a0b0c0d Various", "\r\n"},
         {{QStringLiteral("0a0b0c0d"), QStringLiteral("misc"), QStringLiteral("Various")}}},
        {"inexact", {inexact + "rock 7a0b1c0d Some Artist / Some Title\r\nblues 7a0b1c0e Other / Title\r\n.\r\n"},
         {kRock, blues}},
        {"inexact cut mid-line",
         {inexact + "rock 7a0b1c0d Some Art", "ist / Some Title\r\nblues 7a0b", "1c0e Other / Title\r\n.\r\n"},
         {kRock, blues}},
        {"inexact status and list apart", {inexact, "rock 7a0b1c0d Some Artist / Some Title\r\n.\r\n"}, {kRock}},
        {"inexact with LF line ends",
         {"211 Found inexact matches, list follows (until terminating `.')\nrock 7a0b1c0d Some Artist / Some "
          "Title\nblues 7a0b1c0e Other / Title\n.\n"},
         {kRock, blues}},
        // A line that is no match ends the list; no other genre or ID than
        // the database's own can reach a read.
        {"inexact with a bad genre",
         {inexact + "rock 7a0b1c0d Some Artist / Some Title\r\nRock! 7a0b1c0e x / y\r\nblues 7a0b1c0e Other / "
                    "Title\r\n.\r\n"},
         {kRock}},
        {"inexact with a bad disc ID", {inexact + "rock 7a0b1c0 x / y\r\n.\r\n"}, {}},
        {"inexact with a short line", {inexact + "rock\r\n.\r\n"}, {}},
        {"no match", {"202 No match for disc ID 1a025803.\r\n"}, {noMatch}},
        {"no match in another wording", {"202 No match found\r\n"}, {noMatch}},
        {"unrecognised", {"500 Unrecognized command.\r\n"}, {{QString(), QString(), QStringLiteral("UNRECOGNISED COMMAND!!!")}}},
        {"syntax", {"500 Command syntax error: incorrect number of arguments.\r\n"},
         {{QString(), QString(), QStringLiteral("SYNTAX ERROR!!!")}}},
        {"invalid ID", {"501 Invalid disc ID.\r\n"}, {{QString(), QString(), QStringLiteral("INVALID CD ID!!!")}}},
        {"401 as servers send it", {"401 rock 7a0b1c0d No such CD entry in database.\r\n"}, {noMatch}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps `received` to the lines of that one exchange.
        kvtest::FakeCddbServer fresh;
        fresh.answer(QStringLiteral("cddb query"), c.pieces);
        kvtest::RecordingView v;
        v.server = fresh.address();
        kv::CddbClient cl(&v);
        // The same lengths have to be set for kQuery to match.
        cl.varTrackLengths = client.varTrackLengths;
        kvtest::Watchdog dog(cl);
        cl.getCDDBInfo();
        ASSERT_FALSE(dog.fired);
        // One quit follows the reply whatever it was, errors included.
        EXPECT_EQ(fresh.received, (QStringList{kHello, kQuery, kQuit}));
        EXPECT_EQ(v.rows, c.rows);
        // A listing is reported to the view only if there is a first row with a disc ID; an empty
        // list or a failure row does not count.
        EXPECT_EQ(v.listed > 0, !c.rows.isEmpty() && !c.rows.first().discId.isEmpty());
        EXPECT_EQ(v.panels.value(2), QStringList{QStringLiteral("DiscID: 1a025803")});
        // The view is made busy at the start and idle at the end, whatever happens in between.
        EXPECT_EQ(v.idleStates.first(), false);
        EXPECT_EQ(v.idleStates.last(), true);
        EXPECT_FALSE(cl.blnBusy);
    }
}

TEST_F(CddbClientTest, OnlyTheQueryReplyIsAnExactMatch)
{
    // A banner with the code 200 comes before the query and lists nothing.
    server.banner = "200 fake.example CDDBP server v1.5PL3 ready at Mon Jan 01 00:00:00 2024\r\n";
    // The reply has the same code 200 as the banner, so the code alone cannot tell a match; it
    // counts only after the query was sent.
    server.answer(QStringLiteral("cddb query"), {"200 misc 0a0b0c0d Various\r\n"});
    query();
    EXPECT_EQ(server.received, (QStringList{kHello, kQuery, kQuit}));
    EXPECT_EQ(view.rows, (QList<CddbRow>{{QStringLiteral("0a0b0c0d"), QStringLiteral("misc"), QStringLiteral("Various")}}));
    // A second listing here would mean that the banner had been taken for a match.
    EXPECT_EQ(view.listed, 1);
}

TEST_F(CddbClientTest, ALineWithoutEndEndsTheExchangeAsAnError)
{
    // 1 MB in pieces of 64 KiB without a line end.
    QList<QByteArray> pieces;
    // 16 pieces of 64 KiB make 1 MiB, far beyond the longest line the assembler takes.
    for (int i = 0; i < 16; ++i)
        pieces << QByteArray(64 * 1024, 'x');
    server.answer(QStringLiteral("cddb query"), pieces);
    query();
    // The client hangs up without a quit when the reply cannot be read.
    EXPECT_EQ(server.received, (QStringList{kHello, kQuery}));
    EXPECT_TRUE(view.rows.isEmpty());
    // Just the last two states are compared: the error is shown, then the close.
    EXPECT_EQ(view.states().mid(view.states().size() - 2),
              (QStringList{QStringLiteral("Connection Error."), QStringLiteral("Connection Closed.")}));
    // The connection ended long before the megabyte was through.
    EXPECT_LT(client.lngBytesReceived, 4 * 64 * 1024);
    EXPECT_FALSE(client.blnBusy);
}

TEST_F(CddbClientTest, AReplyCutByTheCloseCountsAsItStands)
{
    // The last argument makes the server close after sending. The list has no dot, and its last
    // line breaks off at "7a0b", four of the eight digits of a disc ID, so that line gives no row.
    server.answer(QStringLiteral("cddb query"),
                  {"211 Found inexact matches, list follows (until terminating `.')\r\nrock 7a0b1c0d Some Artist / "
                   "Some Title\r\nblues 7a0b"},
                  true);
    query();
    EXPECT_EQ(view.rows, (QList<CddbRow>{kRock}));
    EXPECT_EQ(view.states().last(), QStringLiteral("Connection Closed."));

    // A second server answers the read; pointing the view at it is enough to send the same client
    // there.
    kvtest::FakeCddbServer entry;
    entry.answer(QStringLiteral("cddb read"), {kEntryStatus + "DTITLE=A / B\r\nTTITLE0=x / y\r\nTTITLE1=z"}, true);
    view.server = entry.address();
    read(kRock);
    // The last line has neither a line end nor a dot after it, yet its title is kept.
    EXPECT_EQ(view.tracks, (QStringList{QStringLiteral("x / y"), QStringLiteral("z")}));
    EXPECT_EQ(client.strDiscArtist, QStringLiteral("A"));
    // The title "z" has no slash, so there is nothing to ask about splitting.
    EXPECT_TRUE(view.questions.isEmpty());
}

TEST_F(CddbClientTest, ReadsAnEntryMadeByToc2cddb)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(toc2cddb, "toc2cddb");
    const QByteArray entry = kvtest::toc2cddbEntry(
        {QStringLiteral("Artist A / Song 1"), QStringLiteral("Artist B / Song 2"), QStringLiteral("Artist C / Song 3")});
    // Makes sure the tool wrote the expected title, so a failure further down points at the client
    // and not at the entry.
    ASSERT_TRUE(entry.contains("TTITLE2=Artist C / Song 3\n")) << entry.constData();
    // In three pieces, cut inside lines; toc2cddb ends its lines in LF.
    const QByteArray reply = kEntryStatus + entry + ".\r\n";
    // The cuts fall at bytes 40 and 190 of the reply.
    server.answer(QStringLiteral("cddb read"), {reply.left(40), reply.mid(40, 150), reply.mid(190)});
    // The view will answer No to the question about splitting the track names.
    view.splitAnswer = false;
    read(kRock);
    EXPECT_EQ(server.received, (QStringList{kHello, QStringLiteral("cddb read rock 7a0b1c0d"), kQuit}));
    EXPECT_EQ(client.strDiscArtist, QStringLiteral("Some Artist"));
    EXPECT_EQ(client.strDiscTitle, QStringLiteral("Some Title"));
    EXPECT_EQ(view.tracks, (QStringList{QStringLiteral("Artist A / Song 1"), QStringLiteral("Artist B / Song 2"),
                                        QStringLiteral("Artist C / Song 3")}));
    // Comment lines are collected with a CR and LF put before each, although the entry itself ends
    // its lines in LF alone.
    EXPECT_TRUE(client.strCommentLines.startsWith(QStringLiteral("\r\n# xmcd\r\n#\r\n# Track frame offsets:\r\n#\r\n# 150\r\n")))
        << qPrintable(client.strCommentLines);
    EXPECT_TRUE(client.strCommentLines.contains(QStringLiteral("\r\n# Disc length: 602 seconds\r\n")));
    // The keyword lines of the entry must not end up among the comments.
    EXPECT_FALSE(client.strCommentLines.contains(QStringLiteral("DISCID")));
    // The question comes up because the three titles all contain a slash.
    EXPECT_EQ(view.questions, QStringList{QStringLiteral("Split Track Names by \"Artist / Title\"")});
    EXPECT_FALSE(client.blnSplitNames); // answered No
    EXPECT_FALSE(client.blnReadMode);
}

TEST_F(CddbClientTest, EntryTitlesAndTheSplitQuestion)
{
    struct Case {
        const char *name;
        QByteArray body;
        QString artist, title;
        QStringList tracks;
        // The question is asked once for the whole entry, and only if there are tracks and each
        // title has a slash. "A / x" beside "Plain" asks nothing, while "a/b" without blanks is
        // enough.
        int questions;
        bool split; // answered Yes when asked
        int quits;
    };
    // The disc title is cut at its separator: "One / Two / Three" gives the artist One and the
    // title Two, and without a separator the whole text becomes the artist and the title stays
    // empty. The lower-case keywords of the second case are accepted like the others.
    const QList<Case> cases = {
        {"disc title without separator", "DTITLE=Various\r\nTTITLE0=A / x\r\nTTITLE1=B / y\r\n", "Various", "",
         {"A / x", "B / y"}, 1, true, 1},
        {"third part dropped", "dtitle=One / Two / Three\r\nttitle0=a/b\r\n", "One", "Two", {"a/b"}, 1, true, 1},
        {"a title without slash asks nothing", "DTITLE=X / Y\r\nTTITLE0=A / x\r\nTTITLE1=Plain\r\n", "X", "Y",
         {"A / x", "Plain"}, 0, false, 1},
        // No track line: nothing to split, no question, no quit.
        {"no track lines", "DTITLE=X / Y\r\n", "X", "Y", {}, 0, false, 0},
        {"control characters dropped", "DTITLE=X\x01Z / Y\r\nTTITLE0=A\x07 / x\r\n", "XZ", "Y", {"A / x"}, 1, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::FakeCddbServer fresh;
        // Without a quit the server would wait: it hangs up after sending.
        fresh.answer(QStringLiteral("cddb read"), {kEntryStatus + c.body + ".\r\n"}, c.quits == 0);
        kvtest::RecordingView v;
        v.server = fresh.address();
        v.rows = {kRock};
        // No track lengths are set here, because a read sends just the genre and disc ID of the
        // row.
        kv::CddbClient cl(&v);
        kvtest::Watchdog dog(cl);
        cl.readSelectedEntry();
        EXPECT_FALSE(dog.fired);
        EXPECT_EQ(cl.strDiscArtist, c.artist);
        EXPECT_EQ(cl.strDiscTitle, c.title);
        EXPECT_EQ(v.tracks, c.tracks);
        EXPECT_EQ(v.questions.size(), c.questions);
        // Stays false if the question was not asked, whatever the view would have answered.
        EXPECT_EQ(cl.blnSplitNames, c.split);
        // The entry without track lines ends without a quit, so there the server's own close has
        // to finish the exchange.
        EXPECT_EQ(fresh.count(kQuit), c.quits);
    }
}

TEST_F(CddbClientTest, ReadFailureAndRowsThatCannotBeRead)
{
    server.answer(QStringLiteral("cddb read"), {"401 rock 7a0b1c0d No such CD entry in database.\r\n"});
    read(kRock);
    EXPECT_EQ(server.received, (QStringList{kHello, QStringLiteral("cddb read rock 7a0b1c0d"), kQuit}));
    // The failure is added as a row, just as after a query.
    EXPECT_EQ(view.rows.last(), (CddbRow{QString(), QString(), QStringLiteral("NO MATCH FOUND!!!")}));

    // A failure row, or a row with other than a database genre and ID, is
    // never read.
    for (const CddbRow &row : {CddbRow{QString(), QString(), QStringLiteral("NO MATCH FOUND!!!")},
                               CddbRow{QStringLiteral("7a0b1c0d"), QStringLiteral("rock rock"), QString()},
                               CddbRow{QStringLiteral("7a0b1c0d\r\nquit"), QStringLiteral("rock"), QString()}}) {
        // The server's count runs on from the read above, so the rows are judged by its not
        // changing. The third row's disc ID contains a line end, which would turn one command into
        // two if it were sent.
        const int before = server.connections;
        read(row);
        EXPECT_EQ(server.connections, before);
    }
}

TEST_F(CddbClientTest, ServerListKeepsTheCddbHostsThatAreHostNames)
{
    // Two of the five lines qualify. The web host speaks http rather than cddbp, "a|b" contains
    // the character that separates names in the stored list, and "8880" has too few words. A line
    // that does not qualify is passed over, and the hosts after it still count.
    const QByteArray list = kSitesStatus + "cddb1.example cddbp 8880 N000.00 W000.00 Somewhere\r\n"
                                           "web.example http 80 /~cddb/cddb.cgi N000.00 W000.00 Web\r\n"
                                           "a|b cddbp 8880 N000.00 W000.00 Bad\r\n"
                                           "8880\r\n"
                                           "cddb2.example cddbp 8880 N000.00 W000.00 Elsewhere\r\n.\r\n";
    // The list arrives whole and then cut at byte 100, which lies inside the first host's line.
    for (const QList<QByteArray> &pieces : {QList<QByteArray>{list}, QList<QByteArray>{list.left(100), list.mid(100)}}) {
        kvtest::FakeCddbServer fresh;
        fresh.answer(QStringLiteral("sites"), pieces);
        kvtest::RecordingView v;
        v.server = fresh.address();
        kv::CddbClient cl(&v);
        // Emptied so that the second pass cannot succeed on the names stored by the first.
        main.main.strServerList.clear();
        main.main.intServer = 5;
        kvtest::Watchdog dog(cl);
        cl.downloadServerList();
        ASSERT_FALSE(dog.fired);
        // No quit is sent after a site list; the client just closes, which the panel shows as
        // "User Quit.".
        EXPECT_EQ(fresh.received, (QStringList{kHello, QStringLiteral("sites")}));
        EXPECT_EQ(v.servers, (QStringList{QStringLiteral("cddb1.example"), QStringLiteral("cddb2.example")}));
        // Each name is followed by the separator, the last one too.
        EXPECT_EQ(main.main.strServerList, QStringLiteral("cddb1.example|cddb2.example|"));
        EXPECT_EQ(v.states(), (QStringList{QStringLiteral("Connected!"), QStringLiteral("User Quit."),
                                           QStringLiteral("Connection Closed.")}));
        EXPECT_FALSE(cl.blnSitesMode);
    }
}

TEST_F(CddbClientTest, EmptyAddressGreetsWithHostNameAndAddress)
{
    main.main.strFreedbEmail.clear();
    server.answer(QStringLiteral("cddb query"), {"202 No match for disc ID 1a025803.\r\n"});
    query();
    // Fatal, since first() must not be called on an empty list.
    ASSERT_FALSE(server.received.isEmpty());
    EXPECT_EQ(server.received.first(),
              QStringLiteral("cddb hello %1 127.0.0.1 kestrovane 0.99").arg(QHostInfo::localHostName()));
    // The setting is filled with this fixed text, not with the name and address that were sent.
    EXPECT_EQ(main.main.strFreedbEmail, QStringLiteral("LocalHostName@LocalIP"));
}

TEST_F(CddbClientTest, ConnectionStatesInPanelThree)
{
    quint16 closedPort;
    {
        // Port 0 lets the system choose a free port. The probe stops listening at the end of the
        // block, which leaves a port number where a connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        closedPort = probe.serverPort();
    }
    // The error handler goes idle, then shows the error until the waiting
    // lookup ends.
    const QStringList errorStates = {QStringLiteral("Connecting..."), QStringLiteral("Connection Closed."),
                                     QStringLiteral("Connection Error."), QStringLiteral("Connection Closed.")};
    view.server = QStringLiteral("127.0.0.1:%1").arg(closedPort);
    query();
    EXPECT_EQ(view.states(), errorStates);
    // A server that is no host name fails alike, connecting nowhere.
    view.panels.clear();
    // The blank makes this no host name, yet the view has to see the same four states as for a
    // refused connection.
    view.server = QStringLiteral("bad host");
    query();
    EXPECT_EQ(view.states(), errorStates);

    // A silent server until Cancel; a second lookup meanwhile does nothing.
    view.panels.clear();
    view.server = server.address();
    server.silent = true;
    bool secondRan = false;
    // query() does not return before the exchange ends, so the second lookup and the cancel have
    // to come from a timer that fires while it waits.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Waits for the connection to stand and then acts a single time.
        if (secondRan || !view.panels.value(3).contains(QStringLiteral("Connected!")))
            return;
        // Set before the calls, so that a timer tick arriving inside them does nothing.
        secondRan = true;
        client.getCDDBInfo();
        client.cancel();
    });
    poll.start(20);
    query();
    EXPECT_TRUE(secondRan);
    // The earlier lookups went elsewhere, so the one connection is the first lookup's and the
    // second made none.
    EXPECT_EQ(server.connections, 1);
    // "Connecting..." appears once, so the second lookup did not touch the panel either.
    EXPECT_EQ(view.states(), (QStringList{QStringLiteral("Connecting..."), QStringLiteral("Connected!"),
                                          QStringLiteral("User Quit."), QStringLiteral("Connection Closed.")}));
}

TEST(CddbReplyAssembler, LinesUpToTheLimitWhateverTheirPieces)
{
    const qsizetype max = kv::CddbReplyAssembler::maxLine;
    const QByteArray status = "202 No match for disc ID 1a025803.\r\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        // A line with a code that announces no list is a complete reply by itself, so the long
        // line of x in the first case counts as the second one.
        int replies; // complete replies returned
        bool malformed;
    };
    // The limit applies to the text without its line end. A line still open may hold one byte
    // more, as CR does in the second case; with two more it is malformed even if no end has come.
    // Once that happens, the good status after the long line is no longer counted, and the total
    // stays at 1.
    const Case cases[] = {
        {"a line of the longest length", status + QByteArray(max, 'x') + "\r\n", 2, false},
        {"the longest line waiting for its LF", status + QByteArray(max, 'x') + "\r", 1, false},
        {"the longest line without CR or LF", status + QByteArray(max + 1, 'x'), 1, false},
        {"one byte more, ended", status + QByteArray(max + 1, 'x') + "\n" + status, 1, true},
        {"one byte more and one after, unended", status + QByteArray(max + 2, 'x'), 1, true},
        {"a list line too long", "211 Found inexact matches\r\n" + QByteArray(max + 1, 'x') + "\r\n.\r\n", 0, true},
    };
    for (const Case &c : cases) {
        // The same bytes are fed whole, in pieces of 1000 and in pieces of 7, and neither the
        // count nor the verdict may depend on the cuts.
        for (const qsizetype piece : {c.bytes.size(), qsizetype(1000), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            kv::CddbReplyAssembler replies;
            int count = 0;
            // mid() returns what is left when the last piece is shorter.
            for (qsizetype at = 0; at < c.bytes.size(); at += piece)
                count += int(replies.add(c.bytes.mid(at, piece)).size());
            EXPECT_EQ(count, c.replies);
            EXPECT_EQ(replies.malformed(), c.malformed);
            // Nothing more is taken once malformed.
            if (c.malformed) {
                EXPECT_TRUE(replies.add(status).isEmpty());
            }
            // Clearing drops both the bytes held back and the malformed state, so the next status
            // gives its one reply again.
            replies.clear();
            EXPECT_EQ(replies.add(status).size(), 1);
        }
    }
}

TEST(CddbChecks, ServerTextsThatMayBeUsed)
{
    for (const char *genre : {"rock", "newage", "z"})
        EXPECT_TRUE(kv::isValidGenre(QString::fromLatin1(genre))) << genre;
    // A genre is lower-case letters and nothing else. The last text matters because a pattern
    // ending in a dollar sign also matches before a final line end.
    for (const char *genre : {"", "Rock", "rock!", "ro ck", "rock\n"})
        EXPECT_FALSE(kv::isValidGenre(QString::fromLatin1(genre))) << genre;
    for (const char *id : {"7a0b1c0d", "7A0B1C0D", "00000000"})
        EXPECT_TRUE(kv::isValidDiscId(QString::fromLatin1(id))) << id;
    // Exactly eight hexadecimal digits are needed; seven, nine, a letter beyond f or a blank are
    // refused.
    for (const char *id : {"", "7a0b1c0", "7a0b1c0d0", "7a0b1c0g", "7a0b 1c0"})
        EXPECT_FALSE(kv::isValidDiscId(QString::fromLatin1(id))) << id;
    for (const char *host : {"gnudb.gnudb.org", "127.0.0.1:8880", "a-b.example:1", "x:65535"})
        EXPECT_TRUE(kv::isValidServerEntry(QString::fromLatin1(host))) << host;
    // A port may be left out, but after a colon it must be a number from 1 to 65535, and the host
    // in front of it must not be empty.
    for (const char *host : {"", "bad host", "a|b", "x:", "x:0", "x:65536", "x:8a", ":80", "h/x", "h\r\n"})
        EXPECT_FALSE(kv::isValidServerEntry(QString::fromLatin1(host))) << host;
    // DNS names have at most 253 characters; this one has 254.
    EXPECT_FALSE(kv::isValidServerEntry(QString(254, QLatin1Char('a'))));

    // Entries that fail the check and the empty ones between separators are dropped, and the
    // others keep their order.
    EXPECT_EQ(kv::serversFromSetting(QStringLiteral("bad host|a.example||b.example:8881|x:99999|")),
              (QStringList{QStringLiteral("a.example"), QStringLiteral("b.example:8881")}));
    const auto server = kv::parseServer(QStringLiteral("b.example:8881"), kv::kCddbPort);
    // Fatal, because the result is dereferenced in the next lines.
    ASSERT_TRUE(server);
    EXPECT_EQ(server->host, QStringLiteral("b.example"));
    EXPECT_EQ(server->port, 8881);
    // Without a port of its own the entry gets the one passed in, here 8880.
    EXPECT_EQ(kv::parseServer(QStringLiteral("b.example"), kv::kCddbPort)->port, 8880);
}
