#include "SqliteStore.h"

#include "StoreError.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr int busyTimeoutMs = 5000;

constexpr const char* schemaSql = R"sql(
CREATE TABLE category (
    row_id INTEGER PRIMARY KEY,
    id BLOB NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    color_hex TEXT NOT NULL DEFAULT '8B8D98',
    sort_index INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE task (
    row_id INTEGER PRIMARY KEY,
    id BLOB NOT NULL,
    title TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT '',
    note_data BLOB NOT NULL DEFAULT x'',
    completed INTEGER NOT NULL DEFAULT 0,
    completed_at INTEGER,
    due_date INTEGER,
    year INTEGER,
    week INTEGER,
    reminder_at INTEGER,
    scheduled_explicitly INTEGER NOT NULL DEFAULT 0,
    category_row_id INTEGER REFERENCES category(row_id) ON DELETE SET NULL,
    sort_index INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
-- Keeps ON DELETE SET NULL from scanning every task when a list goes.
CREATE INDEX task_category ON task(category_row_id);
)sql";

// A row's id as load() reads it: its 16 bytes, or the nil id for anything else. Edits and
// removals address a row by its row id and this together: a row id alone may have been given
// to another record by another program since.
#define STORED_ID                                                                                  \
    "(CASE WHEN length(CAST(id AS BLOB)) = 16 THEN CAST(id AS BLOB) ELSE zeroblob(16) END)"

constexpr const char* statementSql[] = {
    "SELECT row_id, id, name, color_hex, sort_index, created_at FROM category ORDER BY row_id",
    "SELECT row_id, id, title, note, note_data, completed, completed_at, due_date, year, week,"
    " reminder_at, scheduled_explicitly, category_row_id, sort_index, created_at, updated_at"
    " FROM task ORDER BY row_id",
    "SELECT count(*) FROM task",
    "INSERT INTO category (id, name, color_hex, sort_index, created_at) VALUES (?1, ?2, ?3, ?4, "
    "?5)",
    "UPDATE category SET id = ?1, name = ?2, color_hex = ?3, sort_index = ?4, created_at = ?5"
    " WHERE row_id = ?6 AND " STORED_ID " = ?1",
    "DELETE FROM category WHERE row_id = ?1 AND " STORED_ID " = ?2",
    "INSERT INTO task (id, title, note, note_data, completed, completed_at, due_date, year, week,"
    " reminder_at, scheduled_explicitly, category_row_id, sort_index, created_at, updated_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)",
    "UPDATE task SET id = ?1, title = ?2, note = ?3, note_data = ?4, completed = ?5,"
    " completed_at = ?6, due_date = ?7, year = ?8, week = ?9, reminder_at = ?10,"
    " scheduled_explicitly = ?11, category_row_id = ?12, sort_index = ?13, created_at = ?14,"
    " updated_at = ?15 WHERE row_id = ?16 AND " STORED_ID " = ?1",
    "DELETE FROM task WHERE row_id = ?1 AND " STORED_ID " = ?2",
    "SELECT row_id FROM category WHERE " STORED_ID " = ?1 ORDER BY row_id",
    "SELECT row_id FROM task WHERE " STORED_ID " = ?1 ORDER BY row_id",
    "SELECT count(*) FROM category WHERE row_id = ?1 AND " STORED_ID " = ?2",
    "BEGIN IMMEDIATE",
    "COMMIT",
};
static_assert(std::size(statementSql) == 14);

#undef STORED_ID

// A missing file counts as empty.
bool isEmptyFile(const QByteArray& path)
{
    struct stat info {
    };
    return ::stat(path.constData(), &info) != 0 ? errno == ENOENT : info.st_size == 0;
}

QString sqliteText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Stored as UTC milliseconds and read back in UTC: equal to the written instant, and about
// three times cheaper to build than local times, which dominates opening a large store.
QDateTime dateFromColumn(sqlite3_stmt* statement, int column)
{
    // The UTC spec, not a UTC zone object: it needs no allocation of its own, which adds up
    // over a store of many tasks.
    return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, column), Qt::UTC);
}

std::optional<QDateTime> optionalDate(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return dateFromColumn(statement, column);
}

std::optional<qint64> optionalInt(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(statement, column);
}

QString textColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

QByteArray blobColumn(sqlite3_stmt* statement, int column)
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return QByteArray(data, sqlite3_column_bytes(statement, column));
}

QUuid uuidColumn(sqlite3_stmt* statement, int column)
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return size == 16 ? QUuid::fromRfc4122(QByteArrayView(data, size)) : QUuid();
}

