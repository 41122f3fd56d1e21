#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TestRegistry.h"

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
    void storeFilesArePrivate();
    void unusableFileIsLeftAsItWas_data();
    void unusableFileIsLeftAsItWas();
    void failedCommitKeepsEverythingPending();

private:
    std::unique_ptr<ModelContext> open() const
    {
        return std::make_unique<ModelContext>(std::make_unique<SqliteStore>(m_path));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSqliteStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Tovli.store"));
}

void TestSqliteStore::reopeningReturnsEveryFieldUnchanged()
{
    const QDateTime base(QDate(2026, 12, 18), QTime(9, 30, 15, 123), QTimeZone("Asia/Shanghai"));
    std::vector<TaskFields> written;
    std::vector<CategoryFields> writtenLists;
    {
        auto context = open();
        TaskCategory* list = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("工作"), QStringLiteral("0090FF"), 2));

        // Every field away from its default, and text that would break SQL built from values.
        auto full = std::make_unique<TaskItem>(
            QStringLiteral("O'Brien\"; DROP TABLE task; --"), std::numeric_limits<qint64>::max());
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
        TaskItem* fullTask = context->insert(std::move(full));

        // Every field at its default, except what a new task must have.
        auto bare = std::make_unique<TaskItem>(QString(), std::numeric_limits<qint64>::min());
        TaskItem* bareTask = context->insert(std::move(bare));
        context->save();

        // A second save goes through the update path.
        bareTask->setNoteData(QByteArray("\x00\xff not json", 11));
        bareTask->setTitle(QStringLiteral("  spaces kept  "));
        context->save();

        written = { fullTask->fields(), bareTask->fields() };
        writtenLists = { list->fields() };
    }

    auto reopened = open();
    const auto tasks = reopened->fetchTasks();
    QCOMPARE(tasks.size(), written.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        QCOMPARE(tasks[i]->fields().title, written[i].title);
        QCOMPARE(tasks[i]->fields().noteData, written[i].noteData);
        QCOMPARE(tasks[i]->fields().reminderAt, written[i].reminderAt);
        QVERIFY(tasks[i]->fields() == written[i]);
    }
    QCOMPARE(tasks[0]->richNote().runs().size(), size_t(2));
    QCOMPARE(tasks[1]->richNote(), RichText()); // unreadable bytes fall back to the empty note
    const auto lists = reopened->fetchCategories();
    QCOMPARE(lists.size(), size_t(1));
    QVERIFY(lists[0]->fields() == writtenLists[0]);
    QCOMPARE(tasks[0]->category(), lists[0]);
    QCOMPARE(tasks[1]->category(), nullptr);
}

void TestSqliteStore::relationshipSurvivesReopen()
{
    QUuid movedId, droppedListTaskId;
    {
        auto context = open();
        TaskCategory* a = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("A"), QStringLiteral("46A758"), 1));
        TaskCategory* b = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("B"), QStringLiteral("0090FF"), 2));
        std::vector<TaskItem*> tasks;
        for (int i = 0; i < 4; ++i) {
            tasks.push_back(context->insert(std::make_unique<TaskItem>(QString::number(i), i)));
            tasks.back()->setCategory(i < 3 ? a : b);
        }
        context->save();

        // One commit: a task moves to a list inserted in it, a list goes, a task goes.
        TaskCategory* c = context->insert(
            std::make_unique<TaskCategory>(QStringLiteral("C"), QStringLiteral("E54D2E"), 3));
        tasks[0]->setCategory(c);
        context->remove(a);
        context->remove(tasks[3]);
        context->save();
        movedId = tasks[0]->id();
        droppedListTaskId = tasks[1]->id();
        QVERIFY(!context->hasChanges());
    }

    auto reopened = open();
    const auto lists = reopened->fetchCategories(ModelContext::SortOrder::sortIndexAscending);
    QCOMPARE(lists.size(), size_t(2));
    QCOMPARE(lists[0]->name(), QStringLiteral("B"));
    QCOMPARE(lists[1]->name(), QStringLiteral("C"));
    QVERIFY(lists[0]->tasks().empty());
    QCOMPARE(lists[1]->tasks().size(), size_t(1));
    QCOMPARE(lists[1]->tasks()[0]->id(), movedId);
    const auto tasks = reopened->fetchTasks();
    QCOMPARE(tasks.size(), size_t(3));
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
        TaskFields copy = first->fields();
        copy.title = QStringLiteral("two");
        context->insert(std::make_unique<TaskItem>(copy));
        context->save();
    }
    auto reopened = open();
    const auto tasks = reopened->fetchTasks();
    QCOMPARE(tasks.size(), size_t(2));
    QCOMPARE(tasks[0]->id(), tasks[1]->id());
    QVERIFY(tasks[0] != tasks[1]);
}

