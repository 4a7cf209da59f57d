// The web text search: its address, its request, the reply's body and the
// rows read from the result page; then the dialog's search against a
// loopback web server.
#include "audioinfo/cddbProtocol.h"
#include "audioinfo/frmFreeDB.h"
#include "cddbtesting.h"
#include "common/strings.h"
#include "support/fakemainwindow.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kv::CddbRow;

namespace {

// A result page for the words "blue river live" from web host `host`.
QByteArray resultPage(const QString &host)
{
    // Every link to the searched host starts with this text; a case adds the category, the disc ID
    // and the title. The host is a parameter because the dialog tests search a loopback address.
    const QByteArray link = "<a href=\"http://" + host.toUtf8() + "/freedb_search_fmt.php?cat=";
    return "<html><body><table>\n"
           // Matches in any case.
           "<tr><td>" + link + "rock&id=7a0b1c0d\">BLUE RIVER / LIVE at Home</a></td></tr>\n"
           // The same disc in a second category takes the title before it.
           "<tr><td>" + link + "misc&id=7a0b1c0d\"><font size=-1>misc</font></a> (blue river live)</td></tr>\n"
           // A word missing.
           "<tr><td>" + link + "jazz&id=11111111\">Blue River</a></td></tr>\n"
           // No database genre.
           "<tr><td>" + link + "Rock!&id=22222222\">Blue River Live</a></td></tr>\n"
           // Two links in one line: the first is read.
           "<tr><td>" + link + "folk&id=33333333\">Blue River Live 1</a>" + link +
           "folk&id=44444444\">Blue River Live 2</a></td></tr>\r\n"
           // Another host.
           "<a href=\"http://other.example/freedb_search_fmt.php?cat=rock&id=55555555\">blue river live</a>\n"
           // Cut links.
           + link + "rock&id=66666666\">blue river live\n" + link + "rock\">blue river live</a>\n" + link +
           "rock&id=77777777 blue river live</a>\n</table></body></html>\n";
}

// The rows expected from resultPage, in page order, as disc ID, category and title. The second
// link shows only its category, so its row repeats the title found for the same ID just before.
const QList<CddbRow> kRows = {
    {QStringLiteral("7a0b1c0d"), QStringLiteral("rock"), QStringLiteral("BLUE RIVER / LIVE at Home")},
    {QStringLiteral("7a0b1c0d"), QStringLiteral("misc"), QStringLiteral("BLUE RIVER / LIVE at Home")},
    {QStringLiteral("33333333"), QStringLiteral("folk"), QStringLiteral("Blue River Live 1")},
};

// A title must contain all of these words, in upper or lower case, to become a row.
const QStringList kWords = {QStringLiteral("blue"), QStringLiteral("river"), QStringLiteral("live")};

// Encodes a body as HTTP chunks: the length in hexadecimal, the data, and a closing chunk of
// length 0. The first length carries an extension after a semicolon, which the decoder has to
// skip. `size` must be positive or the loop would not advance.
QByteArray chunked(const QByteArray &body, int size)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += size) {
        const QByteArray part = body.mid(at, size);
        out += QByteArray::number(part.size(), 16) + (at == 0 ? ";ext=1" : "") + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

TEST(WebSearch, AddressEncodesTheWords)
{
    struct Case {
        const char *entered;
        const char *words;
    };
    // Each blank becomes a plus sign, so two blanks give two. Letters, digits and "-", "_", ".",
    // "~" stay; the rest is written as upper-case hexadecimal of its UTF-8 bytes, so é becomes
    // %C3%A9.
    const Case cases[] = {
        {"blue river live", "blue+river+live"},
        {"AC/DC & Caf\xc3\xa9", "AC%2FDC+%26+Caf%C3%A9"},
        {"a  b", "a++b"},
        {"x=1&y#z?", "x%3D1%26y%23z%3F"},
        {"A-Z_a.z~0", "A-Z_a.z~0"},
        {"\r\n", "%0D%0A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kv::searchAddress(QStringLiteral("gnudb.org"), QString::fromUtf8(c.entered)),
                  QStringLiteral("http://gnudb.org/freedb_search.php?words=") + QString::fromLatin1(c.words) +
                      QStringLiteral("&allfields=NO&fields=artist&fields=title&allcats=YES&grouping=none"))
            << c.entered;
}

TEST(WebSearch, RowsFromPlainAndChunkedReplies)
{
    const QByteArray body = resultPage(QStringLiteral("gnudb.org"));
    const QByteArray plain = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body;
    EXPECT_EQ(kv::searchResultRows(plain, QStringLiteral("gnudb.org"), kWords), kRows);
    // Chunks cut the link lines; decoded first, they read the same.
    for (int size : {1, 7, 64, 5000}) {
        // Size 1 puts each byte in a chunk of its own, while 5000 holds the whole page in one.
        const QByteArray reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body, size);
        EXPECT_EQ(kv::httpReplyBody(reply), body) << size;
        EXPECT_EQ(kv::searchResultRows(reply, QStringLiteral("gnudb.org"), kWords), kRows) << size;
    }
    // Broken chunking keeps what came before the break.
    EXPECT_EQ(kv::httpReplyBody("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nzz\r\nnext"),
              QByteArray("abc"));
    // The length is hexadecimal, so 10 announces 16 bytes. Only three arrive, and they are kept.
    EXPECT_EQ(kv::httpReplyBody("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc"), QByteArray("abc"));
    // Eighteen hexadecimal digits do not fit 64 bits. The length counts as broken, and as no chunk
    // came before it the body is empty.
    EXPECT_EQ(kv::httpReplyBody("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\nabc"),
              QByteArray());
    // A reply without rows, and with no words matching.
    EXPECT_TRUE(kv::searchResultRows("HTTP/1.1 404 Not Found\r\n\r\n", QStringLiteral("gnudb.org"), kWords).isEmpty());
    EXPECT_TRUE(kv::searchResultRows(plain, QStringLiteral("gnudb.org"), {QStringLiteral("absent")}).isEmpty());
}

namespace {

// Runs the dialog against two loopback servers, one for CDDB and one for the web search, with
// scripted answers to its prompts. A test sets the replies and answers first and then calls
// open(), which runs its steps while the dialog is up.
struct WebSearchDialogTest : ::testing::Test {
    kvtest::FakeMainWindow main;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeCddbServer cddb;
    kvtest::FakeCddbServer web;
    std::unique_ptr<kv::frmFreeDB> dlg;

    void SetUp() override
    {
        // The tests compare button captions, so the texts must be the default ones.
        kv::resetDefaultStrings();
        main.main.strFreedbEmail = QStringLiteral("user@example.org");
        main.main.strServerList = cddb.address() + QLatin1Char('|');
        // The disc itself finds no match, so rows in the album list can only come from the web
        // search.
        cddb.answer(QStringLiteral("cddb query"), {"202 No match for disc ID 1a025803.\r\n"});
        web.http = true;
        dlg = std::make_unique<kv::frmFreeDB>();
        // webHost() gives access to the host name itself; setting it before the first search keeps
        // the requests on the loopback server.
        dlg->webHost() = web.address();
    }
    void TearDown() override
    {
        // The dialog goes first, while the main window, the prompts and the servers it works with
        // still exist.
        dlg.reset();
        kv::resetDefaultStrings();
    }
    bool idle() const { return dlg->isVisible() && !dlg->isBusy() && dlg->cmdQuit->text() == QLatin1String("&Quit"); }
    // Opens the dialog and, once idle, runs the steps and closes it.
    void open(bool splitMode, const std::function<void()> &steps)
    {
        bool ran = false;
        QTimer poll;
        poll.setInterval(20);
        // The calls below return only after the dialog has closed, so the steps run from a timer
        // inside its event loop. Each tick does nothing until the dialog is idle.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran || !idle())
                return;
            // Set before the steps, because their clicks may run the event loop again and a
            // further tick must not start them twice.
            ran = true;
            poll.stop();
            steps();
            // The steps may already have closed the dialog themselves.
            if (dlg->isVisible())
                dlg->unloadForm();
        });
        poll.start();
        kvtest::DialogWatchdog watchdog([&] { dlg->unloadForm(); });
        // The disc has a 2-second lead and pieces of 180, 200 and 220 seconds, so its tracks start
        // at 2, 182 and 382. Their digit sums 2 + 11 + 13 make 1a, the 600 seconds make 0258 and
        // the track count 03: the ID 1a025803 in the canned reply.
        if (splitMode)
            dlg->GetTrackLengths();
        else
            dlg->QueryFreedb({2000, 180000, 200000, 220000});
        // Catches a dialog that closed before it was idle; the checks inside the steps would
        // otherwise be skipped without notice.
        EXPECT_TRUE(ran);
    }
    QStringList inputBoxes() const
    {
        // Collects the text each input box was opened with, in the order of asking, which shows
        // the words the dialog remembered.
        QStringList presets;
        for (const auto &a : prompts.service->asked)
            if (a.kind == QLatin1String("inputBox"))
                presets << a.detail;
        return presets;
    }
};

} // namespace