// Binders check nothing themselves: a failed bind shows up as a failed step.
void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindBlob(sqlite3_stmt* statement, int index, const QByteArray& bytes)
{
    // A zero-length blob, never NULL, so that the column's NOT NULL holds for empty notes.
    sqlite3_bind_blob(statement, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
        SQLITE_TRANSIENT);
}

void bindUuid(sqlite3_stmt* statement, int index, const QUuid& id)
{
    bindBlob(statement, index, id.toRfc4122());
}

void bindDate(sqlite3_stmt* statement, int index, const QDateTime& date)
{
    sqlite3_bind_int64(statement, index, date.isValid() ? date.toMSecsSinceEpoch() : 0);
}

void bindOptionalDate(sqlite3_stmt* statement, int index, const std::optional<QDateTime>& date)
{
    if (date)
        bindDate(statement, index, *date);
    else
        sqlite3_bind_null(statement, index);
}

void bindOptionalInt(sqlite3_stmt* statement, int index, const std::optional<qint64>& value)
{
    if (value)
        sqlite3_bind_int64(statement, index, *value);
    else
        sqlite3_bind_null(statement, index);
}

void bindCategory(sqlite3_stmt* statement, const CategoryFields& f)
{
    bindUuid(statement, 1, f.id);
    bindText(statement, 2, f.name);
    bindText(statement, 3, f.colorHex);
    sqlite3_bind_int64(statement, 4, f.sortIndex);
    bindDate(statement, 5, f.createdAt);
}

void bindTask(sqlite3_stmt* statement, const TaskFields& f, std::optional<qint64> categoryRow)
{
    bindUuid(statement, 1, f.id);
    bindText(statement, 2, f.title);
    bindText(statement, 3, f.note);
    bindBlob(statement, 4, f.noteData);
    sqlite3_bind_int(statement, 5, f.completed ? 1 : 0);
    bindOptionalDate(statement, 6, f.completedAt);
    bindOptionalDate(statement, 7, f.dueDate);
    bindOptionalInt(statement, 8, f.year);
    bindOptionalInt(statement, 9, f.week);
    bindOptionalDate(statement, 10, f.reminderAt);
    sqlite3_bind_int(statement, 11, f.scheduledExplicitly ? 1 : 0);
    bindOptionalInt(statement, 12, categoryRow);
    sqlite3_bind_int64(statement, 13, f.sortIndex);
    bindDate(statement, 14, f.createdAt);
    bindDate(statement, 15, f.updatedAt);
}

// The words that open a table constraint rather than a column's definition.
const QStringList tableConstraintWords = { QStringLiteral("CONSTRAINT"),
    QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
    QStringLiteral("FOREIGN") };

// One token of SQL text: a character, a quoted string or name whole, or a comment as one
// space; with the parentheses open after it and where it ends.
struct SqlToken {
    QString text;
    int depth = 0;
    qsizetype end = 0;
};

std::vector<SqlToken> sqlTokens(const QString& text)
{
    std::vector<SqlToken> tokens;
    int depth = 0;
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text[at];
        const QChar following = at + 1 < text.size() ? text[at + 1] : QChar();
        qsizetype stop = at + 1;
        QString token = QString(c);
        if (c == QLatin1Char('-') && following == QLatin1Char('-')) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at);
            stop = lineEnd < 0 ? text.size() : lineEnd + 1;
            token = QStringLiteral(" ");
        } else if (c == QLatin1Char('/') && following == QLatin1Char('*')) {
            const qsizetype commentEnd = text.indexOf(QStringLiteral("*/"), at + 2);
            stop = commentEnd < 0 ? text.size() : commentEnd + 2;
            token = QStringLiteral(" ");
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = text.indexOf(QLatin1Char(']'), at + 1);
            stop = close < 0 ? text.size() : close + 1;
            token = text.mid(at, stop - at);
        } else if (QStringLiteral("'\"`").contains(c)) {
            // A doubled quote inside is the quote itself.
            qsizetype close = text.indexOf(c, at + 1);
            while (close >= 0 && close + 1 < text.size() && text[close + 1] == c)
                close = text.indexOf(c, close + 2);
            stop = close < 0 ? text.size() : close + 1;
            token = text.mid(at, stop - at);
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
        tokens.push_back({ token, depth, stop });
        at = stop;
    }
    return tokens;
}

// One space for every run of spaces and comments, none at the ends: the same statement
// written out again compares equal.
QString collapsed(const QString& text)
{
    QString result;
    for (const SqlToken& token : sqlTokens(text)) {
        if (token.text.size() == 1 && token.text[0].isSpace()) {
            if (!result.isEmpty() && !result.endsWith(QLatin1Char(' ')))
                result += QLatin1Char(' ');
        } else {
            result += token.text;
        }
    }
    return result.trimmed();
}

