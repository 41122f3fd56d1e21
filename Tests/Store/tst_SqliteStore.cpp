/*
 * Runs the task store against real database files and checks what lands on disk. The usual path is
 * to insert or edit records through a ModelContext over a SqliteStore, save, drop the context,
 * then open the same path again and compare what comes back. The `sqlite` helper works on that
 * file from outside, both to read its raw content and to play another program that changes rows
 * under an open context. Cases share nothing but the path of the store file, which is renewed
 * before each of them. The later cases are about saves that meet rows which vanished, moved or
 * were taken over by another record.
 */
#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

#include <limits>

using namespace StoreTestSupport;

class TestSqliteStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void reopeningReturnsEveryFieldUnchanged();
    void relationshipSurvivesReopen();
    void recordsWithEqualIdsAreBothKept();
    void newStoreIsWalWithSchemaVersion();
    void existingFileGoesOverToWalAtItsFirstSave();
    void storeFilesArePrivate();
    void unusableFileIsLeftAsItWas_data();
    void unusableFileIsLeftAsItWas();
    void failedCommitKeepsEverythingPending();
    void rowsNumberedZeroOrBelowAreSavedLikeAnyOther();
    void editOfARowThatIsGoneFailsTheSave_data();
    void editOfARowThatIsGoneFailsTheSave();
    void saveAfterARowWentGoneGoesThrough_data();
    void saveAfterARowWentGoneGoesThrough();
    void rowThatHoldsAnotherRecordCountsAsGone_data();
    void rowThatHoldsAnotherRecordCountsAsGone();
    void goneRecordLeavesARecordOfEqualIdAlone_data();
    void goneRecordLeavesARecordOfEqualIdAlone();
    void rowWithAnIdWrittenElsewhereIsStillItsRecords_data();
    void rowWithAnIdWrittenElsewhereIsStillItsRecords();

private:
    // The context owns the store, so dropping the context closes the file too. Calling this again
    // on the same path stands for a restart of the program. Nothing is caught here: a StoreError
    // from opening ends up in the calling case.
    std::unique_ptr<ModelContext> open() const
    {
        return std::make_unique<ModelContext>(std::make_unique<SqliteStore>(m_path));
    }

    // Replacing this pointer deletes the directory of the case before, with the database and the
    // files SQLite keeps beside it. Contexts are locals of the cases, so they are closed by then.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only a name at first. The file appears when a case opens the store or writes the file
    // itself.
    QString m_path;
};

namespace {

// Saves and expects the failure of a save that found a row another program took away.
bool saveFailsOnAGoneRow(ModelContext& context)
{
    // The result is returned instead of checked here, because QVERIFY only leaves the function it
    // stands in. The caller wraps the call in QVERIFY, so a wrong outcome stops the case itself
    // and is reported at its line.
    try {
        context.save();
    } catch (const StoreError& error) {
        // The gone-row failure is told from other store errors by its wording alone. Changing that
        // message in the store means changing it here, or the cases below fail with "unexpected
        // failure".
        if (error.description().contains(QStringLiteral("is no longer in it")))
            return true;
        qWarning("unexpected failure: %s", qPrintable(error.description()));
        return false;
    }
    // Reached only when save() returned normally, which means the missing row went unnoticed.
    qWarning("the save should have failed");
    return false;
}

// Saves and expects the save to go through.
bool saveGoesThrough(ModelContext& context)
{
    try {
        context.save();
        return true;
    } catch (const StoreError& error) {
        qWarning("unexpected failure: %s", qPrintable(error.description()));
        return false;
    }
}

} // namespace

void TestSqliteStore::init()
{
    // QtTest calls init() before each test function and also before each data row, so no row sees
    // the files of another. If the check below fails, QtTest skips the case instead of running it
    // on a bad path.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Tovli.store"));
}

