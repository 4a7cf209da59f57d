#pragma once
// The program's TCP client connection, one at a time, reporting what happens
// on it as four events: the connection is made, data arrived, the other side
// closed it, or an error ended it. Closing it from this side reports nothing.
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace kv {

class ClientSocket : public QObject {
    Q_OBJECT
public:
    explicit ClientSocket(QObject *parent = nullptr);
    ~ClientSocket() override;

    // Starts a connection to host:port on a fresh socket (an open one is
    // closed first). The local port is left to the system. The outcome
    // arrives as Connect or Error.
    void connectTo(const QString &host, quint16 port);
    // Ends the connection at once; no event follows.
    void close();
    bool isConnected() const;

    void sendData(const QByteArray &data);
    // Everything received and not yet taken.
    QByteArray getData();
    qint64 bytesAvailable() const;

    // This machine's host name, and the address of this end of the
    // connection ("" when not connected).
    static QString localHostName();
    QString localIP() const;

signals:
    void Connect();
    void DataArrival(qint64 bytesTotal);
    void Close();
    void Error(int number, const QString &description);

private:
    void onError(int number);
    QTcpSocket *m_socket = nullptr;
};

} // namespace kv
