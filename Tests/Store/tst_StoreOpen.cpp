/*
 * Builds SQLite files in many states, opens them through SqliteStore, and checks whether they
 * become or stay a store or are refused with the expected reason. Each data function makes its
 * rows with helpers that work in throwaway folders and hand back raw bytes, or as SQL fragments;
 * the test then writes the file at m_path in a folder of its own. A test notes the folder's file
 * names before the open, catches StoreError into a string, and on refusal compares bytes and names
 * with what was there before. An empty expected reason means the open must succeed.
 */
#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using namespace StoreTestSupport;

// What the open of a store file takes as new, and what it refuses without changing a byte.
class TestStoreOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Qt Test finds the rows of a test by the test's name plus _data, so the two slots of a pair
    // have to be renamed together.
    void fileThatHoldsNothingBecomesAStoreOnlyWhenSound_data();
    void fileThatHoldsNothingBecomesAStoreOnlyWhenSound();
    void refusalLeavesWhatAWriterLeftBesideAsItWas_data();
    void refusalLeavesWhatAWriterLeftBesideAsItWas();
    void objectsOtherThanTheStoresOwnAreRefused_data();
    void objectsOtherThanTheStoresOwnAreRefused();

private:
    // Replaced for each data row; dropping the old value removes the previous row's folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where the file under test goes. init() only sets the name and creates nothing, so a test
    // that writes nothing opens a path with no file.
    QString m_path;
};

namespace {

// A file made in a folder of its own; its bytes and, when there is one, its WAL's or its
// journal's.
struct Made {
    QByteArray bytes;
    // The WAL when made() filled it, the journal when leftMidTransaction() did. A data row has to
    // pair these bytes with the matching suffix.
    QByteArray beside;
};

// Runs `make` on a path in a temporary folder and reads the results into memory before the folder
// is removed on return. Only a WAL is looked for beside the file; a journal has to be captured
// while its transaction is open, which leftMidTransaction() does.
template<typename Make>
Made made(Make make)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.store"));
    make(path);
    return { fileBytes(path), fileBytes(path + QStringLiteral("-wal")) };
}

// Runs SQL on a connection that leaves its WAL behind when it closes, as a program that
// died before its last checkpoint does.
void runLeavingWal(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Has to be set before the close: the last connection to a WAL database otherwise copies the
    // WAL into the file and deletes it, and there would be nothing left beside the file to test.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The -shm file is only an index of the WAL, which SQLite rebuilds from the WAL when needed,
    // so no change is lost with it.
    QFile::remove(path + QStringLiteral("-shm"));
}

// Copies of a database and its journal in the middle of a transaction, as a program that
// died then leaves them: the journal is hot.
Made leftMidTransaction(const QByteArray& start, const QString& setupSql, const QString& changeSql)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.store"));
    writeFile(path, start);
    // The setup is committed before the connection below begins its transaction, so a rollback of
    // the journal leads back to the state after `setupSql`.
    if (!setupSql.isEmpty())
        sqlite(path, setupSql);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Unsynced, the journal is marked valid from its first write: the state a writer leaves
    // when it dies between syncing its journal and finishing its commit.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, changeSql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // Both files are read while the transaction is open. The ROLLBACK that follows ends it and
    // takes the journal away, so reading any later would give a database with nothing to recover.
    Made left { fileBytes(path), fileBytes(path + QStringLiteral("-journal")) };
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return left;
}

// A store of this version with some tasks, all in the file itself.
void makeStore(const QString& path)
{
    {
        // The context is closed at the end of this block, before the journal mode changes: SQLite
        // can leave WAL mode only when no other connection has the database open.
        ModelContext context(std::make_unique<SqliteStore>(path));
        // The count of 60 is relied on by refusalLeavesWhatAWriterLeftBesideAsItWas(), which
        // expects as many tasks after a rollback. Change both together.
        for (int i = 0; i < 60; ++i)
            context.insert(std::make_unique<TaskItem>(QStringLiteral("task %1").arg(i), i));
        context.save();
    }
    sqlite(path, QStringLiteral("PRAGMA journal_mode=DELETE"));
}

