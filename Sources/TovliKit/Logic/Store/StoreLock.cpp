#include "StoreLock.h"

#include "StoreError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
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

// The holder writes its pid into the file, so the message can name it.
QString holderOf(int fd)
{
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    const QByteArray text = QByteArray(buffer, n > 0 ? int(n) : 0).trimmed();
    bool ok = false;
    const qint64 pid = text.toLongLong(&ok);
    return ok && pid > 0 ? QString::number(pid) : QStringLiteral("unknown");
}

} // namespace

StoreLock::StoreLock(const QString& storePath)
{
    const QString lockPath = storePath + suffix;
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

    const std::lock_guard guard(holdsMutex());
    Hold& hold = holds()[{ m_device, m_inode }];
    if (hold.holders > 0) {
        ::close(fd);
        ++hold.holders;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const QString holder = holderOf(fd);
        ::close(fd);
        holds().erase({ m_device, m_inode });
        if (error == EWOULDBLOCK) {
            throw StoreError(QStringLiteral("The store %1 is in use by another Tovli process "
                                            "(pid %2). Quit that one first: two processes on "
                                            "one store would overwrite each other's changes.")
                                 .arg(storePath, holder));
        }
        throw StoreError(
            QStringLiteral("Could not lock the store %1: %2").arg(storePath, errorText(error)));
    }
    // The pid serves only the message of a second process, which says "unknown" without it.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written
            = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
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