void TestSqliteStore::reopeningReturnsEveryFieldUnchanged()
{
    // The time has milliseconds and a zone that is not UTC: 09:30:15.123 here is 01:30:15.123 UTC.
    // A store that kept whole seconds, or read the local time back as UTC, would not return the
    // same instant.
    const QDateTime base(QDate(2026, 12, 18), QTime(9, 30, 15, 123), QTimeZone("Asia/Shanghai"));
    std::vector<TaskFields> written;
    std::vector<CategoryFields> writtenLists;
    {
        auto context = open();
        // insert() takes over the object and hands back a plain pointer to it. That pointer is
        // good only while the context lives, so what is compared after the reopen has to be copied
        // out before this block ends.
        TaskCategory* list = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("工作"), QStringLiteral("0090FF"), 2));

        // Every field away from its default, and text that would break SQL built from values.
        auto full = std::make_unique<TaskItem>(
            QStringLiteral("O'Brien\"; DROP TABLE task; --"), std::numeric_limits<qint64>::max());
        // Two runs with different formatting, so that losing or joining one shows in the count of
        // two checked after the reopen.
        RichText note;
        RichText::Run bold;
        bold.text = QStringLiteral("复盘");
        bold.bold = true;
        note.append(bold);
        RichText::Run link;
        link.text = QStringLiteral(" 本周，");
        link.italic = true;
        link.link = QStringLiteral("https://example.org/?a=1&b='2'");
        note.append(link);
        full->setRichNote(note);
        full->setCompleted(true, base.addSecs(60));
        full->setDueDate(base.addDays(-1));
        full->setYear(2026);
        full->setWeek(51);
        full->setReminderAt(base.addMSecs(1));
        full->setScheduledExplicitly(true);
        full->setCategory(list);
        full->setUpdatedAt(base.addDays(3));
        // After the move `full` is null; from here on the task is reached through the returned
        // pointer.
        TaskItem* fullTask = context->insert(std::move(full));

        // Every field at its default, except what a new task must have.
        auto bare = std::make_unique<TaskItem>(QString(), std::numeric_limits<qint64>::min());
        TaskItem* bareTask = context->insert(std::move(bare));
        context->save();

        // A second save goes through the update path.
        bareTask->setNoteData(QByteArray("\x00\xff not json", 11));
        // The spaces at both ends must survive, so neither the setter nor the store may trim a
        // title.
        bareTask->setTitle(QStringLiteral("  spaces kept  "));
        context->save();

        // The expected values are taken from the live objects after the last save, as copies that
        // outlive the context.
        written = { fullTask->fields(), bareTask->fields() };
        writtenLists = { list->fields() };
    }

    // The comparison by index relies on the default fetch giving tasks in the order they were
    // inserted. Sort order would show at once: the first task has the greatest qint64 as sort
    // index and the second the least, so an ascending fetch would swap them.
    auto reopened = open();
    const auto tasks = reopened->fetchTasks();
    // Must come before the loop, which uses the same index for both vectors. QCOMPARE leaves the
    // function on a mismatch, so the loop never reads past the end of `written`.
    QCOMPARE(tasks.size(), written.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        // These three are compared on their own because QCOMPARE prints both values. The
        // comparison of all fields after them covers the rest but can only say that something
        // differs.
        QCOMPARE(tasks[i]->fields().title, written[i].title);
        // The second task's note is 11 bytes: a zero byte, 0xff and the nine characters of " not
        // json". It was built with an explicit length, since a plain C string would have ended at
        // the zero byte and left an empty note. The column must therefore keep raw bytes, not
        // text.
        QCOMPARE(tasks[i]->fields().noteData, written[i].noteData);
        QCOMPARE(tasks[i]->fields().reminderAt, written[i].reminderAt);
        QVERIFY(tasks[i]->fields() == written[i]);
    }
    QCOMPARE(tasks[0]->richNote().runs().size(), size_t(2));
    QCOMPARE(tasks[1]->richNote(), RichText()); // unreadable bytes fall back to the empty note
    const auto lists = reopened->fetchCategories();
    QCOMPARE(lists.size(), size_t(1));
    QVERIFY(lists[0]->fields() == writtenLists[0]);
    // Compares pointers, not names: within one context a task must lead to the very list object
    // that fetchCategories() returns.
    QCOMPARE(tasks[0]->category(), lists[0]);
    QCOMPARE(tasks[1]->category(), nullptr);
}

void TestSqliteStore::relationshipSurvivesReopen()
{
    // Ids are kept as values because the task pointers end with the first context.
    QUuid movedId, droppedListTaskId;
    {
        auto context = open();
        TaskCategory* a = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("A"), QStringLiteral("46A758"), 1));
        TaskCategory* b = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("B"), QStringLiteral("0090FF"), 2));
        std::vector<TaskItem*> tasks;
        // Tasks 0, 1 and 2 go into list A and task 3 into list B.
        for (int i = 0; i < 4; ++i) {
            tasks.push_back(context->insert(std::make_unique<TaskItem>(QString::number(i), i)));
            tasks.back()->setCategory(i < 3 ? a : b);
        }
        context->save();

        // One commit: a task moves to a list inserted in it, a list goes, a task goes.
        TaskCategory* c = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("C"), QStringLiteral("E54D2E"), 3));
        tasks[0]->setCategory(c);
        // Removing a list must not remove its tasks. Task 0 has just moved to C, so tasks 1 and 2
        // are the ones left without a list; with task 3 removed as well, three of the four tasks
        // remain.
        context->remove(a);
        context->remove(tasks[3]);
        context->save();
        movedId = tasks[0]->id();
        droppedListTaskId = tasks[1]->id();
        QVERIFY(!context->hasChanges());
    }

    auto reopened = open();
    // Sorted by index, B (2) comes before C (3), so the checks below can go by position.
    const auto lists = reopened->fetchCategories(ModelContext::SortOrder::sortIndexAscending);
    QCOMPARE(lists.size(), size_t(2));
    QCOMPARE(lists[0]->name(), QStringLiteral("B"));
    QCOMPARE(lists[1]->name(), QStringLiteral("C"));
    QVERIFY(lists[0]->tasks().empty());
    QCOMPARE(lists[1]->tasks().size(), size_t(1));
    QCOMPARE(lists[1]->tasks()[0]->id(), movedId);
    const auto tasks = reopened->fetchTasks();
    QCOMPARE(tasks.size(), size_t(3));
    // Tasks 1 and 2 were not edited by hand. Their link must have been cleared in the file as part
    // of removing A.
    for (TaskItem* task : tasks) {
        if (task->id() != movedId)
            QCOMPARE(task->category(), nullptr);
    }
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA foreign_key_check")), QString());
}

void TestSqliteStore::recordsWithEqualIdsAreBothKept()
{
    {
        auto context = open();
        TaskItem* first = context->insert(std::make_unique<TaskItem>(QStringLiteral("one"), 1));
        // The copied fields include the id, so the second task differs from the first in its title
        // only. Storing both means the id cannot be a unique key of the table; a record is held by
        // its row number.
        TaskFields copy = first->fields();
        copy.title = QStringLiteral("two");
        context->insert(std::make_unique<TaskItem>(copy));
        context->save();
    }
    auto reopened = open();
    const auto tasks = reopened->fetchTasks();
    QCOMPARE(tasks.size(), size_t(2));
    QCOMPARE(tasks[0]->id(), tasks[1]->id());
    // Two separate objects are expected. A context that looked records up by id would hand out the
    // same one twice.
    QVERIFY(tasks[0] != tasks[1]);
}

