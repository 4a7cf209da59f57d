/*
 * Lets a later start of the program hand its command line to the instance already running. Both
 * sides work out the same lock and socket paths from the program folder and the effective user, so
 * they meet without configuration. The first instance takes the lock and then calls listen(), an
 * order that matters because listen() deletes whatever socket lies at the path. The later start
 * connects, sends one length-prefixed command and blocks until an answer byte or a close. Each
 * side checks the other's user before a command is exchanged.
 */
#include "platform/singleinstance.h"

#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace kv::platform {

namespace {
// A command line is short; anything bigger is not ours.
constexpr quint32 kMaxCommandBytes = 1u << 20;
constexpr char kAnswer = '1';

// Both starts must arrive at the same folder here, or neither finds the other's lock and socket.
QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// Four bytes of big-endian length, then the text. The length counts UTF-8 bytes, not characters:
// "é" gives 00 00 00 02 and two bytes.
QByteArray frame(const QString &command)
{
    const QByteArray body = command.toUtf8();
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    return out + body;
}
} // namespace

QString instanceKey()
{
    const QString folder = programFolder();
    // Resolves symbolic links, so one folder reached by two paths gives one key. The result is
    // empty when the folder does not exist; the plain path is hashed then.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData((canonical.isEmpty() ? folder : canonical).toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(QByteArray::number(qulonglong(::geteuid())));
    // Sixteen bytes of the hash become 32 hex digits, so the name is 43 characters for any folder
    // depth; local socket paths have a small length limit.
    return QStringLiteral("kestrovane-") + QString::fromLatin1(hash.result().left(16).toHex());
}

QString instanceSocketPath()
{
    return runtimeFolder() + QLatin1Char('/') + instanceKey();
}

QString instanceLockPath()
{
    return runtimeFolder() + QLatin1Char('/') + instanceKey() + QStringLiteral(".lock");
}

bool peerIsSameUser(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return false;
#if defined(SO_PEERCRED)
    struct ucred cred = {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socketDescriptor), &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#endif
}

// --- the lock ----------------------------------------------------------------

InstanceLock::InstanceLock() = default;

// Defined here, where QLockFile is a complete type; destroying it releases a held lock.
InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    // Assigning a new QLockFile below would destroy, and so release, a lock already held.
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(instanceLockPath());
    // A running instance's lock never goes stale by age, only when its
    // process is gone.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // Only a lock held by someone else gives false. After any other error the result is true while
    // isLocked() stays false.
    return m_lock->error() != QLockFile::LockFailedError;
}

bool InstanceLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

// --- the running instance's side -------------------------------------------------

InstanceServer::InstanceServer(Handler handler, QObject *parent) : QObject(parent), m_handler(std::move(handler))
{
}

InstanceServer::~InstanceServer()
{
    if (m_server)
        m_server->close();
}

bool InstanceServer::listen()
{
    if (m_server && m_server->isListening())
        return true;
    // Created once, so a repeated listen() after a failure does not connect the signal twice.
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
    }
    const QString path = instanceSocketPath();
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

bool InstanceServer::isListening() const
{
    return m_server && m_server->isListening();
}

void InstanceServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, [socket] {
            // A socket whose command is being handled is freed after that.
            if (!socket->property("handling").toBool())
                socket->deleteLater();
        });
        // Bytes that came before readyRead was connected raise no new signal, so they are looked
        // at now.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void InstanceServer::onReadyRead(QLocalSocket *socket)
{
    // The handler may run events and bring more data in; one connection carries one command, so
    // later bytes are ignored.
    if (socket->property("handling").toBool() || socket->property("done").toBool())
        return;
    if (socket->bytesAvailable() < 4)
        return;
    char head[4];
    // Peeking leaves the length in the buffer, so a call that finds the command incomplete can
    // start over at the next readyRead. A length of 10 needs 14 bytes.
    socket->peek(head, 4);
    const quint32 size = qFromBigEndian<quint32>(head);
    if (size > kMaxCommandBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + size))
        return;
    socket->skip(4);
    const QString command = QString::fromUtf8(socket->read(size));
    socket->setProperty("handling", true);
    // Turns null if the socket is destroyed while the handler runs.
    QPointer<QLocalSocket> guard(socket);
    if (m_handler)
        m_handler(command);
    if (!guard)
        return;
    // Cleared before disconnecting, so the disconnected slot frees the socket.
    socket->setProperty("handling", false);
    socket->setProperty("done", true);
    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write(&kAnswer, 1);
        socket->flush();
        socket->disconnectFromServer();
    } else {
        // The sender left during the handler, when the disconnected slot held back the deletion;
        // it is made up for here.
        socket->deleteLater();
    }
}

// --- the later start's side ---------------------------------------------------------

bool sendToRunningInstance(const QString &command, int connectTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(instanceSocketPath());
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    if (!peerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(frame(command));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(-1))
            return false;
    // The answer comes once the command has been carried out, which may be
    // a whole write; the socket closing without one ends the wait too.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(-1))
            break;
    // Also reached when the connection closed without an answer; the answer's value is not
    // examined.
    return true;
}

} // namespace kv::platform
