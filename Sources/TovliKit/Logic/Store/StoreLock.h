#pragma once

#include <QString>

#include <functional>
#include <sys/types.h>

// This process's hold on one store: an exclusive flock() on the store file itself, so that
// every path that reaches the file (symlinks, hard links, bind mounts) meets the same lock and
// a second process cannot open the store and overwrite changes it does not know of. The lock
// ends with the process however the process ends. Stores opened by one process share its
// hold; the lock goes when the last of them closes.
class StoreLock
{
public:
    // Takes the hold, or joins this process's; makes the file, empty and private, when it does
    // not exist. Throws StoreError when another process holds it or the file cannot be opened.
    explicit StoreLock(const QString& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Whether this hold made the file.
    bool createdFile() const { return m_created; }
    // A descriptor of the store file that stays open as long as the hold. The file is read
    // through it and never through a descriptor of one's own: closing any other descriptor of
    // the file would drop the record locks that SQLite holds on it in this process.
    int descriptor() const;
    // Runs `action` if no other store of this process holds the file, before any can join.
    // The action must not call this lock.
    void whileSole(const std::function<void()>& action) const;

private:
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_created = false;
};
