/*
 * Tests that DemoData::seedIfEmpty fills an empty store once and leaves it alone in other cases.
 * The tests run on a SQLite file in a temporary directory, which init() replaces before each of
 * them. The main test seeds through one context and checks the lists, columns, notes and reminders
 * through a second one, so the values must have reached the file. The failure tests put throwing
 * triggers on the context and check that the error stays inside the seeding.
 */
#include "Calendar.h"
#include "DemoData.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "TaskCategory.h"
#include "TaskClassifier.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>

class TestDemoData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void seedsAnEmptyStore();
    void leavesAStoreWithATaskAlone_data();
    void leavesAStoreWithATaskAlone();
    void seedingTwiceAddsNothing();
    void failedFetchSeedsNothing();
    void failedSaveIsIgnored();

private:
    // Builds a new context and store on the same path, so a second call reads what an earlier
    // context saved.
    std::unique_ptr<ModelContext> open() const
    {
        return std::make_unique<ModelContext>(std::make_unique<SqliteStore>(m_path));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Seeding at 16:00: the 15:00 reminder is already past, the 19:30 one is not.
    const Calendar m_user = Calendar::current();
    // 17 June 2026 is a Wednesday, so the week has days left after today for the thisWeek column.
    const QDateTime m_now = m_user.dateTime(QDate(2026, 6, 17), QTime(16, 0));
};

void TestDemoData::init()
{
    // Replacing the pointer deletes the previous test's directory with its store; the contexts
    // were locals of that test and are gone by now.
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("tovli-demo.store"));
}

void TestDemoData::seedsAnEmptyStore()
{
    {
        // The block ends the clock and the first context before the store is opened again. The
        // checks below therefore pass m_now explicitly instead of relying on the clock.
        ManualClock clock(m_now);
        auto context = open();
        DemoData::seedIfEmpty(*context);
        QVERIFY(!context->hasChanges());
    }

    auto context = open();
    const auto lists = context->fetchCategories(ModelContext::SortOrder::sortIndexAscending);
    QCOMPARE(lists.size(), size_t(2));
    QCOMPARE(lists[0]->name(), QStringLiteral("个人"));
    QCOMPARE(lists[0]->colorHex(), QStringLiteral("46A758"));
    QCOMPARE(lists[0]->sortIndex(), 1);
    QCOMPARE(lists[0]->tasks().size(), size_t(5));
    QCOMPARE(lists[1]->name(), QStringLiteral("工作"));
    QCOMPARE(lists[1]->colorHex(), QStringLiteral("0090FF"));
    QCOMPARE(lists[1]->sortIndex(), 2);
    // The lists hold 5 + 6 = 11 entries against 13 tasks, so at least two tasks belong to no list.
    QCOMPARE(lists[1]->tasks().size(), size_t(6));

    const auto tasks = context->fetchTasks(ModelContext::SortOrder::sortIndexAscending);
    QCOMPARE(tasks.size(), size_t(13));
    std::map<Bucket, int> perColumn;
    int notes = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const TaskItem* task = tasks[i];
        // Sort indexes run from 1 without gaps, so tasks[6] below is the task with index 7 and
        // tasks[12] the one with index 13.
        QCOMPARE(task->sortIndex(), qint64(i + 1));
        QVERIFY(task->noteData().isEmpty());
        notes += task->note().isEmpty() ? 0 : 1;
        // A bucket that is not in the map yet starts at 0. The four counts add up to 3 + 2 + 7 + 1
        // = 13, so no task falls outside them.
        ++perColumn[TaskClassifier::bucket(*task, m_now, Calendar::iso8601())];
    }
    QCOMPARE(perColumn[Bucket::later], 3);
    QCOMPARE(perColumn[Bucket::thisWeek], 2);
    QCOMPARE(perColumn[Bucket::today], 7);
    QCOMPARE(perColumn[Bucket::done], 1);
    QCOMPARE(notes, 4);
    QCOMPARE(tasks[6]->note(), QStringLiteral("复盘本周进展，列出下周最重要的三件事"));
    // The completion time equals the manual clock's time exactly, which shows that seeding took
    // its time from that clock.
    QCOMPARE(tasks[12]->completedAt(), std::optional(m_now));

    for (const TaskItem* task : tasks) {
        if (task->sortIndex() == 6)
            QCOMPARE(task->reminderAt(),
                std::optional(m_user.dateTime(QDate(2026, 6, 17), QTime(15, 0))));
        else if (task->sortIndex() == 10)
            QCOMPARE(task->reminderAt(),
                std::optional(m_user.dateTime(QDate(2026, 6, 17), QTime(19, 30))));
        else
            QCOMPARE(task->reminderAt(), std::nullopt);
    }
}

void TestDemoData::leavesAStoreWithATaskAlone_data()
{
    // A completed task counts as content just as an open one does.
    QTest::addColumn<bool>("completed");
    QTest::newRow("one completed task") << true;
    QTest::newRow("one open task") << false;
}

void TestDemoData::leavesAStoreWithATaskAlone()
{
    QFETCH(bool, completed);
    auto context = open();
    TaskItem* task = context->insert(std::make_unique<TaskItem>(QStringLiteral("晨跑"), 7));
    task->setCompleted(completed, m_now);
    context->save();

    DemoData::seedIfEmpty(*context);
    // The task was saved before, so a pending change here could come only from the seeding.
    QVERIFY(!context->hasChanges());
    QCOMPARE(context->fetchTasks().size(), size_t(1));
    QVERIFY(context->fetchCategories().empty());
}

void TestDemoData::seedingTwiceAddsNothing()
{
    auto context = open();
    DemoData::seedIfEmpty(*context);
    DemoData::seedIfEmpty(*context);
    QCOMPARE(context->fetchTasks().size(), size_t(13));
    QCOMPARE(context->fetchCategories().size(), size_t(2));
}

// A store whose tasks cannot be read may well hold the demo already: seeding would double it.
void TestDemoData::failedFetchSeedsNothing()
{
    auto context = open();
    bool failing = true;
    // The trigger stays installed and reads the flag by reference, so clearing the flag lets the
    // test's own fetches through.
    context->setFetchTrigger([&] {
        if (failing)
            throw StoreError(QStringLiteral("fetch failed"));
    });
    DemoData::seedIfEmpty(*context);
    QVERIFY(!context->hasChanges());
    failing = false;
    QVERIFY(context->fetchTasks().empty());
    QVERIFY(context->fetchCategories().empty());
}

void TestDemoData::failedSaveIsIgnored()
{
    auto context = open();
    context->setSaveTrigger([] { throw StoreError(QStringLiteral("disk full")); });
    DemoData::seedIfEmpty(*context);
    // The seeded objects stay in the context as unsaved changes and can still be fetched from
    // there. An exception that left seedIfEmpty would end the test before this line.
    QVERIFY(context->hasChanges());
    QCOMPARE(context->fetchTasks().size(), size_t(13));
}

TOVLI_TEST(TestDemoData)
#include "tst_DemoData.moc"