void TestSqliteStore::newStoreIsWalWithSchemaVersion()
{
    // The store is used without a context and nothing is saved, so the journal mode and the
    // version must both be set by opening a new file. It stays open during the checks.
    SqliteStore store(m_path);
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA user_version")), QStringLiteral("10000"));
}

void TestSqliteStore::existingFileGoesOverToWalAtItsFirstSave()
{
    // A store this version made, then set back to a rollback journal by another program.
    open().reset();
    QCOMPARE(
        sqlite(m_path, QStringLiteral("PRAGMA journal_mode=DELETE")), QStringLiteral("delete"));
    auto context = open();
    // Opening alone must leave the mode as it was. The mode is recorded in the file's header, so
    // switching here would already write to a file the user has only looked at.
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    context->insert(std::make_unique<TaskItem>(QStringLiteral("x"), 1));
    context->save();
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    // Closed before counting, so the row saved together with the change of mode is shown to
    // outlast the connection that wrote it.
    context.reset();
    QCOMPARE(sqlite(m_path, QStringLiteral("SELECT count(*) FROM task")), QStringLiteral("1"));
}

void TestSqliteStore::storeFilesArePrivate()
{
    // The file exists beforehand, empty and readable by everyone. The store must accept it as a
    // new database and also narrow its mode; creating new files with tight permissions would not
    // be enough to pass.
    QVERIFY(writeFile(m_path, {}));
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0644) == 0);
    auto context = open();
    context->insert(std::make_unique<TaskItem>(QStringLiteral("x"), 1));
    context->save();
    // The context has to be still open here. SQLite normally deletes the -wal and -shm files when
    // the last connection closes, and the stat calls would then fail.
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        struct stat info {
        };
        QVERIFY2(
            ::stat(QFile::encodeName(m_path + suffix).constData(), &info) == 0, qPrintable(suffix));
        // The mask drops the file type bits that st_mode also carries, leaving the permissions:
        // read and write for the owner and nothing for others.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
}

void TestSqliteStore::unusableFileIsLeftAsItWas_data()
{
    // The file is `bytes` when given; otherwise a store this version made (`fromStore`) or an
    // empty file, then `setupSql`, then the root page of `damagedTable` overwritten.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fromStore");
    QTest::addColumn<QString>("setupSql");
    QTest::addColumn<QString>("damagedTable");
    QTest::addColumn<QString>("reasonPart");

    // These 15 bytes are fewer than the 100 of an SQLite header, while the next row has more than
    // enough bytes but the wrong ones. Both have to end in the same reason.
    QTest::newRow("short text") << QByteArray("not a database\n") << false << QString() << QString()
                                << QStringLiteral("not a database");
    QTest::newRow("long binary") << QByteArray(8192, '\x5a') << false << QString() << QString()
                                 << QStringLiteral("not a database");
    // 10100 is above the 10000 a new store carries. The task table here also lacks nearly all
    // columns, yet the reason must be the version: it has to be judged before the columns, since a
    // later layout may rightly differ.
    QTest::newRow("newer schema")
        << QByteArray() << false
        << QStringLiteral(
               "CREATE TABLE task (row_id INTEGER PRIMARY KEY); PRAGMA user_version=10100;")
        << QString() << QStringLiteral("newer version");
    // The version is 0 here, as in an empty file. The tables are what tell a foreign database from
    // a file that may be set up as a new store.
    QTest::newRow("another program's database")
        << QByteArray() << false
        << QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep');")
        << QString() << QStringLiteral("not a Tovli store");

    // Our version number over tables that are not ours. Out of WAL mode, so that a switch to
    // it would show in the header.
    const QString rollback = QStringLiteral("PRAGMA journal_mode=DELETE;");
    // The reason must name the table and the column, so the store has to compare the actual
    // columns and not only the version.
    QTest::newRow("a column missing")
        << QByteArray() << true << rollback + QStringLiteral("ALTER TABLE task DROP sort_index;")
        << QString() << QStringLiteral("missing column task.sort_index");
    // CREATE TABLE ... AS SELECT copies column names and rows but no keys. All the names match,
    // but row_id is now an ordinary column that SQLite neither fills in nor keeps unique, so
    // updates by row number could not be relied on.
    QTest::newRow("row_id not the key") << QByteArray() << true
                                        << rollback
            + QStringLiteral("CREATE TABLE copy AS SELECT * FROM task; DROP TABLE task;"
                             " ALTER TABLE copy RENAME TO task;")
                                        << QString() << QStringLiteral("not a Tovli store");
    QTest::newRow("a table more") << QByteArray() << true
                                  << rollback + QStringLiteral("CREATE TABLE notes (body TEXT);")
                                  << QString() << QStringLiteral("unexpected column notes.body");
    // The right version over no tables at all is refused too; it does not count as an empty file
    // to be set up.
    QTest::newRow("only the version")
        << QByteArray() << false << QStringLiteral("PRAGMA user_version=10000;") << QString()
        << QStringLiteral("not a Tovli store");

    // Ours, but a page of the tasks cannot be read.
    QTest::newRow("damaged page") << QByteArray() << true << rollback << QStringLiteral("task")
                                  << QStringLiteral("malformed");
    // With no setup SQL the file stays in WAL mode. Merely reading such a database can create
    // files beside it, which the comparison of file names below would show.
    QTest::newRow("damaged page, WAL mode")
        << QByteArray() << true << QString() << QStringLiteral("task")
        << QStringLiteral("malformed");
}

