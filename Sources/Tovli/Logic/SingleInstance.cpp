/*
 * Lets a later launch hand a one-word command to the process that already runs, and lets the first
 * process claim that role. The sending side connects, checks the peer's user, writes one line and
 * leaves. The listening side takes a lock file, then binds the socket, and turns each valid line
 * into a commandReceived signal. Both sides compare users before a command is written or read, and
 * word() and parse() are the two ends of the same protocol.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Longer than any command: a peer that sends more is not one of ours.
constexpr qint64 maxMessage = 16;
// Counted from acceptance, not from the last byte, so a slow trickle does not extend it.
constexpr int peerTimeoutMs = 2000;

// The peer's user, read from the kernel, not from anything the peer says.
bool peerIsSameUser(const QLocalSocket* socket)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(
            int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length)
        != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{ }

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    // A variable inherited from another user's session can name a folder this user does not own;
    // the temporary folder is used then.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo folder(runtime);
    if (!runtime.isEmpty() && folder.isDir() && folder.ownerId() == ::getuid())
        return QDir(runtime).filePath(QStringLiteral(TOVLI_BUNDLE_ID ".instance"));
    return QDir::temp().filePath(QStringLiteral("tovli-%1.instance").arg(::getuid()));
}

QByteArray SingleInstance::word(Command command)
{
    return command == Command::toggle ? QByteArrayLiteral("toggle") : QByteArrayLiteral("show");
}

std::optional<SingleInstance::Command> SingleInstance::parse(const QByteArray& line)
{
    if (line == "show\n")
        return Command::show;
    if (line == "toggle\n")
        return Command::toggle;
    return std::nullopt;
}

// The timeout applies to each wait on its own, so the default of 1000 allows about three seconds
// in all. True means the bytes were written, not that the command was acted on.
bool SingleInstance::sendToRunning(Command command, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Another user's listener under our name (in a shared folder) is not a running Tovli.
    if (!peerIsSameUser(&socket))
        return false;
    socket.write(word(command) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    // Lock and server stay local until all steps succeed, so a failed attempt releases the lock on
    // return.
    auto lock = std::make_unique<QLockFile>(m_serverName + QStringLiteral(".lock"));
    // Only a dead owner makes a lock stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the lock may do this: without it, a live instance would lose its socket.
    QLocalServer::removeServer(m_serverName);
    if (!server->listen(m_serverName))
        return false;
    m_lock = std::move(lock);
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Deferred, because abort() and disconnectFromServer() can emit disconnected while the
        // socket is still in use further up the stack.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        // A peer that never finishes its line does not hold the socket open for ever.
        QTimer::singleShot(peerTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Bytes that came before readyRead was connected may raise no further signal.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    // An unfinished line stays buffered until the next readyRead.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxMessage)
            socket->abort();
        return;
    }
    // A line longer than this limit comes back without its newline, and parse() rejects it.
    const QByteArray line = socket->readLine(maxMessage + 1);
    socket->disconnectFromServer();
    if (const auto command = parse(line))
        Q_EMIT commandReceived(*command);
}