// Page 1 made to read as an empty schema of version 0, over the pages it held.
void emptySchemaPage(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    // In SQLite's file format the user version is the four bytes at offset 60, and the content of
    // page 1 starts after the 100-byte file header. The rest of the header is kept, so it still
    // describes a file of many pages although the schema now names none of them.
    file.seek(60);
    file.write(QByteArray(4, '\0'));
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first one.
    const QByteArray emptyLeaf("\x0d\x00\x00\x00\x00\x10\x00\x00", 8);
    file.seek(100);
    file.write(emptyLeaf);
}

// Overwrites bytes in place. ReadWrite does not truncate the file, so everything outside the
// written range stays as it was.
void writeAt(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.seek(offset);
    file.write(bytes);
}

// Names only, hidden files included, in QDir's sorted order, so lists taken before and after an
// open can be compared directly and a side file left by the open shows up.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Runs before each data row, not just once per test. The _data functions run before the init() of
// their first row, so they must not use m_dir or m_path and build their files through the helpers
// instead.
void TestStoreOpen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Tovli.store"));
}

void TestStoreOpen::fileThatHoldsNothingBecomesAStoreOnlyWhenSound_data()
{
    // The file's bytes (none: no file); an empty reason: it becomes a new store.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reasonPart");

    const auto oneEmptyPage = [](const QString& path) {
        // What a first launch leaves when it is killed right after the switch to WAL.
        writeFile(path, {});
        sqlite(path, QStringLiteral("PRAGMA journal_mode=WAL"));
    };
    // The schema ends up empty, yet the file keeps the dropped table's pages on its free list. The
    // 20000 bytes do not fit in one page of 4096, so more than one page is freed.
    const auto freedPages = [](const QString& path) {
        writeFile(path, {});
        sqlite(path,
            QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (zeroblob(20000));"
                           " DROP TABLE t;"));
    };
    QTest::newRow("no file") << false << QByteArray() << QString();
    QTest::newRow("empty file") << true << QByteArray() << QString();
    QTest::newRow("one empty page in WAL mode") << true << made(oneEmptyPage).bytes << QString();
    QTest::newRow("pages freed by a dropped table") << true << made(freedPages).bytes << QString();

    const QString malformed = QStringLiteral("malformed");
    // The page reads like that of a new database, but the pages with the 60 tasks are still behind
    // it and belong to neither a table nor the free list. Taking the file as new would write over
    // them.
    QTest::newRow("schema page emptied over a store")
        << true << made([](const QString& path) {
               makeStore(path);
               emptySchemaPage(path);
           }).bytes
        << malformed;
    QTest::newRow("schema page emptied over a store in WAL mode")
        << true << made([](const QString& path) {
               makeStore(path);
               // The switch to WAL comes before the damage, while SQLite can still read the file
               // as a whole store.
               sqlite(path, QStringLiteral("PRAGMA journal_mode=WAL"));
               emptySchemaPage(path);
           }).bytes
        << malformed;
    const QByteArray store = made(makeStore).bytes;
    // Cuts at both sides of the header's end: 114 bytes reach 14 bytes into the content of page 1,
    // and the next row's 100 bytes are the file header with no content at all.
    QTest::newRow("the first 114 bytes of a store") << true << store.left(114) << malformed;
    QTest::newRow("a header alone") << true << store.left(100) << malformed;
    // One page of 4096 bytes and 2048 more make 6144, which is not a whole number of pages.
    QTest::newRow("an empty page and a half")
        << true << made(oneEmptyPage).bytes + QByteArray(2048, '\0') << malformed;
    QTest::newRow("free pages miscounted")
        << true << made([&](const QString& path) {
               freedPages(path);
               // Offset 36 of the header holds the number of free pages. It now says 1 while the
               // free list itself is longer.
               writeAt(path, 36, QByteArray("\x00\x00\x00\x01", 4));
           }).bytes
        << malformed;
}