void TestSqliteStore::unusableFileIsLeftAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fromStore);
    QFETCH(QString, setupSql);
    QFETCH(QString, damagedTable);
    QFETCH(QString, reasonPart);

    // At most one source applies: given bytes win, then a real store, then an empty file for the
    // SQL to fill.
    if (!bytes.isEmpty()) {
        QVERIFY(writeFile(m_path, bytes));
    } else if (fromStore) {
        auto context = open();
        for (int i = 0; i < 200; ++i)
            context->insert(std::make_unique<TaskItem>(QStringLiteral("task %1").arg(i), i));
        context->save();
    } else {
        QVERIFY(writeFile(m_path, {}));
    }
    if (!setupSql.isEmpty())
        QCOMPARE(sqlite(m_path, setupSql), setupSql.startsWith("PRAGMA journal") ? "delete" : "");
    if (!damagedTable.isEmpty()) {
        const qint64 page = sqlite(m_path,
            QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = '%1'")
                .arg(damagedTable))
                                .toLongLong();
        const qint64 pageSize = sqlite(m_path, QStringLiteral("PRAGMA page_size")).toLongLong();
        // Page 1 holds the file header and the schema, so a table's root lies further on. The
        // check also catches a name that was not found, which toLongLong() turns into 0 and which
        // would give a negative offset below.
        QVERIFY(page > 1);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages count from 1: with 4096-byte pages, page 3 starts at byte 8192.
        QVERIFY(file.seek((page - 1) * pageSize));
        // Just this one page is spoilt. Header, version and schema stay readable, so the store
        // recognises the file as its own and fails only when it reads the tasks.
        QCOMPARE(file.write(QByteArray(int(pageSize), '\x5a')), pageSize);
    }
    // Taken after the setup is complete and the damaged file is closed. Empty content is ruled out
    // because two failed reads would otherwise compare as equal.
    const QByteArray before = fileBytes(m_path);
    QVERIFY(!before.isEmpty());
    // No journal or WAL file is left either; the lock file beside it is not the store's data.
    const auto files = [this] {
        QStringList names = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("Tovli.store.lock"));
        return names;
    };
    const QStringList filesBefore = files();

    // Stays empty if opening succeeds, and then the last check fails because no expected reason is
    // found in it.
    QString reason;
    try {
        // The store is open once its rows are read.
        ModelContext context(std::make_unique<SqliteStore>(m_path));
    } catch (const StoreError& error) {
        reason = error.description();
    }
    // By now the context and the store are destroyed, so anything they wrote or left behind on
    // closing counts as well.
    QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(files(), filesBefore);
    QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
}

void TestSqliteStore::failedCommitKeepsEverythingPending()
{
    auto context = open();
    // Saved first, so that the rename further down is an update and the failing commit mixes an
    // update with inserts.
    TaskItem* existing = context->insert(std::make_unique<TaskItem>(QStringLiteral("old"), 1));
    context->save();

    // Another connection makes the task insert fail after the list insert and the update ran.
    QCOMPARE(sqlite(m_path,
                 QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON task BEGIN "
                                "SELECT RAISE(ABORT, 'refused by test'); END;")),
        QString());
    TaskCategory* list = context->insert(
        std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("46A758"), 1));
    existing->setTitle(QStringLiteral("renamed"));
    TaskItem* added = context->insert(std::make_unique<TaskItem>(QStringLiteral("new"), 2));
    added->setCategory(list);

    try {
        context->save();
        QFAIL("save should have failed");
    } catch (const StoreError& error) {
        QVERIFY2(error.description().contains(QStringLiteral("refused by test")),
            qPrintable(error.description()));
    }
    QVERIFY(context->hasChanges());
    // Row numbers given out during the commit must be taken back when it is rolled back. If the
    // list kept its number, the next save would treat it as stored and try to update a row that
    // does not exist.
    QCOMPARE(list->rowId(), 0);
    QCOMPARE(added->rowId(), 0);
    QCOMPARE(sqlite(m_path, QStringLiteral("SELECT count(*) FROM category")), QStringLiteral("0"));
    // One line of output with the old title shows two things: the update was undone and the second
    // task is not there.
    QCOMPARE(sqlite(m_path, QStringLiteral("SELECT title FROM task")), QStringLiteral("old"));

    // Only the cause is removed. No record is touched again, so the save that follows has to find
    // all it needs in what stayed pending.
    QCOMPARE(sqlite(m_path, QStringLiteral("DROP TRIGGER refuse")), QString());
    context->save();
    QVERIFY(!context->hasChanges());

    // The first context is still open here, so a second one must be able to read the same file
    // beside it.
    auto reopened = open();
    const auto tasks = reopened->fetchTasks(ModelContext::SortOrder::sortIndexAscending);
    QCOMPARE(tasks.size(), size_t(2));
    QCOMPARE(tasks[0]->title(), QStringLiteral("renamed"));
    QCOMPARE(tasks[1]->title(), QStringLiteral("new"));
    QVERIFY(tasks[1]->category());
    QCOMPARE(tasks[1]->category()->name(), QStringLiteral("L"));
}

