#include "StoreLock.h"

#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

struct Hold {
    int fd = -1;
    int holders = 0;
};

// By the lock file's identity rather than its name, so that two spellings of one path share
// a hold. flock() belongs to the open file, so a second lock of this process on a new
// descriptor would fail against its own first one.
using Key = std::pair<dev_t, ino_t>;

std::mutex& holdsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<Key, Hold>& holds()
{
    static std::map<Key, Hold> map;
    return map;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The holder's pid, right-aligned in a fixed width: written in one go over an earlier
// holder's, it replaces every byte, so a reader never finds the file empty or half-written.
constexpr int pidWidth = 20;

qint64 pidIn(int fd)
{
    char buffer[pidWidth + 2] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    QByteArray text(buffer, n > 0 ? int(n) : 0);
    text.truncate(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n'));
    bool ok = false;
    const qint64 pid = text.trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

// Names the holder for the message. A holder that has just made the file or just taken the
// lock writes its pid a moment later: until then the file holds nothing, or the pid of an
// earlier holder that has gone (this process among them), so those are read again briefly.
QString holderOf(int fd)
{
    qint64 pid = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        pid = pidIn(fd);
        const bool gone
            = pid <= 0 || pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (!gone)
            return QString::number(pid);
        ::usleep(1000);
    }
    // This process's own pid is never the holder's, whatever the file still says.
    return pid > 0 && pid != ::getpid() ? QString::number(pid) : QStringLiteral("unknown");
}

// The file the path ends at, through symlinks in its folders and in its own name, so that
// every spelling of one store locks one file beside it. A store not made yet resolves as
// far as the path exists.
QString resolvedStorePath(const QString& storePath)
{
    QString path = QFileInfo(storePath).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (folder.isEmpty())
            break;
        path = folder + QLatin1Char('/') + info.fileName();
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
        if (n <= 0 || size_t(n) >= sizeof target)
            break;
        const QString link = QFile::decodeName(QByteArray(target, int(n)));
        path = QDir::isAbsolutePath(link) ? link : folder + QLatin1Char('/') + link;
    }
    return path;
}

} // namespace

StoreLock::StoreLock(const QString& storePath)
{
    const QString lockPath = resolvedStorePath(storePath) + suffix;
    const QByteArray native = QFile::encodeName(lockPath);
    // Close-on-exec: a child must not keep the lock alive after this process ends.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw StoreError(
            QStringLiteral("Could not lock the store %1: %2").arg(storePath, errorText(errno)));
    }
    struct stat info {
    };
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw StoreError(
            QStringLiteral("Could not lock the store %1: %2").arg(storePath, errorText(error)));
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;

    std::unique_lock guard(holdsMutex());
    Hold& hold = holds()[{ m_device, m_inode }];
    if (hold.holders > 0) {
        ::close(fd);
        ++hold.holders;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        holds().erase({ m_device, m_inode });
        // The mutex guards only this process's holds; reading the holder's pid, which may
        // take a while, needs nothing but this descriptor, so the other threads go on.
        guard.unlock();
        if (error == EWOULDBLOCK) {
            const QString holder = holderOf(fd);
            ::close(fd);
            throw StoreError(QStringLiteral("The store %1 is in use by another Tovli process "
                                            "(pid %2). Quit that one first: two processes on "
                                            "one store would overwrite each other's changes.")
                                 .arg(storePath, holder));
        }
        ::close(fd);
        throw StoreError(
            QStringLiteral("Could not lock the store %1: %2").arg(storePath, errorText(error)));
    }
    // The pid serves only the message of a second process, which says "unknown" without it.
    // Cut to length only after it is written: the file is never empty on the way.
    const QByteArray pid
        = QByteArray::number(qint64(::getpid())).rightJustified(pidWidth, ' ') + '\n';
    if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) == pid.size()) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, off_t(pid.size()));
    }
    hold.fd = fd;
    hold.holders = 1;
}

StoreLock::~StoreLock()
{
    const std::lock_guard guard(holdsMutex());
    const auto found = holds().find({ m_device, m_inode });
    if (found == holds().end() || --found->second.holders > 0)
        return;
    // Closing the descriptor releases the lock; the file stays, since removing it could let
    // two later processes lock two different files.
    ::close(found->second.fd);
    holds().erase(found);
}