QString unquoted(const QString& name)
{
    if (name.size() >= 2 && QStringLiteral("\"`[").contains(name[0]))
        return name.mid(1, name.size() - 2);
    return name;
}

// A CREATE TABLE statement's parts between its parentheses, each column definition and
// table constraint on its own, and what follows them (WITHOUT ROWID, STRICT).
struct TableDefinition {
    QStringList parts;
    QString options;
};

TableDefinition tableDefinition(const QString& text)
{
    TableDefinition table;
    QString part;
    bool inBody = false;
    for (const SqlToken& token : sqlTokens(text)) {
        if (!inBody) {
            inBody = token.text == QLatin1String("(") && token.depth == 1;
            continue;
        }
        if (token.depth == 0) {
            table.parts.append(collapsed(part));
            table.options = collapsed(text.mid(token.end));
            return table;
        }
        if (token.text == QLatin1String(",") && token.depth == 1) {
            table.parts.append(collapsed(part));
            part.clear();
        } else {
            part += token.text;
        }
    }
    if (inBody)
        table.parts.append(collapsed(part));
    return table;
}

} // namespace

SqliteStore::SqliteStore(const QString& path)
    : m_path(path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Before the file is read: a store another process has open is left to it. The lock makes
    // a missing file, 0600 from the start; SQLite gives its -wal and -shm files the mode of
    // the database file.
    m_lock.emplace(path);
    const bool created = m_lock->createdFile();
    m_besideBefore = beside();

    try {
        // A file another store of this process has open was looked at by its first opener;
        // its header may be in the middle of a checkpoint now, and a look without locks
        // would drop that store's locks when it closes.
        const int fd = m_lock->descriptor();
        m_lock->whileSole([&] {
            checkHeader(fd);
            if (m_besideBefore.journal && !isEmptyFile(nativePath + "-journal"))
                checkBeforeRollback();
        });
        const int rc = sqlite3_open_v2(
            nativePath.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("Could not open the store %1").arg(path));
        sqlite3_extended_result_codes(m_db, 1);
        if (sqlite3_db_readonly(m_db, "main") == 1)
            throw StoreError(QStringLiteral("The store %1 is read-only.").arg(path));
        sqlite3_busy_timeout(m_db, busyTimeoutMs);

        // Only reads until the file is known to be ours: a foreign, newer or damaged file, or
        // one with other objects, stays as it is, byte for byte.
        const Kind kind = readKind();
        checkKind(kind);
        if (kind.version != 0)
            checkSchema();
        else
            checkSound();
        execute("PRAGMA synchronous=FULL");
        execute("PRAGMA foreign_keys=ON");

        if (kind.version == 0) {
            // From here on the file may be written to.
            m_inWal = true;
            switchToWal();
            execute("BEGIN IMMEDIATE");
            try {
                // Another opener of the new file may have made the schema while this one
                // waited for the write lock: then it is used as it stands.
                const Kind now = readKind();
                checkKind(now);
                if (now.version == 0) {
                    execute(schemaSql);
                    execute(QByteArray("PRAGMA user_version=" + QByteArray::number(schemaVersion))
                                .constData());
                } else {
                    checkSchema();
                }
                execute("COMMIT");
            } catch (...) {
                rollback();
                throw;
            }
        }
        // An existing file goes over to WAL at its first save, not here: one whose rows
        // turn out unreadable when they are loaded is refused before anything is written.
        prepareStatements();

        // Files of older runs or copied in from elsewhere become private too, now that they
        // are known to be ours.
        for (const char* suffix : { "", "-wal", "-shm" })
            ::chmod(QByteArray(nativePath + suffix).constData(), S_IRUSR | S_IWUSR);
    } catch (...) {
        closeAsFound();
        // Only a file this call made and nobody wrote to yet goes again: once another opener
        // has saved into it, it is that opener's store.
        m_lock->whileSole([&] {
            if (created && isEmptyFile(nativePath) && isEmptyFile(nativePath + "-wal"))
                ::unlink(nativePath.constData());
        });
        throw;
    }
}