void TestSqliteStore::rowsNumberedZeroOrBelowAreSavedLikeAnyOther()
{
    // Keys the store itself never gives, but a file written elsewhere may hold.
    {
        auto context = open();
        TaskCategory* list = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("46A758"), 1));
        for (const char* title : { "zero", "negative", "kept" })
            context->insert(std::make_unique<TaskItem>(QString::fromLatin1(title), 0))
                ->setCategory(list);
        context->save();
    }
    // The list moves to row 0 and the second statement brings all three tasks along, so they still
    // belong to it. Afterwards the tasks sit on row 0, on row -7 and on the number the store gave.
    QCOMPARE(sqlite(m_path,
                 QStringLiteral("UPDATE category SET row_id = 0;"
                                " UPDATE task SET category_row_id = 0;"
                                " UPDATE task SET row_id = 0 WHERE title = 'zero';"
                                " UPDATE task SET row_id = -7 WHERE title = 'negative';")),
        QString());

    // Gives the first task with that title, or null. The callers check for null before they use
    // the result.
    const auto byTitle = [](ModelContext& context, const QString& title) -> TaskItem* {
        for (TaskItem* task : context.fetchTasks()) {
            if (task->title() == title)
                return task;
        }
        return nullptr;
    };
    {
        auto context = open();
        TaskItem* zero = byTitle(*context, QStringLiteral("zero"));
        TaskItem* negative = byTitle(*context, QStringLiteral("negative"));
        QVERIFY(zero && negative);
        // A stored record really reports 0, the same value a record without a row reports after a
        // failed commit. So the number alone cannot tell whether a record has been saved.
        QCOMPARE(zero->rowId(), 0);
        QVERIFY(zero->category());
        // These three edits must become updates of rows 0 and -7. Code that took numbers below 1
        // to mean "new" would insert copies instead, and the counts below would be too high.
        zero->setTitle(QStringLiteral("zero renamed"));
        zero->category()->setName(QStringLiteral("L renamed"));
        negative->setTitle(QStringLiteral("negative renamed"));
        // A task moved into the list keeps pointing at row 0.
        TaskItem* added = context->insert(std::make_unique<TaskItem>(QStringLiteral("new"), 1));
        added->setCategory(zero->category());
        context->save();
    }
    {
        auto context = open();
        QVERIFY(byTitle(*context, QStringLiteral("zero renamed")));
        QVERIFY(byTitle(*context, QStringLiteral("negative renamed")));
        const auto lists = context->fetchCategories();
        QCOMPARE(lists.size(), size_t(1));
        QCOMPARE(lists[0]->name(), QStringLiteral("L renamed"));
        // The three first tasks and the new one. A reference to row 0 has to be read as that list
        // and not as "no list".
        QCOMPARE(lists[0]->tasks().size(), size_t(4));

        context->remove(byTitle(*context, QStringLiteral("zero renamed")));
        context->remove(byTitle(*context, QStringLiteral("negative renamed")));
        context->remove(lists[0]);
        // Removing records with such numbers must count as work to save. If they were taken for
        // records never stored, the removal would be dropped and the rows would come back on the
        // next open.
        QVERIFY(context->hasChanges());
        context->save();
    }
    auto reopened = open();
    QVERIFY(reopened->fetchCategories().empty());
    QStringList titles;
    for (const TaskItem* task : reopened->fetchTasks(ModelContext::SortOrder::sortIndexAscending)) {
        titles.append(task->title());
        QCOMPARE(task->category(), nullptr);
    }
    // Sort index 0 for "kept" and 1 for "new" gives this order. Both tasks outlive their list, and
    // the loop above has checked that they no longer have one.
    QCOMPARE(titles, (QStringList { "kept", "new" }));
}

void TestSqliteStore::editOfARowThatIsGoneFailsTheSave_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<bool>("remove");
    // The four rows pair each kind of record with each kind of change, because an update and a
    // delete that match no row both succeed in SQL. The store has to notice it from the number of
    // rows changed or by looking first.
    QTest::newRow("task renamed") << false << false;
    QTest::newRow("task deleted") << false << true;
    QTest::newRow("list renamed") << true << false;
    QTest::newRow("list deleted") << true << true;
}

void TestSqliteStore::editOfARowThatIsGoneFailsTheSave()
{
    QFETCH(bool, list);
    QFETCH(bool, remove);

    auto context = open();
    TaskItem* task = context->insert(std::make_unique<TaskItem>(QStringLiteral("task"), 1));
    TaskCategory* category = context->insert(
        std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("46A758"), 1));
    TaskItem* other = context->insert(std::make_unique<TaskItem>(QStringLiteral("other"), 2));
    context->save();

    // Another program takes the row away under the open store.
    QCOMPARE(sqlite(m_path,
                 list ? QStringLiteral("DELETE FROM category")
                      : QStringLiteral("DELETE FROM task WHERE title = 'task'")),
        QString());
    // Exactly one of the four changes is made to the record whose row is gone.
    if (remove && list)
        context->remove(category);
    else if (remove)
        context->remove(task);
    else if (list)
        category->setName(QStringLiteral("renamed"));
    else
        task->setTitle(QStringLiteral("renamed"));
    // This edit could be written without trouble. It is here to show that it is held back when
    // another part of the same save fails.
    other->setTitle(QStringLiteral("other renamed"));

    QVERIFY(saveFailsOnAGoneRow(*context));
    // All or nothing: the other edit is not in the file, and everything stays pending.
    QVERIFY(context->hasChanges());
    // Sort index 2 belongs to `other` alone, so its row can be found whatever its title is.
    QCOMPARE(sqlite(m_path, QStringLiteral("SELECT title FROM task WHERE sort_index = 2")),
        QStringLiteral("other"));
}

void TestSqliteStore::saveAfterARowWentGoneGoesThrough_data()
{
    // Which rows another program takes away, what the user then does, and what the store holds
    // in the end: the task's title (empty: no such task), the name of its list, and the lists.
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QStringList>("lists");
    QTest::newRow("task renamed") << "task"
                                  << "rename task"
                                  << "renamed"
                                  << "L" << QStringList { "L" };
    // With an empty title the list name is not compared; the case then counts on two tasks being
    // left.
    QTest::newRow("task deleted") << "task"
                                  << "remove task"
                                  << ""
                                  << "" << QStringList { "L" };
    QTest::newRow("list renamed") << "list"
                                  << "rename list"
                                  << "task"
                                  << "renamed" << QStringList { "renamed" };
    QTest::newRow("list deleted") << "list"
                                  << "remove list"
                                  << "task"
                                  << "" << QStringList();
    // Only the task is edited, but its list is gone from the file while this context still has it.
    // The list has to be written again, or the task would point at nothing.
    QTest::newRow("task of the list renamed") << "list"
                                              << "rename task"
                                              << "renamed"
                                              << "L" << QStringList { "L" };
    // Every gone row of one save is dealt with at once.
    QTest::newRow("task and list renamed") << "task list"
                                           << "rename task list"
                                           << "renamed"
                                           << "renamed" << QStringList { "renamed" };
}