void TestSqliteStore::newStoreIsWalWithSchemaVersion()
{
    SqliteStore store(m_path);
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    QCOMPARE(sqlite(m_path, QStringLiteral("PRAGMA user_version")), QStringLiteral("10000"));
}

void TestSqliteStore::storeFilesArePrivate()
{
    QVERIFY(writeFile(m_path, {}));
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0644) == 0);
    auto context = open();
    context->insert(std::make_unique<TaskItem>(QStringLiteral("x"), 1));
    context->save();
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        struct stat info {
        };
        QVERIFY2(
            ::stat(QFile::encodeName(m_path + suffix).constData(), &info) == 0, qPrintable(suffix));
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
}

void TestSqliteStore::unusableFileIsLeftAsItWas_data()
{
    QTest::addColumn<QString>("setupSql");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reasonPart");

    QTest::newRow("short text") << QString() << QByteArray("not a database\n")
                                << QStringLiteral("not a database");
    QTest::newRow("long binary") << QString() << QByteArray(8192, '\x5a')
                                 << QStringLiteral("not a database");
    QTest::newRow("newer schema") << QStringLiteral(
        "CREATE TABLE task (row_id INTEGER PRIMARY KEY); PRAGMA user_version=10100;")
                                  << QByteArray() << QStringLiteral("newer version");
    QTest::newRow("another program's database")
        << QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep');")
        << QByteArray() << QStringLiteral("not a Tovli store");
}

void TestSqliteStore::unusableFileIsLeftAsItWas()
{
    QFETCH(QString, setupSql);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reasonPart);

    if (setupSql.isEmpty()) {
        QVERIFY(writeFile(m_path, bytes));
    } else {
        QVERIFY(writeFile(m_path, {}));
        QCOMPARE(sqlite(m_path, setupSql), QString());
    }
    const QByteArray before = fileBytes(m_path);
    QVERIFY(!before.isEmpty());

    try {
        SqliteStore store(m_path);
        QFAIL("opening should have thrown");
    } catch (const StoreError& error) {
        QVERIFY2(error.description().contains(reasonPart), qPrintable(error.description()));
    }
    QCOMPARE(fileBytes(m_path), before);
    QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")));
}

void TestSqliteStore::failedCommitKeepsEverythingPending()
{
    auto context = open();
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
    QCOMPARE(list->rowId(), 0);
    QCOMPARE(added->rowId(), 0);
    QCOMPARE(sqlite(m_path, QStringLiteral("SELECT count(*) FROM category")), QStringLiteral("0"));
    QCOMPARE(sqlite(m_path, QStringLiteral("SELECT title FROM task")), QStringLiteral("old"));

    QCOMPARE(sqlite(m_path, QStringLiteral("DROP TRIGGER refuse")), QString());
    context->save();
    QVERIFY(!context->hasChanges());

    auto reopened = open();
    const auto tasks = reopened->fetchTasks(ModelContext::SortOrder::sortIndexAscending);
    QCOMPARE(tasks.size(), size_t(2));
    QCOMPARE(tasks[0]->title(), QStringLiteral("renamed"));
    QCOMPARE(tasks[1]->title(), QStringLiteral("new"));
    QVERIFY(tasks[1]->category());
    QCOMPARE(tasks[1]->category()->name(), QStringLiteral("L"));
}

TOVLI_TEST(TestSqliteStore)
#include "tst_SqliteStore.moc"