SqliteStore::~SqliteStore()
{
    if (m_refused) {
        closeAsFound();
        return;
    }
    for (sqlite3_stmt* statement : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

SqliteStore::Beside SqliteStore::beside() const
{
    const QByteArray nativePath = QFile::encodeName(m_path);
    const auto exists = [&](const char* suffix) {
        struct stat info {
        };
        return ::lstat(QByteArray(nativePath + suffix).constData(), &info) == 0;
    };
    return { exists("-wal"), exists("-shm"), exists("-journal") };
}

void SqliteStore::closeAsFound()
{
    for (sqlite3_stmt*& statement : m_statements) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (m_inWal) {
        // Written to already: closed as any store, its saves kept.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return;
    }
    if (m_db) {
        // The last close would copy a WAL left by an earlier run into the file.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // What reading the file made beside it. Only while no other store of this process has it
    // open, and never a WAL or journal that holds anything: those are somebody's writes.
    const QByteArray nativePath = QFile::encodeName(m_path);
    m_lock->whileSole([&] {
        const Beside now = beside();
        const auto removeEmpty = [&](bool before, bool after, const char* suffix) {
            const QByteArray side = nativePath + suffix;
            if (!before && after && isEmptyFile(side))
                ::unlink(side.constData());
        };
        removeEmpty(m_besideBefore.wal, now.wal, "-wal");
        removeEmpty(m_besideBefore.journal, now.journal, "-journal");
        // Only an index of the WAL, which SQLite makes again.
        if (!m_besideBefore.shm && now.shm)
            ::unlink(QByteArray(nativePath + "-shm").constData());
    });
}

void SqliteStore::checkBeforeRollback()
{
    // SQLite rolls back a journal left by a writer that died as soon as it reads the file.
    // That is what a store of ours needs; a file that is not ours is refused before, read as
    // it stands, without locks and without the journal. A file that cannot be read that way
    // is left to the rollback.
    const QByteArray uri
        = QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath()).toEncoded() + "?immutable=1";
    sqlite3* probe = nullptr;
    if (sqlite3_open_v2(uri.constData(), &probe,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(probe);
        return;
    }
    std::swap(m_db, probe);
    const auto restore = qScopeGuard([&] {
        std::swap(m_db, probe);
        sqlite3_close(probe);
    });
    Kind kind;
    try {
        kind = readKind();
    } catch (const StoreError&) {
        return;
    }
    checkKind(kind);
    if (kind.version != 0) {
        try {
            checkSchema();
        } catch (const StoreError&) {
            // Refused for what the tables are, not for tables it could not read.
            if (describeSchema(m_db))
                throw;
        }
    }
}

void SqliteStore::checkHeader(int fd) const
{
    // Decided from the bytes before SQLite reads them: it takes a file that ends inside its
    // first page for a new database, and writes a whole page into it.
    struct stat info {
    };
    if (::fstat(fd, &info) != 0)
        throw StoreError(QStringLiteral("Could not open the store %1: %2")
                             .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    const auto refuse = [this](int code, const QString& detail) {
        QString reason = QString::fromUtf8(sqlite3_errstr(code));
        if (!detail.isEmpty())
            reason += QStringLiteral(" (%1)").arg(detail);
        throw StoreError(QStringLiteral("Could not open the store %1: %2").arg(m_path, reason));
    };
    if (!S_ISREG(info.st_mode))
        refuse(SQLITE_CANTOPEN, QStringLiteral("not a regular file"));
    if (info.st_size == 0)
        return;
    unsigned char header[100] = {};
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    static constexpr char magic[] = "SQLite format 3";
    if (n < 16 || std::memcmp(header, magic, sizeof magic) != 0)
        refuse(SQLITE_NOTADB, {});
    if (n < ssize_t(sizeof header))
        refuse(SQLITE_CORRUPT, QStringLiteral("%1 bytes, less than a header").arg(n));
    const int sizeField = header[16] << 8 | header[17];
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    const bool powerOfTwo = (pageSize & (pageSize - 1)) == 0;
    // The format's fixed fields, and versions 1 (rollback) or 2 (WAL) to read and write.
    if (pageSize < 512 || !powerOfTwo || header[18] < 1 || header[18] > 2 || header[19] < 1
        || header[19] > 2 || header[21] != 64 || header[22] != 32 || header[23] != 32)
        refuse(SQLITE_NOTADB, {});
    if (info.st_size % pageSize != 0)
        refuse(SQLITE_CORRUPT,
            QStringLiteral("%1 bytes are no whole number of %2-byte pages")
                .arg(qint64(info.st_size))
                .arg(pageSize));
}

SqliteStore::Kind SqliteStore::readKind()
{
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(m_db,
            "SELECT (SELECT user_version FROM pragma_user_version),"
            " (SELECT count(*) FROM sqlite_schema)",
            -1, &query, nullptr)
            != SQLITE_OK
        || sqlite3_step(query) != SQLITE_ROW) {
        const QString reason = sqliteText(m_db);
        sqlite3_finalize(query);
        throw StoreError(QStringLiteral("Could not open the store %1: %2").arg(m_path, reason));
    }
    const Kind kind { sqlite3_column_int(query, 0), sqlite3_column_int(query, 1) };
    sqlite3_finalize(query);
    return kind;
}

void SqliteStore::checkKind(const Kind& kind) const
{
    if (kind.version > schemaVersion)
        throw StoreError(QStringLiteral("The store %1 was written by a newer version of Tovli "
                                        "(schema %2); this version reads schema %3.")
                             .arg(m_path)
                             .arg(kind.version)
                             .arg(schemaVersion));
    if (kind.version != schemaVersion && (kind.version != 0 || kind.objects != 0))
        throw StoreError(QStringLiteral("%1 is not a Tovli store.").arg(m_path));
}

void SqliteStore::checkSound()
{
    // A file that holds nothing is made a store only when it is sound: one whose first page
    // reads as empty over pages it no longer accounts for is damaged, not new.
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(1)", -1, &query, nullptr) != SQLITE_OK
        || sqlite3_step(query) != SQLITE_ROW) {
        const QString reason = sqliteText(m_db);
        sqlite3_finalize(query);
        throw StoreError(QStringLiteral("Could not open the store %1: %2").arg(m_path, reason));
    }
    const QString result = textColumn(query, 0);
    sqlite3_finalize(query);
    if (result != QLatin1String("ok"))
        throw StoreError(QStringLiteral("Could not open the store %1: %2 (%3)")
                             .arg(m_path, QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)),
                                 result));
}