void TestSqliteStore::saveAfterARowWentGoneGoesThrough()
{
    QFETCH(QString, gone);
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, listName);
    QFETCH(QStringList, lists);

    {
        auto context = open();
        TaskCategory* category = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("46A758"), 1));
        TaskItem* task = context->insert(std::make_unique<TaskItem>(QStringLiteral("task"), 1));
        task->setCategory(category);
        TaskItem* other = context->insert(std::make_unique<TaskItem>(QStringLiteral("other"), 2));
        TaskItem* later = context->insert(std::make_unique<TaskItem>(QStringLiteral("later"), 3));
        context->save();

        // Taken away as another Tovli would, its tasks losing the list.
        QCOMPARE(sqlite(m_path,
                     QStringLiteral("PRAGMA foreign_keys=ON; ")
                         + (gone.contains(QLatin1String("list"))
                                 ? QStringLiteral("DELETE FROM category; ")
                                 : QString())
                         + (gone.contains(QLatin1String("task"))
                                 ? QStringLiteral("DELETE FROM task WHERE title = 'task';")
                                 : QString())),
            QString());
        if (change == QLatin1String("remove list"))
            context->remove(category);
        if (change == QLatin1String("remove task"))
            context->remove(task);
        // `change` holds words, not a single keyword: "rename task list" renames both records, and
        // "rename list" leaves the task alone.
        const bool rename = change.startsWith(QLatin1String("rename"));
        if (rename && change.contains(QLatin1String("list")))
            category->setName(QStringLiteral("renamed"));
        if (rename && change.contains(QLatin1String("task")))
            task->setTitle(QStringLiteral("renamed"));
        other->setTitle(QStringLiteral("other renamed"));

        QVERIFY(saveFailsOnAGoneRow(*context));

        // The next save takes everything, also an edit made after the failure.
        later->setTitle(QStringLiteral("later renamed"));
        // Nothing is reloaded between the two saves. The failed one must have left the context
        // knowing which rows are gone, so that now an edited record is written as a new row and a
        // removed one needs no delete.
        QVERIFY(saveGoesThrough(*context));
        QVERIFY(!context->hasChanges());
    }

    auto reopened = open();
    QHash<QString, QString> listOf;
    for (const TaskItem* task : reopened->fetchTasks())
        listOf.insert(task->title(), task->category() ? task->category()->name() : QString());
    // The fallback "missing" keeps two cases apart: a task without a list gives an empty string, a
    // task that is not stored gives "missing".
    QCOMPARE(listOf.value(QStringLiteral("other renamed"), QStringLiteral("missing")), QString());
    QCOMPARE(listOf.value(QStringLiteral("later renamed"), QStringLiteral("missing")), QString());
    // The tasks `other` and `later` are always stored; the third is the task under test, unless it
    // was deleted.
    QCOMPARE(listOf.size(), title.isEmpty() ? 2 : 3);
    if (!title.isEmpty())
        QCOMPARE(listOf.value(title, QStringLiteral("missing")), listName);
    QStringList stored;
    for (const TaskCategory* category : reopened->fetchCategories())
        stored.append(category->name());
    QCOMPARE(stored, lists);
}

