#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;
class QLockFile;
class QLocalSocket;

// One running Tovli per user: two processes on one store would lose each other's changes.
// The first listens on a local socket; a later launch sends it one word and exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Command { show, toggle };
    Q_ENUM(Command)

    // `serverName` is a socket path; the default lies in the user's private runtime folder.
    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR (a folder only the user can enter), else a per-user name in /tmp.
    static QString defaultServerName();

    // Delivers the command to a running instance; false when none answered in time.
    bool sendToRunning(Command command, int timeoutMs = 1000) const;
    // Starts listening; false when another instance already does (or the socket cannot be
    // made). A lock file beside the socket decides who is first, since binding a socket with
    // access options replaces an existing one; a crashed instance's lock and socket are
    // taken over.
    bool listen();

    static QByteArray word(Command command);
    // Only the two words, exactly, each on its own line.
    static std::optional<Command> parse(const QByteArray& line);

Q_SIGNALS:
    void commandReceived(SingleInstance::Command command);

private:
    void accept();
    void read(QLocalSocket* socket);

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
