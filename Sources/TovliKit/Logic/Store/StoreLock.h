#pragma once

#include <QString>

#include <sys/types.h>

// This process's hold on one store: an exclusive lock on "<store>.lock" beside the file that
// the path resolves to through any symlinks, so that a second process cannot open the store,
// under any name, and overwrite changes it does not know of. The lock ends with the process
// however the process ends. Stores opened by one process share its hold; the lock goes when
// the last of them closes.
class StoreLock
{
public:
    static inline const QString suffix = QStringLiteral(".lock");

    // Takes the hold, or joins this process's. Throws StoreError when another process holds
    // it or the lock file cannot be made.
    explicit StoreLock(const QString& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