void TestSqliteStore::rowThatHoldsAnotherRecordCountsAsGone_data()
{
    // What another program does to the rows of task A and its list L before the user's change
    // and after the save that fails over it (%1: A's row, %2: L's row, %3: A's id, %4: L's
    // id), the change, and what the store holds after the next save: every task as
    // "title/list", every list, and how many rows hold A's id and L's id.
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("afterFailure");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<int>("rowsOfTask");
    QTest::addColumn<int>("rowsOfList");

    // The row taken away and its number given to a new record, as SQLite gives the highest.
    const QString taskRowReused = QStringLiteral(
        "DELETE FROM task WHERE row_id = %1; INSERT INTO task (row_id, id, title, created_at, "
        "updated_at) VALUES (%1, randomblob(16), 'OTHER', 0, 0);");
    // The newcomer gets a random 16-byte id, so its row is valid in itself and differs from the
    // old one only in whose record it is. An update by row number alone would succeed and
    // overwrite it.
    const QString listRowReused = QStringLiteral(
        "DELETE FROM category WHERE row_id = %2; INSERT INTO category (row_id, id, name, "
        "created_at) VALUES (%2, randomblob(16), 'OTHER', 0);");
    // The same record deleted and written again under its own id, on a new row.
    const QString taskPutBack = QStringLiteral(
        "INSERT INTO task (id, title, note, note_data, completed, scheduled_explicitly, "
        "category_row_id, sort_index, created_at, updated_at) SELECT id, title, note, note_data, "
        "completed, scheduled_explicitly, category_row_id, sort_index, created_at, updated_at "
        "FROM task WHERE row_id = %1; DELETE FROM task WHERE row_id = %1;");
    // The order matters. The copy is made while the old row still exists, so it must get another
    // number: with L alone on row 1, the copy gets row 2. The tasks are then pointed at it through
    // last_insert_rowid(), and the old row goes last. Deleting first could give the copy the old
    // number again.
    const QString listPutBack = QStringLiteral(
        "INSERT INTO category (id, name, color_hex, sort_index, created_at) SELECT id, name, "
        "color_hex, sort_index, created_at FROM category WHERE row_id = %2; UPDATE task SET "
        "category_row_id = last_insert_rowid() WHERE category_row_id = %2; DELETE FROM category "
        "WHERE row_id = %2;");
    // Taken away, and put back only once this side has found it gone.
    const QString taskGone = QStringLiteral("DELETE FROM task WHERE row_id = %1;");
    // The row comes back with A's id but without its list and with zero times. The case still
    // expects "B2/L", so the next save has to write the context's values over it and not adopt the
    // row's.
    const QString taskBackLater = QStringLiteral("INSERT INTO task (id, title, created_at, "
                                                 "updated_at) VALUES (x'%3', 'A', 0, 0);");
    const QString listGone = QStringLiteral("DELETE FROM category WHERE row_id = %2;");
    const QString listBackLater
        = QStringLiteral("INSERT INTO category (id, name, created_at) VALUES (x'%4', 'L', 0);");
    const QString none;

    // A is written on a row of its own as B2, and OTHER keeps its row and title. One row holds A's
    // id.
    QTest::newRow("task row reused, task renamed")
        << taskRowReused << none << "rename task" << QStringList { "B2/L", "OTHER/", "other/" }
        << QStringList { "L" } << 1 << 1;
    QTest::newRow("task row reused, task removed")
        << taskRowReused << none << "remove task" << QStringList { "OTHER/", "other/" }
        << QStringList { "L" } << 0 << 1;
    // The record exists on a new row, so the second save must find it there by id and update it. A
    // plain insert would leave two rows with A's id, where the last columns allow one.
    QTest::newRow("task put back, task renamed")
        << taskPutBack << none << "rename task" << QStringList { "B2/L", "other/" }
        << QStringList { "L" } << 1 << 1;
    // Removing has to follow the record to its new row as well, or it would still be in the store;
    // hence 0 rows with A's id.
    QTest::newRow("task put back, task removed")
        << taskPutBack << none << "remove task" << QStringList { "other/" } << QStringList { "L" }
        << 0 << 1;
    QTest::newRow("task put back later, task renamed")
        << taskGone << taskBackLater << "rename task" << QStringList { "B2/L", "other/" }
        << QStringList { "L" } << 1 << 1;
    QTest::newRow("list row reused, list renamed")
        << listRowReused << none << "rename list" << QStringList { "A/L2", "other/" }
        << QStringList { "L2", "OTHER" } << 1 << 1;
    // The task's stored link is a number that now belongs to OTHER. The rename must bring L back
    // on another row and point the task there, not leave the task in a stranger's list.
    QTest::newRow("list row reused, its task renamed")
        << listRowReused << none << "rename task" << QStringList { "B2/L", "other/" }
        << QStringList { "L", "OTHER" } << 1 << 1;
    // L is not in the file any more, so there is nothing to delete; OTHER must stay. A has to end
    // without a list although OTHER now has the number A's link used.
    QTest::newRow("list row reused, list removed")
        << listRowReused << none << "remove list" << QStringList { "A/", "other/" }
        << QStringList { "OTHER" } << 1 << 0;
    QTest::newRow("list put back, list renamed")
        << listPutBack << none << "rename list" << QStringList { "A/L2", "other/" }
        << QStringList { "L2" } << 1 << 1;
    QTest::newRow("list put back, its task renamed")
        << listPutBack << none << "rename task" << QStringList { "B2/L", "other/" }
        << QStringList { "L" } << 1 << 1;
    QTest::newRow("list put back, list removed")
        << listPutBack << none << "remove list" << QStringList { "A/", "other/" } << QStringList()
        << 1 << 0;
    QTest::newRow("list put back later, list renamed")
        << listGone << listBackLater << "rename list" << QStringList { "A/L2", "other/" }
        << QStringList { "L2" } << 1 << 1;
    QTest::newRow("list put back later, its task renamed")
        << listGone << listBackLater << "rename task" << QStringList { "B2/L", "other/" }
        << QStringList { "L" } << 1 << 1;
}

void TestSqliteStore::rowThatHoldsAnotherRecordCountsAsGone()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, afterFailure);
    QFETCH(QString, change);
    QFETCH(QStringList, tasks);
    QFETCH(QStringList, lists);
    QFETCH(int, rowsOfTask);
    QFETCH(int, rowsOfList);

    QString taskId;
    QString listId;
    {
        auto context = open();
        // Another task first, so that A's row and L's row have different numbers.
        context->insert(std::make_unique<TaskItem>(QStringLiteral("other"), 2));
        TaskCategory* list = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("46A758"), 1));
        TaskItem* task = context->insert(std::make_unique<TaskItem>(QStringLiteral("A"), 1));
        task->setCategory(list);
        context->save();
        // With equal numbers, a mix-up between the task's row and the list's row would go unseen.
        QVERIFY(task->rowId() != list->rowId());
        // toRfc4122() gives the 16 bytes of the id, and in hex they fit an SQL blob literal
        // x'...'. They are taken now because the records are out of reach once the context is
        // closed.
        taskId = QString::fromLatin1(task->id().toRfc4122().toHex());
        listId = QString::fromLatin1(list->id().toRfc4122().toHex());

        // Must run after the save, which gives the rows their numbers, and before the change,
        // which may remove the very record whose row and id the SQL needs.
        QCOMPARE(sqlite(m_path, sqlOnRows(elsewhere, *task, *list)), QString());
        if (change == QLatin1String("rename task"))
            task->setTitle(QStringLiteral("B2"));
        else if (change == QLatin1String("remove task"))
            context->remove(task);
        else if (change == QLatin1String("rename list"))
            list->setName(QStringLiteral("L2"));
        else
            context->remove(list);

        // The row no longer holds what this context wrote there: the save must not touch it.
        QVERIFY(saveFailsOnAGoneRow(*context));
        // The data rows that use this all rename something, so both records are still in the
        // context when they are read here. The records come back between the two saves, after the
        // first has already found them gone.
        if (!afterFailure.isEmpty())
            QCOMPARE(sqlite(m_path, sqlOnRows(afterFailure, *task, *list)), QString());
        QVERIFY(saveGoesThrough(*context));
        QVERIFY(!context->hasChanges());
    }

    auto reopened = open();
    QCOMPARE(tasksWithLists(*reopened), tasks);
    QStringList storedLists;
    for (const TaskCategory* list : reopened->fetchCategories())
        storedLists.append(list->name());
    // Row numbers depend on the case, so names are sorted. The order is by character code, which
    // puts "L2" before "OTHER".
    storedLists.sort();
    QCOMPARE(storedLists, lists);
    // Counting by id catches what titles may hide, such as an old row left behind beside the new
    // one.
    QCOMPARE(
        sqlite(m_path, QStringLiteral("SELECT count(*) FROM task WHERE id = x'%1'").arg(taskId)),
        QString::number(rowsOfTask));
    QCOMPARE(sqlite(m_path,
                 QStringLiteral("SELECT count(*) FROM category WHERE id = x'%1'").arg(listId)),
        QString::number(rowsOfList));
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA foreign_key_check")), QString());
}

