#pragma once

#include "StoreBackend.h"
#include "StoreLock.h"

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The store file: one SQLite database in WAL mode with synchronous=FULL and foreign keys on.
// A file that is not a Tovli store of this or an older schema is never written to.
class SqliteStore final : public StoreBackend
{
public:
    // 1.0.0 as major * 10000 + minor * 100 + patch, kept in PRAGMA user_version.
    static constexpr int schemaVersion = 10000;

    // Opens the file, creating it (0600) with the schema when it does not exist, is empty, or
    // is a sound database that holds nothing yet. Holds the store's lock for as long as this
    // or another store of this process on the same file is open. Throws StoreError when
    // another process holds the lock, or the file cannot be opened, is not a database or a
    // damaged one, is some other database or was written by a newer schema, or has objects
    // other than this version's (tables, columns and their constraints, keys, indexes,
    // triggers, views); the file is then left exactly as it was, with nothing new beside it.
    // An existing file goes over to WAL at its first commit, so one whose rows load() cannot
    // read is left as it was too.
    explicit SqliteStore(const QString& path);
    ~SqliteStore() override;

    QString path() const { return m_path; }

    Contents load() override;
    CommitResult commit(const Changes& changes) override;

private:
    enum Statement {
        selectCategories,
        selectTasks,
        countTasks,
        insertCategory,
        updateCategory,
        deleteCategory,
        insertTask,
        updateTask,
        deleteTask,
        findCategory,
        findTask,
        checkCategory,
        begin,
        commitTransaction,
        statementCount
    };

    // What the file holds before it is known to be ours.
    struct Kind {
        int version = 0;
        int objects = 0;
    };

    // Which of the files SQLite keeps beside the store exist.
    struct Beside {
        bool wal = false;
        bool shm = false;
        bool journal = false;
    };

    // Throws unless the file, read through `fd`, starts with a whole database's header and
    // ends at a page's end, or is empty.
    void checkHeader(int fd) const;
    // Throws, before a journal left beside the file is rolled back, when the file as it
    // stands is not a store of ours.
    void checkBeforeRollback();
    Kind readKind();
    // Throws unless the file is a Tovli store of this or an older schema, or empty.
    void checkKind(const Kind& kind) const;
    // Throws unless a file that holds nothing is sound, so that it can be made a store.
    void checkSound();
    // Throws unless the file's objects are those this version's statements make.
    void checkSchema();
    static std::optional<QStringList> describeSchema(sqlite3* db);
    Beside beside() const;
    // Closes the file after a refusal: one nothing was written to as it was found, without a
    // checkpoint and without the empty files the open made beside it.
    void closeAsFound();
    Contents readContents();
    void switchToWal();
    void execute(const char* sql);
    void prepareStatements();
    sqlite3_stmt* statement(Statement which);
    [[noreturn]] void fail(const QString& what) const;
    void rollback();

    QString m_path;
    std::optional<StoreLock> m_lock;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statements[statementCount] = {};
    // Set once the file is in WAL mode or about to go over to it, the first write; until then
    // nothing has been written.
    bool m_inWal = false;
    // What lay beside the file before it was opened.
    Beside m_besideBefore;
    // Set when load() found the file unreadable before anything was written to it.
    bool m_refused = false;
};