void TestStoreOpen::fileThatHoldsNothingBecomesAStoreOnlyWhenSound()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reasonPart);

    if (exists)
        QVERIFY(writeFile(m_path, bytes));
    // Taken after the file is written, so the list includes it when there is one, and any name
    // added later comes from the open.
    const QStringList filesBefore = filesIn(m_dir->path());
    QString reason;
    try {
        // The context lives only inside the try block, so the store is closed before the file is
        // read back below, whether the open succeeded or threw.
        ModelContext context(std::make_unique<SqliteStore>(m_path));
        context.insert(std::make_unique<TaskItem>(QStringLiteral("first"), 0));
        context.save();
    } catch (const StoreError& error) {
        reason = error.description();
    }

    if (reasonPart.isEmpty()) {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sqlite(m_path, QStringLiteral("SELECT title FROM task")), QStringLiteral("first"));
        QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA user_version")),
            QString::number(SqliteStore::schemaVersion));
        return;
    }
    QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    QCOMPARE(fileBytes(m_path), bytes);
    QCOMPARE(filesIn(m_dir->path()), filesBefore);
}

void TestStoreOpen::refusalLeavesWhatAWriterLeftBesideAsItWas_data()
{
    // A file whose last writer died with changes in its WAL or with its journal, refused for
    // what it holds; an empty reason: a store of ours, which opens.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QByteArray>("sideBytes");
    QTest::addColumn<QString>("reasonPart");
    const QString wal = QStringLiteral("-wal");
    const QString journal = QStringLiteral("-journal");

    // The table is created after the switch to WAL, so it exists only in the WAL; the file alone
    // is one empty page, like the row above that becomes a new store. The open has to take the WAL
    // into account to see that the database is another program's.
    const Made foreign = made([](const QString& path) {
        runLeavingWal(path,
            QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep');"));
    });
    QTest::newRow("another program's database") << foreign.bytes << wal << foreign.beside
                                                << QStringLiteral("not a Tovli store");
    // The version number, too, is only in the WAL, and the file alone still reads as version 0.
    const Made newer = made([](const QString& path) {
        runLeavingWal(path,
            QStringLiteral(
                "CREATE TABLE task (row_id INTEGER PRIMARY KEY); PRAGMA user_version=10100;"));
    });
    QTest::newRow("a newer schema") << newer.bytes << wal << newer.beside
                                    << QStringLiteral("newer version");
    const Made unreadable = made([](const QString& path) {
        makeStore(path);
        // SQLite counts pages from 1, hence the `page - 1` below: a root page of 5 would start at
        // byte 16384. It is looked up while the schema can still be read normally.
        const qint64 page
            = sqlite(path, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'task'"))
                  .toLongLong();
        // The lists' page changes in the WAL; the tasks' page is damaged in the file.
        runLeavingWal(path,
            QStringLiteral("INSERT INTO category (id, created_at) VALUES (x'00', 0);"));
        // SQLite prefers a page's copy in the WAL to the one in the file. The insert touched only
        // the category table, so the tasks' page has no such copy and the damage is what a reader
        // gets.
        writeAt(path, (page - 1) * 4096, QByteArray(4096, '\x5a'));
    });
    QTest::newRow("a store whose tasks cannot be read")
        << unreadable.bytes << wal << unreadable.beside << QStringLiteral("malformed");

    const QString notes = QStringLiteral("CREATE TABLE notes (body TEXT);"
                                         " INSERT INTO notes VALUES ('keep');");
    const Made foreignMid = leftMidTransaction({}, notes, QStringLiteral("DELETE FROM notes;"));
    QTest::newRow("another program's database, its journal left")
        << foreignMid.bytes << journal << foreignMid.beside << QStringLiteral("not a Tovli store");
    const Made newerMid = leftMidTransaction({},
        notes + QStringLiteral("PRAGMA user_version=10100;"), QStringLiteral("DELETE FROM notes;"));
    QTest::newRow("a newer schema, its journal left")
        << newerMid.bytes << journal << newerMid.beside << QStringLiteral("newer version");
    // The setup is empty because the starting bytes are already a full store. The uncommitted
    // DELETE covers all 60 tasks, so an open that ignored the journal could not be sure to find
    // them.
    const Made oursMid
        = leftMidTransaction(made(makeStore).bytes, QString(), QStringLiteral("DELETE FROM task;"));
    QTest::newRow("a store of ours, its journal left")
        << oursMid.bytes << journal << oursMid.beside << QString();
}

void TestStoreOpen::refusalLeavesWhatAWriterLeftBesideAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, side);
    QFETCH(QByteArray, sideBytes);
    QFETCH(QString, reasonPart);

    // Guards the fixture: with nothing beside the file, the row would no longer test recovery of a
    // WAL or journal.
    QVERIFY(!sideBytes.isEmpty());
    QVERIFY(writeFile(m_path, bytes));
    QVERIFY(writeFile(m_path + side, sideBytes));
    const QStringList filesBefore = filesIn(m_dir->path());
    QString reason;
    try {
        ModelContext context(std::make_unique<SqliteStore>(m_path));
        // A store of ours is rolled back to what it held before the unfinished change.
        QCOMPARE(context.fetchTasks().size(), size_t(60));
    } catch (const StoreError& error) {
        reason = error.description();
    }
    // No byte comparison for a store that opens, since rolling back the journal rightly changes
    // the files.
    if (reasonPart.isEmpty()) {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        return;
    }
    QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    QCOMPARE(fileBytes(m_path), bytes);
    QCOMPARE(fileBytes(m_path + side), sideBytes);
    QCOMPARE(filesIn(m_dir->path()).join(QLatin1Char(' ')), filesBefore.join(QLatin1Char(' ')));
}

