#include "StoreLock.h"

#include "StoreError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Hold {
    int fd = -1;
    int holders = 0;
    // Further descriptors of the file, opened while it was held: closed only with the hold.
    std::vector<int> spare;
};

// By the file's identity rather than its name, so that every path to one file shares a hold.
// flock() belongs to the open file, so a second lock of this process on a new descriptor
// would fail against its own first one.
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

[[noreturn]] void cannotLock(const QString& storePath, int error)
{
    throw StoreError(
        QStringLiteral("Could not lock the store %1: %2").arg(storePath, errorText(error)));
}

Key keyOf(const struct stat& info)
{
    return { info.st_dev, info.st_ino };
}

// The process whose flock() holds the file, as the kernel lists it, whatever name that
// process opened the file by. Nothing when nobody holds it any more. The device is compared
// only when it matches at all: some file systems list another device than stat() gives.
std::optional<qint64> holderOf(const Key& key)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QByteArray device = QByteArray::number(major(key.first), 16).rightJustified(2, '0')
        + ':' + QByteArray::number(minor(key.first), 16).rightJustified(2, '0') + ':';
    const QByteArray inode = QByteArray::number(quint64(key.second));
    std::optional<qint64> sameDevice;
    std::vector<qint64> sameInode;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; waiters show "->" after the number.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[3] != "WRITE")
            continue;
        const QByteArray& where = fields[5];
        const qsizetype inodeStart = where.lastIndexOf(':') + 1;
        if (inodeStart <= 0 || where.mid(inodeStart) != inode)
            continue;
        bool ok = false;
        const qint64 pid = fields[4].toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        if (where.startsWith(device))
            sameDevice = pid;
        else
            sameInode.push_back(pid);
    }
    if (sameDevice)
        return sameDevice;
    if (sameInode.size() == 1)
        return sameInode.front();
    return std::nullopt;
}

} // namespace

StoreLock::StoreLock(const QString& storePath)
{
    const QByteArray native = QFile::encodeName(storePath);
    // A holder can let go between our refusal and our look at the kernel's list: then the lock
    // is tried again, so that a refusal names whoever holds it.
    constexpr int attempts = 100;
    for (int attempt = 1;; ++attempt) {
        std::unique_lock guard(holdsMutex());
        struct stat named {
        };
        if (::stat(native.constData(), &named) == 0) {
            const auto found = holds().find(keyOf(named));
            if (found != holds().end()) {
                ++found->second.holders;
                std::tie(m_device, m_inode) = found->first;
                return;
            }
        } else if (errno != ENOENT) {
            cannotLock(storePath, errno);
        }

        // Read-only is enough for flock(); non-blocking, so that a FIFO in the store's place
        // cannot stop us here. Close-on-exec: a child must not keep the lock after we end.
        constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        bool created = false;
        int fd = ::open(native.constData(), flags);
        if (fd < 0 && errno == ENOENT) {
            // Exclusive, so that of two openers only one counts as the file's maker.
            fd = ::open(native.constData(), flags | O_CREAT | O_EXCL, 0600);
            if (fd >= 0)
                created = true;
            else if (errno == EEXIST && attempt < attempts)
                continue;
        }
        if (fd < 0)
            cannotLock(storePath, errno);
        struct stat opened {
        };
        if (::fstat(fd, &opened) != 0) {
            const int error = errno;
            ::close(fd);
            cannotLock(storePath, error);
        }
        const Key key = keyOf(opened);
        const auto found = holds().find(key);
        if (found != holds().end()) {
            // Held by this process under a name that the first look did not reach. Closing
            // this descriptor would drop SQLite's locks on the file, so it stays with the hold.
            found->second.spare.push_back(fd);
            ++found->second.holders;
            std::tie(m_device, m_inode) = key;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK)
                cannotLock(storePath, error);
            // The mutex guards only this process's holds; the kernel's list needs none of it.
            guard.unlock();
            const std::optional<qint64> holder = holderOf(key);
            if (!holder && attempt < attempts)
                continue;
            throw StoreError(QStringLiteral("The store %1 is in use by another Tovli process "
                                            "(pid %2). Quit that one first: two processes on "
                                            "one store would overwrite each other's changes.")
                                 .arg(storePath,
                                     holder ? QString::number(*holder)
                                            : QStringLiteral("unknown")));
        }
        // The name must still lead to the file that is locked: a holder that removed a file it
        // had just made leaves the lock on a file nobody can reach any more.
        if (::stat(native.constData(), &named) != 0 || keyOf(named) != key) {
            ::close(fd);
            if (attempt < attempts)
                continue;
            cannotLock(storePath, ESTALE);
        }
        holds()[key] = Hold { fd, 1, {} };
        std::tie(m_device, m_inode) = key;
        m_created = created;
        return;
    }
}

StoreLock::~StoreLock()
{
    const std::lock_guard guard(holdsMutex());
    const auto found = holds().find({ m_device, m_inode });
    if (found == holds().end() || --found->second.holders > 0)
        return;
    // Closing the descriptors releases the lock. By now no store of this process has the file
    // open, so no record lock of SQLite's goes with them.
    for (int spare : found->second.spare)
        ::close(spare);
    ::close(found->second.fd);
    holds().erase(found);
}

int StoreLock::descriptor() const
{
    const std::lock_guard guard(holdsMutex());
    const auto found = holds().find({ m_device, m_inode });
    return found == holds().end() ? -1 : found->second.fd;
}

void StoreLock::whileSole(const std::function<void()>& action) const
{
    const std::lock_guard guard(holdsMutex());
    const auto found = holds().find({ m_device, m_inode });
    if (found != holds().end() && found->second.holders == 1)
        action();
}