void SqliteStore::checkSchema()
{
    // Compared with the schema as this version makes it, so that the two cannot drift apart.
    sqlite3* reference = nullptr;
    if (sqlite3_open_v2(":memory:", &reference, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(reference, schemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString reason = sqliteText(reference);
        sqlite3_close(reference);
        throw StoreError(QStringLiteral("Could not open the store %1: %2").arg(m_path, reason));
    }
    const std::optional<QStringList> expected = describeSchema(reference);
    sqlite3_close(reference);
    const std::optional<QStringList> found = describeSchema(m_db);
    if (!expected || !found)
        fail(QStringLiteral("Could not read the tables of the store %1").arg(m_path));
    if (*found == *expected)
        return;
    // Named by the first difference, so that the message says what is wrong with the file.
    const auto keyOf = [](const QString& line) { return line.section(QStringLiteral(": "), 0, 0); };
    const auto valueOf
        = [](const QString& line) { return line.section(QStringLiteral(": "), 1); };
    QString difference;
    for (const QString& line : *expected) {
        if (found->contains(line))
            continue;
        const auto other = std::find_if(found->begin(), found->end(),
            [&](const QString& candidate) { return keyOf(candidate) == keyOf(line); });
        difference = other == found->end()
            ? QStringLiteral("missing %1").arg(line)
            : QStringLiteral("%1 reads \"%2\" instead of \"%3\"")
                  .arg(keyOf(line), valueOf(*other), valueOf(line));
        break;
    }
    for (const QString& line : *found) {
        if (difference.isEmpty() && !expected->contains(line))
            difference = QStringLiteral("unexpected %1").arg(line);
    }
    throw StoreError(QStringLiteral("%1 is not a Tovli store: its tables are not this version's "
                                    "(%2).")
                         .arg(m_path, difference));
}

std::optional<QStringList> SqliteStore::describeSchema(sqlite3* db)
{
    // Every table with its kind, every column with its type, constraints and place in the
    // key, every reference, every index with its columns, and the statement of every object
    // (triggers and views among them): what the saves rely on, as "what: how" lines. The
    // statistics that ANALYZE keeps change no write.
    constexpr const char* sql = R"sql(
WITH tables AS (
    SELECT name, wr, strict FROM pragma_table_list
    WHERE schema = 'main' AND type = 'table'
        AND name NOT IN ('sqlite_schema', 'sqlite_master') AND name NOT GLOB 'sqlite_stat*'
)
SELECT 'table ' || t.name || ': without_rowid=' || t.wr || ' strict=' || t.strict
    FROM tables AS t
UNION ALL
SELECT 'column ' || t.name || '.' || c.name || ': ' || c.type || ' not_null=' || c."notnull"
        || ' default=' || ifnull(c.dflt_value, 'none') || ' key=' || c.pk
        || ' hidden=' || c.hidden
    FROM tables AS t, pragma_table_xinfo(t.name) AS c
UNION ALL
SELECT 'reference ' || t.name || '.' || f."from" || ': -> ' || f."table" || '(' || f."to"
        || ') on_update=' || f.on_update || ' on_delete=' || f.on_delete || ' match=' || f.match
    FROM tables AS t, pragma_foreign_key_list(t.name) AS f
UNION ALL
SELECT 'index ' || i.name || ': on ' || t.name || ' unique=' || i."unique"
        || ' origin=' || i.origin || ' partial=' || i.partial
    FROM tables AS t, pragma_index_list(t.name) AS i
UNION ALL
SELECT 'index ' || i.name || ' column ' || x.seqno || ': ' || ifnull(x.name, 'expression')
        || ' descending=' || x."desc" || ' collation=' || ifnull(x.coll, 'none')
        || ' key=' || x.key
    FROM tables AS t, pragma_index_list(t.name) AS i, pragma_index_xinfo(i.name) AS x
ORDER BY 1
)sql";
    // What the pragmas do not show (checks, collations, conflict clauses, AUTOINCREMENT, a
    // key's order, an index's condition) is in the statements the objects were made with.
    constexpr const char* statements = R"sql(
SELECT type, name, sql FROM sqlite_schema
    WHERE sql IS NOT NULL AND name NOT GLOB 'sqlite_stat*'
)sql";
    QStringList lines;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) != SQLITE_OK) {
        sqlite3_finalize(query);
        return std::nullopt;
    }
    int rc;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW)
        lines.append(textColumn(query, 0));
    sqlite3_finalize(query);
    if (rc != SQLITE_DONE || sqlite3_prepare_v2(db, statements, -1, &query, nullptr) != SQLITE_OK) {
        sqlite3_finalize(query);
        return std::nullopt;
    }
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        const QString type = textColumn(query, 0);
        const QString name = textColumn(query, 1);
        const QString text = textColumn(query, 2);
        if (type != QLatin1String("table")) {
            lines.append(
                QStringLiteral("%1 %2 statement: %3").arg(type, name, collapsed(text)));
            continue;
        }
        const TableDefinition table = tableDefinition(text);
        for (const QString& part : table.parts) {
            const QString first = part.section(QLatin1Char(' '), 0, 0);
            if (tableConstraintWords.contains(first.toUpper()))
                lines.append(QStringLiteral("constraint %1: %2").arg(name, part));
            else
                lines.append(
                    QStringLiteral("definition %1.%2: %3").arg(name, unquoted(first), part));
        }
        if (!table.options.isEmpty())
            lines.append(QStringLiteral("options %1: %2").arg(name, table.options));
    }
    sqlite3_finalize(query);
    if (rc != SQLITE_DONE)
        return std::nullopt;
    lines.sort();
    return lines;
}

