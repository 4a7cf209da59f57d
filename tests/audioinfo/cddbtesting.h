#pragma once
// Test helpers for the CD database client: a loopback server that speaks
// from a script (CDDB lines or one HTTP reply), a recording stand-in for the
// dialog, a watchdog, and a database entry made by toc2cddb.
#include "audioinfo/cddbClient.h"
#include "common/strings.h"
#include "support/fakemainwindow.h"
#include "support/testsupport.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace kvtest {

// Listens on 127.0.0.1 on a port of the system's choice. CDDB: sends the
// banner on every connection, answers each line received by the first rule
// whose prefix it starts with (every piece of the answer written on its own,
// a little apart), and closes after "quit". HTTP: sends the reply pieces
// once the request's empty line arrived, then closes.
class FakeCddbServer : public QObject {
public:
    struct Rule {
        QString prefix;
        QList<QByteArray> pieces;
        bool hangUp = false; // closes after the pieces
    };
    QList<Rule> rules;
    QByteArray banner = "201 fake.example CDDBP server v1.5PL3 ready at Mon Jan 01 00:00:00 2024\r\n";
    bool http = false;
    QList<QByteArray> httpReply;
    bool silent = false; // accepts and never answers
    bool hangUp = false; // accepts and closes at once
    QStringList received; // every line, every connection, in order
    QByteArray rawReceived;
    int connections = 0;

    FakeCddbServer()
    {
        m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                accepted(s);
        });
        answer(QStringLiteral("cddb hello"), {"200 Hello and welcome user@example.org running kestrovane 0.99.\r\n"});
    }
    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    // Answers lines beginning with `prefix` (added rules go first).
    void answer(const QString &prefix, const QList<QByteArray> &pieces, bool thenClose = false)
    {
        rules.prepend(Rule{prefix, pieces, thenClose});
    }
    int count(const QString &line) const { return int(received.count(line)); }

private:
    void accepted(QTcpSocket *s)
    {
        ++connections;
        if (silent)
            return;
        if (hangUp) {
            s->disconnectFromHost();
            return;
        }
        if (!http)
            send(s, {banner}, false);
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            const QByteArray data = s->readAll();
            rawReceived += data;
            *buffer += data;
            for (qsizetype lf = buffer->indexOf('\n'); lf >= 0; lf = buffer->indexOf('\n')) {
                QByteArray line = buffer->left(lf);
                buffer->remove(0, lf + 1);
                if (line.endsWith('\r'))
                    line.chop(1);
                lineReceived(s, QString::fromUtf8(line));
            }
        });
    }
    void lineReceived(QTcpSocket *s, const QString &line)
    {
        received << line;
        if (http) {
            if (line.isEmpty())
                send(s, httpReply, true);
            return;
        }
        if (line == QLatin1String("quit")) {
            send(s, {"230 fake.example Closing connection.  Goodbye.\r\n"}, true);
            return;
        }
        for (const Rule &r : rules)
            if (line.startsWith(r.prefix)) {
                send(s, r.pieces, r.hangUp);
                return;
            }
    }
    // Writes the pieces 30 ms apart, then closes when asked.
    void send(QTcpSocket *s, QList<QByteArray> pieces, bool close)
    {
        QPointer<QTcpSocket> socket(s);
        int delay = 0;
        for (const QByteArray &p : pieces) {
            QTimer::singleShot(delay, this, [socket, p] {
                if (socket) {
                    socket->write(p);
                    socket->flush();
                }
            });
            delay += 30;
        }
        if (close)
            QTimer::singleShot(delay, this, [socket] {
                if (socket)
                    socket->disconnectFromHost();
            });
    }
    QTcpServer m_server;
};

// The dialog as the client sees it, recording what it is told.
struct RecordingView : kv::CddbView {
    QList<bool> idleStates;
    QHash<int, QStringList> panels; // every text each panel was given, in order
    QList<kv::CddbRow> rows;
    int listed = 0;
    QStringList tracks;
    QStringList servers;
    QString server;
    int selectedRow = 0;
    QStringList questions;
    bool splitAnswer = true;

    void enableControls(bool Enable) override
    {
        idleStates << Enable;
        if (Enable)
            panels[3] << QStringLiteral("Connection Closed.");
    }
    void setPanelText(int panel, const QString &text) override { panels[panel] << text; }
    void clearAlbums() override { rows.clear(); }
    void addAlbumRow(const kv::CddbRow &row) override { rows << row; }
    void matchesListed() override { ++listed; }
    void clearTracks() override { tracks.clear(); }
    void addTrackLine(const QString &title) override { tracks << title; }
    void serversListed(const QStringList &hosts) override { servers = hosts; }
    QString selectedServer() const override { return server; }
    kv::CddbRow selectedAlbum() const override { return rows.value(selectedRow); }
    bool askSplitTrackNames(const QString &prompt) override
    {
        questions << prompt;
        return splitAnswer;
    }
    // Panel 3's texts without the byte counts.
    QStringList states() const
    {
        QStringList out;
        for (const QString &t : panels.value(3))
            if (!t.startsWith(QLatin1String("Recieving ")))
                out << t;
        return out;
    }
};

// Cancels a client's exchange that runs too long, so a failing test ends.
struct Watchdog {
    bool fired = false;
    QTimer timer;
    Watchdog(kv::CddbClient &client, int ms = 15000)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, &client] {
            fired = true;
            if (client.exchangeRunning())
                client.cancel();
        });
        timer.start(ms);
    }
};

// A database entry as toc2cddb writes it for a TOC of WAV tracks of these
// frame counts (by default three of 13501, 15000 and 16539 frames) whose
// CD-Text holds these titles (disc: "Some Title" by "Some Artist"); "" when
// sox or toc2cddb is missing.
QByteArray toc2cddbEntry(const QStringList &trackTitles, QString *folderOut = nullptr,
                         const QList<int> &frames = {13501, 15000, 16539});

// The stand-ins of one look-up through the dialog: a program folder,
// scripted prompts, the main window with the program's defaults and a
// user's e-mail address, and a loopback database server as its only one.
struct DatabaseSession {
    TestHome home;
    UseService<kv::ScriptedPromptService> prompts;
    FakeMainWindow main;
    FakeCddbServer cddb;

    DatabaseSession()
    {
        kv::resetDefaultStrings();
        main.main.setStartupDefaults(home.path(), home.path());
        main.main.strFreedbEmail = QStringLiteral("user@example.org");
        main.main.strServerList = cddb.address() + QLatin1Char('|');
    }
};

} // namespace kvtest