void TestStoreOpen::objectsOtherThanTheStoresOwnAreRefused_data()
{
    // The store's own statements with `from` replaced by `to` in the one of table `table`,
    // then `extraSql`; an empty reason: it opens.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<QString>("reasonPart");

    // These fragments have to match the store's own CREATE statements letter for letter; the test
    // fails a row whose fragment is not found.
    const QString key = QStringLiteral("row_id INTEGER PRIMARY KEY");
    const QString title = QStringLiteral("title TEXT NOT NULL DEFAULT ''");
    const QString sortIndex = QStringLiteral("sort_index INTEGER NOT NULL DEFAULT 0");
    const QString updated = QStringLiteral("updated_at INTEGER NOT NULL");
    // The control row: the statements replayed unchanged must open, which shows that the refusals
    // below come from the change in each row and not from the replay.
    QTest::newRow("as made") << QString() << QString() << QString() << QString() << QString();
    QTest::newRow("spaced otherwise")
        << "task" << key << "row_id   INTEGER\n  PRIMARY KEY" << QString() << QString();
    // ANALYZE adds a statistics table of SQLite's own, which must not count as a foreign object.
    QTest::newRow("statistics kept")
        << QString() << QString() << QString() << "ANALYZE;" << QString();

    // In SQLite, INTEGER PRIMARY KEY DESC is not an alias of the rowid, so the column behaves
    // differently although its type and name are the same.
    QTest::newRow("key in descending order")
        << "task" << key << key + " DESC" << QString() << "definition task.row_id reads";
    QTest::newRow("key counted up without reuse") << "category" << key << key + " AUTOINCREMENT"
                                                  << QString() << "definition category.row_id";
    QTest::newRow("a check on a column")
        << "task" << title << title + " CHECK(length(title) < 12)" << QString()
        << "CHECK(length(title) < 12)";
    QTest::newRow("a collation on a column")
        << "task" << title << title + " COLLATE NOCASE" << QString() << "definition task.title";
    QTest::newRow("a conflict clause")
        << "task" << sortIndex << "sort_index INTEGER NOT NULL ON CONFLICT IGNORE DEFAULT 0"
        << QString() << "definition task.sort_index";
    QTest::newRow("a unique column") << "task" << QStringLiteral("id BLOB NOT NULL")
                                     << QStringLiteral("id BLOB NOT NULL UNIQUE") << QString()
                                     << "definition task.id";
    // SQL allows a table constraint only after the column definitions, so the check is added
    // behind updated_at.
    QTest::newRow("a check on the table") << "task" << updated
                                          << updated + ",\n    CHECK (sort_index >= 0)"
                                          << QString() << "unexpected constraint task";
    // With this trigger accepted, the first task saved would empty the table.
    QTest::newRow("a trigger")
        << QString() << QString() << QString()
        << "CREATE TRIGGER wipe AFTER INSERT ON task BEGIN DELETE FROM task; END;"
        << "unexpected trigger wipe";
    QTest::newRow("a view") << QString() << QString() << QString()
                            << "CREATE VIEW open_tasks AS SELECT * FROM task WHERE completed = 0;"
                            << "unexpected view open_tasks";
    QTest::newRow("an index more") << QString() << QString() << QString()
                                   << "CREATE INDEX task_title ON task(title);"
                                   << "unexpected index task_title";
    // This index and the partial one below keep the expected name, so a check by name alone would
    // let both pass.
    QTest::newRow("its index descending")
        << QString() << QString() << QString()
        << "DROP INDEX task_category; CREATE INDEX task_category ON task(category_row_id DESC);"
        << "index task_category column 0 reads";
    QTest::newRow("its index partial")
        << QString() << QString() << QString()
        << "DROP INDEX task_category;"
           " CREATE INDEX task_category ON task(category_row_id) WHERE completed = 0;"
        << "index task_category statement reads";
    QTest::newRow("its index missing") << QString() << QString() << QString()
                                       << "DROP INDEX task_category;"
                                       << "missing index task_category";
}