TEST_F(WebSearchDialogTest, SendsTheRequestAndListsTheRows)
{
    const QByteArray body = resultPage(web.address());
    for (const bool chunks : {false, true}) {
        SCOPED_TRACE(chunks);
        // Both passes use the same web server, so the first request must be gone before the second
        // is compared.
        web.received.clear();
        web.rawReceived.clear();
        // The page is split at byte 300 or into chunks of 90 bytes, so the dialog has to join and
        // decode the reply before it looks for links.
        web.httpReply = chunks ? QList<QByteArray>{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                                                   chunked(body, 90)}
                               : QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n", body.left(300),
                                                   body.mid(300)};
        cddb.answer(QStringLiteral("cddb read"),
                    {"210 misc 7a0b1c0d CD database entry follows (until terminating `.')\r\nTTITLE0=x\r\n.\r\n"});
        prompts.service->answers = {QStringLiteral("blue river live")};
        open(false, [&] {
            dlg->cmdTextSearch->click();
            // The request line carries the full address, host included. The empty last entry is
            // the blank line that ends the headers.
            const QStringList request = {
                QStringLiteral("GET http://%1/freedb_search.php?words=blue+river+live&allfields=NO&fields=artist"
                               "&fields=title&allcats=YES&grouping=none HTTP/1.1")
                    .arg(web.address()),
                QStringLiteral("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                               "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, "
                               "application/x-comet, */*"),
                QStringLiteral("Accept-Language: en"),
                QStringLiteral("cache-Control: no-cache"),
                QStringLiteral("User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)"),
                QStringLiteral("Host: ") + web.address(),
                QStringLiteral("Connection: close"),
                QString(),
            };
            EXPECT_EQ(web.received, request);
            // Joining leaves one line end before the empty entry and the added one completes the
            // blank line. Unlike the list of lines, the raw bytes also show that the lines end in
            // CR LF.
            EXPECT_EQ(web.rawReceived, (request.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
            ASSERT_EQ(dlg->listAlbums->topLevelItemCount(), kRows.size());
            for (int i = 0; i < kRows.size(); ++i) {
                const QTreeWidgetItem *item = dlg->listAlbums->topLevelItem(i);
                EXPECT_EQ((CddbRow{item->text(0), item->text(1), item->text(2)}), kRows[i]);
            }
            // With rows in the list the button fetches tracks; an empty list leaves it at "Get
            // &Matches".
            EXPECT_EQ(dlg->cmdGetTracks->text(), QStringLiteral("Get &Tracks"));
            EXPECT_EQ(dlg->listAlbums->currentItem(), dlg->listAlbums->topLevelItem(0));
            // A row found on the web is read like any match.
            dlg->listAlbums->setCurrentItem(dlg->listAlbums->topLevelItem(1));
            dlg->cmdGetTracks->click();
            // The second row shares its disc ID with the first, so the category misc shows that
            // the selected row was used. last() is needed because the CDDB server's record is not
            // cleared between the two passes.
            EXPECT_EQ(cddb.received.filter(QStringLiteral("cddb read")).last(), QStringLiteral("cddb read misc 7a0b1c0d"));
        });
    }
}

TEST_F(WebSearchDialogTest, CancelKeepsTheWordsAndAnEmptyAnswerClearsThem)
{
    web.httpReply = {"HTTP/1.1 200 OK\r\n\r\nnothing\n"};
    // An invalid QVariant stands for a cancelled box, a valid but empty string for one confirmed
    // without text.
    prompts.service->answers = {QStringLiteral("blue river"), QVariant(), QString()};
    open(false, [&] {
        dlg->cmdTextSearch->click();
        EXPECT_EQ(web.connections, 1);
        EXPECT_EQ(dlg->cmdGetTracks->text(), QStringLiteral("Get &Matches"));
        dlg->cmdTextSearch->click(); // cancelled
        EXPECT_EQ(dlg->strSearchWords, QStringLiteral("blue river"));
        dlg->cmdTextSearch->click(); // confirmed empty
        EXPECT_EQ(dlg->strSearchWords, QString());
        // Neither the cancelled nor the empty prompt has sent a request; the one connection is
        // from the first search.
        EXPECT_EQ(web.connections, 1);
    });
    // The third box still offers the words, as the cancelled second one did not clear them.
    EXPECT_EQ(inputBoxes(), (QStringList{QString(), QStringLiteral("blue river"), QStringLiteral("blue river")}));
}

TEST_F(WebSearchDialogTest, InSplitModeGetMatchesSearchesAgain)
{
    web.httpReply = {"HTTP/1.1 200 OK\r\n\r\nno result links\n"};
    prompts.service->answers = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    open(true, [&] {
        // In split mode the search starts on opening: one prompt and one request have happened
        // before any click.
        EXPECT_EQ(web.connections, 1);
        EXPECT_EQ(dlg->cmdGetTracks->text(), QStringLiteral("Get &Matches"));
        dlg->cmdGetTracks->click();
        // The reply has no links, so the list stays empty and the button searches. This one click
        // leads to two more prompts and two more requests, with the answers "b" and "c".
        EXPECT_EQ(web.connections, 3);
    });
    EXPECT_EQ(inputBoxes(), (QStringList{QString(), QStringLiteral("a"), QStringLiteral("b")}));
    // Split mode has no disc to look up, and without a found row there is no entry to read, so the
    // CDDB server is not contacted.
    EXPECT_EQ(cddb.connections, 0);
}
