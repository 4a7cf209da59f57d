/*
 * Wraps one QTcpSocket at a time and passes its signals on as the four events of the class.
 * connectTo puts a fresh socket in m_socket, and close takes it out again. When the other side
 * closes, m_socket stays set, so getData can still take what had arrived. Without a socket,
 * reading gives empty results and sending does nothing.
 */
#include "platform/clientSocket.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

namespace kv {

ClientSocket::ClientSocket(QObject *parent) : QObject(parent) {}

ClientSocket::~ClientSocket()
{
    close();
}

void ClientSocket::connectTo(const QString &host, quint16 port)
{
    close();
    m_socket = new QTcpSocket(this);
    QTcpSocket *s = m_socket;
    connect(s, &QTcpSocket::connected, this, &ClientSocket::Connect);
    connect(s, &QTcpSocket::readyRead, this, [this, s] { emit DataArrival(s->bytesAvailable()); });
    connect(s, &QTcpSocket::disconnected, this, &ClientSocket::Close);
    connect(s, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The other side closing is the Close event (disconnected follows).
        if (error != QAbstractSocket::RemoteHostClosedError)
            onError(int(error));
    });
    s->connectToHost(host, port);
}

void ClientSocket::onError(int number)
{
    const QString description = m_socket ? m_socket->errorString() : QString();
    emit Error(number, description);
}

// The order matters: abort on a connected socket emits disconnected, which would go out as Close
// if the signals were still joined. The deletion is deferred because a listener may call this from
// inside one of the socket's own signals.
void ClientSocket::close()
{
    if (!m_socket)
        return;
    QTcpSocket *s = m_socket;
    m_socket = nullptr;
    disconnect(s, nullptr, this, nullptr);
    s->abort();
    s->deleteLater();
}

bool ClientSocket::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ClientSocket::sendData(const QByteArray &data)
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(data);
}

QByteArray ClientSocket::getData()
{
    return m_socket ? m_socket->readAll() : QByteArray();
}

qint64 ClientSocket::bytesAvailable() const
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

QString ClientSocket::localHostName()
{
    return QHostInfo::localHostName();
}

QString ClientSocket::localIP() const
{
    if (!m_socket)
        return QString();
    QHostAddress address = m_socket->localAddress();
    bool ok = false;
    // An IPv4 address in its IPv6-mapped form is turned back into the plain dotted form.
    const quint32 v4 = address.toIPv4Address(&ok);
    if (ok)
        address = QHostAddress(v4);
    return address.toString();
}

} // namespace kv