void TestStoreOpen::objectsOtherThanTheStoresOwnAreRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, extraSql);
    QFETCH(QString, reasonPart);

    // The statements as this version makes them, read back from a store it made.
    const QString reference = m_dir->filePath(QStringLiteral("reference.store"));
    {
        SqliteStore store(reference);
    }
    sqlite3* db = nullptr;
    // A plain read-only connection, opened after the store above is closed, so the reference is
    // read and not changed.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(reference).constData(), &db, SQLITE_OPEN_READONLY,
                 nullptr),
        SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // The rowid order is the order of creation here, so a table comes before the index that needs
    // it when the statements are run again.
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema ORDER BY rowid", -1, &query,
        nullptr);
    QString sql;
    while (sqlite3_step(query) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        QString statement = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
        if (name == table) {
            // Without this check a fragment that no longer matches would leave nothing to replace
            // at a valid position.
            QVERIFY2(statement.contains(from), qPrintable(statement));
            // Replaces only the first occurrence; the rest of the statement stays as the store
            // wrote it.
            statement.replace(statement.indexOf(from), from.size(), to);
        }
        sql += statement + QStringLiteral(";\n");
    }
    // The statement has to be finalized first, because sqlite3_close() refuses to close a
    // connection that still has one.
    sqlite3_finalize(query);
    sqlite3_close(db);
    sql += extraSql + QStringLiteral("PRAGMA user_version=%1;").arg(SqliteStore::schemaVersion);
    QVERIFY(writeFile(m_path, {}));
    QCOMPARE(sqlite(m_path, sql), QString());

    const QByteArray before = fileBytes(m_path);
    const QStringList filesBefore = filesIn(m_dir->path());
    QString reason;
    try {
        // Opening is enough here: nothing is inserted or saved, so the refusal has to come from
        // the open itself.
        ModelContext context(std::make_unique<SqliteStore>(m_path));
    } catch (const StoreError& error) {
        reason = error.description();
    }
    if (reasonPart.isEmpty()) {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        return;
    }
    QVERIFY2(reason.contains(QStringLiteral("is not a Tovli store")), qPrintable(reason));
    // The general message alone would pass for any mismatch; this part ties the refusal to the
    // object the row changed.
    QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(filesIn(m_dir->path()), filesBefore);
}

TOVLI_TEST(TestStoreOpen)
#include "tst_StoreOpen.moc"
