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

    // Opens the file, creating it (0600) with the schema when it does not exist or is empty.
    // Holds the store's lock for as long as this or another store of this process on the
    // same file is open. Throws StoreError when another process holds the lock, or the file
    // cannot be opened, is not a database, is some other database or was written by a newer
    // schema, or has tables or columns other than this version's; the file is then left
    // exactly as it was. An existing file goes over to WAL at its first commit, so one whose
    // rows load() cannot read is left as it was too.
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

    Kind readKind();
    // Throws unless the file is a Tovli store of this or an older schema, or empty.
    void checkKind(const Kind& kind) const;
    // Throws unless the file's tables and columns are those this version makes.
    void checkSchema();
    static std::optional<QStringList> describeTables(sqlite3* db);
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
    // Set once the file is known to be in WAL mode; until then nothing has been written.
    bool m_inWal = false;
};