void TestSqliteStore::goneRecordLeavesARecordOfEqualIdAlone_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QStringList>("tasks");
    QTest::newRow("renamed") << false << QStringList { "renamed", "twin" };
    QTest::newRow("removed") << true << QStringList { "twin" };
}

// Equal ids may be stored twice: the other row of a gone record's id is this context's own
// record then, not the gone one put back.
void TestSqliteStore::goneRecordLeavesARecordOfEqualIdAlone()
{
    QFETCH(bool, remove);
    QFETCH(QStringList, tasks);

    {
        auto context = open();
        TaskItem* first = context->insert(std::make_unique<TaskItem>(QStringLiteral("first"), 1));
        // Copying the fields copies the id, so the file holds two rows with one id, both owned by
        // this context.
        TaskFields copy = first->fields();
        copy.title = QStringLiteral("twin");
        context->insert(std::make_unique<TaskItem>(copy));
        context->save();

        // Only the first row goes. A search for the lost id now finds the twin's row, just as it
        // would find a record that was put back.
        QCOMPARE(
            sqlite(m_path, QStringLiteral("DELETE FROM task WHERE title = 'first'")), QString());
        if (remove)
            context->remove(first);
        else
            first->setTitle(QStringLiteral("renamed"));
        QVERIFY(saveFailsOnAGoneRow(*context));
        // The twin's row must be left out of that search. Otherwise the rename would overwrite
        // "twin" with "renamed" and leave one task instead of two, or the removal would delete the
        // twin.
        QVERIFY(saveGoesThrough(*context));
    }

    auto reopened = open();
    QStringList stored;
    for (const TaskItem* task : reopened->fetchTasks())
        stored.append(task->title());
    stored.sort();
    QCOMPARE(stored, tasks);
}

void TestSqliteStore::rowWithAnIdWrittenElsewhereIsStillItsRecords_data()
{
    // An id column value another program wrote, which is no 16-byte id, and what the user does.
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("remove");
    // The values are SQL literals with their own quotes, as they are pasted into the statement.
    // The two blobs have 2 and 17 bytes, on either side of the 16 an id takes.
    QTest::newRow("short blob, renamed") << "x'0102'" << false;
    QTest::newRow("long blob, renamed") << "x'000102030405060708090a0b0c0d0e0f10'" << false;
    QTest::newRow("text, renamed") << "'abc'" << false;
    // This one has the right length but is text, so a check of the length alone would take it for
    // an id.
    QTest::newRow("sixteen characters, renamed") << "'0123456789abcdef'" << false;
    QTest::newRow("integer, renamed") << "42" << false;
    QTest::newRow("text, removed") << "'abc'" << true;
}

// The row is matched by the id as it was read, so an edit of such a record is no gone row.
void TestSqliteStore::rowWithAnIdWrittenElsewhereIsStillItsRecords()
{
    QFETCH(QString, id);
    QFETCH(bool, remove);

    {
        auto context = open();
        context->insert(std::make_unique<TaskItem>(QStringLiteral("task"), 1));
        context->save();
    }
    // The first context is closed by now, so the next one reads the odd value as what the row has
    // always held. Changed under an open context, the row would count as gone instead.
    QCOMPARE(sqlite(m_path, QStringLiteral("UPDATE task SET id = %1").arg(id)), QString());
    {
        auto context = open();
        const auto tasks = context->fetchTasks();
        QCOMPARE(tasks.size(), size_t(1));
        if (remove)
            context->remove(tasks.front());
        else
            tasks.front()->setTitle(QStringLiteral("renamed"));
        // The first save has to succeed here. If the row were matched by an id made up for the
        // unreadable value, nothing would match and the save would fail as for a gone row.
        QVERIFY(saveGoesThrough(*context));
    }
    // One row after a rename shows that it was updated in place and no second copy was inserted;
    // none after a removal shows that the delete found it.
    QCOMPARE(sqlite(m_path, QStringLiteral("SELECT count(*) FROM task")),
        remove ? QStringLiteral("0") : QStringLiteral("1"));
    if (!remove)
        QCOMPARE(
            sqlite(m_path, QStringLiteral("SELECT title FROM task")), QStringLiteral("renamed"));
}

TOVLI_TEST(TestSqliteStore)
#include "tst_SqliteStore.moc"