void SqliteStore::switchToWal()
{
    // The switch needs the file to itself for a moment; SQLite does not wait for that by
    // itself, so another opener of the same file in the middle of its own set-up is waited
    // for here.
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    for (;;) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &query, nullptr);
        const int rc = query ? sqlite3_step(query) : SQLITE_ERROR;
        const bool wal = rc == SQLITE_ROW
            && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "wal") == 0;
        sqlite3_finalize(query);
        if (wal)
            return;
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline)
            fail(QStringLiteral("Could not switch the store %1 to WAL").arg(m_path));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SqliteStore::execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString reason = message ? QString::fromUtf8(message) : sqliteText(m_db);
        sqlite3_free(message);
        throw StoreError(QStringLiteral("Store %1: %2").arg(m_path, reason));
    }
}

void SqliteStore::prepareStatements()
{
    for (int i = 0; i < statementCount; ++i) {
        if (sqlite3_prepare_v3(
                m_db, statementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &m_statements[i], nullptr)
            != SQLITE_OK)
            fail(QStringLiteral("Could not read the store %1").arg(m_path));
    }
}

sqlite3_stmt* SqliteStore::statement(Statement which)
{
    sqlite3_stmt* prepared = m_statements[which];
    sqlite3_reset(prepared);
    return prepared;
}

void SqliteStore::fail(const QString& what) const
{
    throw StoreError(what + QStringLiteral(": ") + sqliteText(m_db));
}

void SqliteStore::rollback()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

StoreBackend::Contents SqliteStore::load()
{
    try {
        return readContents();
    } catch (...) {
        // Refused before anything was written: closed as it was found.
        m_refused = !m_inWal;
        throw;
    }
}

