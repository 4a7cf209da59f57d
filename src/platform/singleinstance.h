#pragma once
// One running instance per program folder and user. A lock file tells that an
// instance runs; a local socket, reachable by the same user only, carries a
// later start's command line to it. Both live in the user's runtime folder and
// are named from a hash of the program folder and the user, so nothing of the
// program folder is touched.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace kv::platform {

// "kestrovane-" and a hash of the (canonical) program folder and the user id.
QString instanceKey();
// The full path of the instance channel's socket.
QString instanceSocketPath();
// The full path of the instance lock file.
QString instanceLockPath();

// The lock of the running instance, held for the object's life.
class InstanceLock {
public:
    InstanceLock();
    ~InstanceLock();
    // Takes the lock; false when another live instance holds it. A lock
    // left behind by a crashed instance is taken over. When the lock cannot
    // be made at all (no runtime folder) the program runs as the first one.
    bool tryLock();
    bool isLocked() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The running instance's side: receives one command per connection, hands
// it to `handler` and answers once the handler has returned, so that the
// sender waits until the command has been carried out. Only peers of the
// same user are accepted.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString &command)>;
    explicit InstanceServer(Handler handler, QObject *parent = nullptr);
    ~InstanceServer() override;
    // Starts listening; a socket left behind by a crashed instance is removed
    // first (the caller holds the instance lock).
    bool listen();
    bool isListening() const;

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    Handler m_handler;
    QLocalServer *m_server = nullptr;
};

// The later start's side: hands `command` to the running instance and waits
// until it has been handled. False when no instance accepts commands (none
// listening, or the peer is not the same user); nothing is sent then.
bool sendToRunningInstance(const QString &command, int connectTimeoutMs = 5000);

// True when the peer of a connected local socket runs as this process's user.
bool peerIsSameUser(qintptr socketDescriptor);

} // namespace kv::platform