StoreBackend::Contents SqliteStore::readContents()
{
    Contents contents;
    sqlite3_stmt* categories = statement(selectCategories);
    int rc;
    while ((rc = sqlite3_step(categories)) == SQLITE_ROW) {
        StoredCategory stored;
        stored.rowId = sqlite3_column_int64(categories, 0);
        stored.fields.id = uuidColumn(categories, 1);
        stored.fields.name = textColumn(categories, 2);
        stored.fields.colorHex = textColumn(categories, 3);
        stored.fields.sortIndex = sqlite3_column_int64(categories, 4);
        stored.fields.createdAt = dateFromColumn(categories, 5);
        contents.categories.push_back(std::move(stored));
    }
    sqlite3_reset(categories);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Could not read the lists of %1").arg(m_path));

    // Room for every row up front: a list that grows as it fills moves the rows read so far
    // again and again, which costs more than counting them first.
    sqlite3_stmt* count = statement(countTasks);
    if (sqlite3_step(count) == SQLITE_ROW)
        contents.tasks.reserve(size_t(std::max<sqlite3_int64>(0, sqlite3_column_int64(count, 0))));
    sqlite3_reset(count);

    sqlite3_stmt* tasks = statement(selectTasks);
    while ((rc = sqlite3_step(tasks)) == SQLITE_ROW) {
        StoredTask stored;
        TaskFields& f = stored.fields;
        stored.rowId = sqlite3_column_int64(tasks, 0);
        f.id = uuidColumn(tasks, 1);
        f.title = textColumn(tasks, 2);
        f.note = textColumn(tasks, 3);
        f.noteData = blobColumn(tasks, 4);
        f.completed = sqlite3_column_int(tasks, 5) != 0;
        f.completedAt = optionalDate(tasks, 6);
        f.dueDate = optionalDate(tasks, 7);
        f.year = optionalInt(tasks, 8);
        f.week = optionalInt(tasks, 9);
        f.reminderAt = optionalDate(tasks, 10);
        f.scheduledExplicitly = sqlite3_column_int(tasks, 11) != 0;
        stored.categoryRowId = optionalInt(tasks, 12);
        f.sortIndex = sqlite3_column_int64(tasks, 13);
        f.createdAt = dateFromColumn(tasks, 14);
        f.updatedAt = dateFromColumn(tasks, 15);
        contents.tasks.push_back(std::move(stored));
    }
    sqlite3_reset(tasks);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Could not read the tasks of %1").arg(m_path));
    return contents;
}

StoreBackend::CommitResult SqliteStore::commit(const Changes& changes)
{
    const auto run = [this](sqlite3_stmt* prepared) {
        const int rc = sqlite3_step(prepared);
        sqlite3_reset(prepared);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(QStringLiteral("Could not save to the store"));
    };

    // A row that an edit or a removal looks for and does not find holding its record, or a
    // list that a task refers to and the file no longer has in its row: every such row of the
    // commit is collected, with the other rows that hold its record's id, so that the caller
    // can deal with all of them at once, and the save is not reported done.
    StoreError::GoneRows gone;
    QString firstGone;
    const auto noteGone = [&](bool list, qint64 row, const QUuid& id) {
        std::vector<qint64>& rows = list ? gone.categories : gone.tasks;
        if (std::find(rows.begin(), rows.end(), row) != rows.end())
            return;
        rows.push_back(row);
        if (firstGone.isEmpty())
            firstGone = QStringLiteral("Could not save to the store %1: the %2 in row %3 is no "
                                       "longer in it.")
                            .arg(m_path, list ? QLatin1String("list") : QLatin1String("task"))
                            .arg(row);
        // The nil id stands for any id load() could not read: it names no record.
        if (id.isNull())
            return;
        sqlite3_stmt* find = statement(list ? findCategory : findTask);
        bindUuid(find, 1, id);
        auto& idRows = list ? gone.categoryIdRows : gone.taskIdRows;
        int rc;
        while ((rc = sqlite3_step(find)) == SQLITE_ROW) {
            if (const qint64 other = sqlite3_column_int64(find, 0); other != row)
                idRows.emplace_back(row, other);
        }
        sqlite3_reset(find);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("Could not save to the store"));
    };
    // By its key, an edit or a removal changes exactly one row; none means the row is gone.
    const auto checkRow = [&](bool list, qint64 row, const QUuid& id) {
        const bool found = sqlite3_changes(m_db) != 0;
        if (!found)
            noteGone(list, row, id);
        return found;
    };

    if (!m_inWal) {
        switchToWal();
        m_inWal = true;
    }
    // The first row that holds a restored record's id and no record of the caller; taken, so
    // that no other restored record of that id goes there too.
    std::vector<qint64> ownCategoryRows = changes.ownCategoryRows;
    std::vector<qint64> ownTaskRows = changes.ownTaskRows;
    const auto rowPutBack = [&](bool list, const QUuid& id) -> std::optional<qint64> {
        if (id.isNull())
            return std::nullopt;
        std::vector<qint64>& own = list ? ownCategoryRows : ownTaskRows;
        sqlite3_stmt* find = statement(list ? findCategory : findTask);
        bindUuid(find, 1, id);
        std::optional<qint64> found;
        int rc = SQLITE_DONE;
        while (!found && (rc = sqlite3_step(find)) == SQLITE_ROW) {
            const qint64 row = sqlite3_column_int64(find, 0);
            if (std::find(own.begin(), own.end(), row) == own.end())
                found = row;
        }
        sqlite3_reset(find);
        if (!found && rc != SQLITE_DONE)
            fail(QStringLiteral("Could not save to the store"));
        if (found)
            own.push_back(*found);
        return found;
    };
    const auto isRestored = [](const auto& restored, const auto* record) {
        return std::find(restored.begin(), restored.end(), record) != restored.end();
    };

    CommitResult result;
    run(statement(begin));
    try {
        for (const TaskCategory* category : changes.insertedCategories) {
            const std::optional<qint64> putBack = isRestored(changes.restoredCategories, category)
                ? rowPutBack(true, category->id())
                : std::nullopt;
            if (putBack) {
                sqlite3_stmt* update = statement(updateCategory);
                bindCategory(update, category->fields());
                sqlite3_bind_int64(update, 6, *putBack);
                run(update);
                result.categoryRowIds.push_back(*putBack);
                continue;
            }
            sqlite3_stmt* insert = statement(insertCategory);
            bindCategory(insert, category->fields());
            run(insert);
            result.categoryRowIds.push_back(sqlite3_last_insert_rowid(m_db));
        }
        // Whether a stored list is still in its row, for the tasks that refer to it.
        std::unordered_map<const TaskCategory*, bool> listInItsRow;
        // Row ids are the file's keys, and 0 is one of them in a file written elsewhere: every
        // record handed in as changed or removed has a row.
        for (const TaskCategory* category : changes.changedCategories) {
            sqlite3_stmt* update = statement(updateCategory);
            bindCategory(update, category->fields());
            sqlite3_bind_int64(update, 6, category->rowId());
            run(update);
            listInItsRow[category] = checkRow(true, category->rowId(), category->id());
        }

        // A list inserted in this same commit has no row id yet: take the one just given. A
        // stored list whose row is gone or holds another list is no row to refer to.
        const auto categoryRow = [&](const TaskCategory* category) -> std::optional<qint64> {
            if (!category)
                return std::nullopt;
            const auto& inserted = changes.insertedCategories;
            const auto found = std::find(inserted.begin(), inserted.end(), category);
            if (found != inserted.end())
                return result.categoryRowIds[size_t(found - inserted.begin())];
            auto known = listInItsRow.find(category);
            if (known == listInItsRow.end()) {
                sqlite3_stmt* check = statement(checkCategory);
                sqlite3_bind_int64(check, 1, category->rowId());
                bindUuid(check, 2, category->id());
                const int rc = sqlite3_step(check);
                const bool here = rc == SQLITE_ROW && sqlite3_column_int64(check, 0) > 0;
                sqlite3_reset(check);
                if (rc != SQLITE_ROW)
                    fail(QStringLiteral("Could not save to the store"));
                if (!here)
                    noteGone(true, category->rowId(), category->id());
                known = listInItsRow.emplace(category, here).first;
            }
            if (!known->second)
                return std::nullopt;
            return category->rowId();
        };
        for (const TaskItem* task : changes.insertedTasks) {
            const std::optional<qint64> putBack = isRestored(changes.restoredTasks, task)
                ? rowPutBack(false, task->id())
                : std::nullopt;
            if (putBack) {
                sqlite3_stmt* update = statement(updateTask);
                bindTask(update, task->fields(), categoryRow(task->category()));
                sqlite3_bind_int64(update, 16, *putBack);
                run(update);
                result.taskRowIds.push_back(*putBack);
                continue;
            }
            sqlite3_stmt* insert = statement(insertTask);
            bindTask(insert, task->fields(), categoryRow(task->category()));
            run(insert);
            result.taskRowIds.push_back(sqlite3_last_insert_rowid(m_db));
        }
        for (const TaskItem* task : changes.changedTasks) {
            sqlite3_stmt* update = statement(updateTask);
            bindTask(update, task->fields(), categoryRow(task->category()));
            sqlite3_bind_int64(update, 16, task->rowId());
            run(update);
            checkRow(false, task->rowId(), task->id());
        }
        for (const RowKey& removed : changes.deletedTaskRows) {
            sqlite3_stmt* remove = statement(deleteTask);
            sqlite3_bind_int64(remove, 1, removed.rowId);
            bindUuid(remove, 2, removed.id);
            run(remove);
            checkRow(false, removed.rowId, removed.id);
        }
        for (const RowKey& removed : changes.deletedCategoryRows) {
            sqlite3_stmt* remove = statement(deleteCategory);
            sqlite3_bind_int64(remove, 1, removed.rowId);
            bindUuid(remove, 2, removed.id);
            run(remove);
            checkRow(true, removed.rowId, removed.id);
        }
        if (!firstGone.isEmpty())
            throw StoreError(firstGone, std::move(gone));
        run(statement(commitTransaction));
    } catch (...) {
        rollback();
        throw;
    }
    return result;
}
