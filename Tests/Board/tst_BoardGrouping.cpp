/*
 * Checks how BoardGrouping::group sorts a fetched task list into buckets and how shown() narrows
 * the result to a selected list. A data row describes tasks as short strings, addTasks stores
 * them, and the fetch by descending sortIndex is grouped at the fixture's start time and calendar.
 * Each bucket is then flattened to its titles, so one string comparison checks both membership and
 * order. A second test removes a task between fetch and grouping.
 */
#include "BoardFixture.h"
#include "BoardGrouping.h"
#include "TestRegistry.h"

#include <QTest>

// Builds the board's buckets straight from a context, the way the live query delivers it.
class TestBoardGrouping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsAndOrders_data();
    void groupsAndOrders();
    void nothingDeletedIsListed();
};

namespace {

// "title:sortIndex:bucket[:list]" per task, in insertion order; list is "A" or "B".
void addTasks(BoardFixture& f, const QStringList& entries)
{
    // Both lists exist for every row, so a filter of "A" or "B" finds its list even when no entry
    // belongs to it.
    TaskCategory* a = f.addList(QStringLiteral("A"), 1);
    TaskCategory* b = f.addList(QStringLiteral("B"), 2);
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(':');
        // The third part must be a raw value that BucketInfo knows, since the result is
        // dereferenced at once. "lb:2:later:B" becomes title lb, sortIndex 2, bucket later, list
        // B.
        const Bucket bucket = *BucketInfo::fromRawValue(parts.at(2));
        TaskCategory* list = nullptr;
        if (parts.size() > 3)
            list = parts.at(3) == QLatin1String("A") ? a : b;
        f.add(parts.at(0), parts.at(1).toLongLong(), bucket, list);
    }
}

QString joined(const std::vector<TaskItem*>& tasks)
{
    QStringList titles;
    for (const TaskItem* task : tasks)
        titles << task->title();
    return titles.join(',');
}

} // namespace

void TestBoardGrouping::groupsAndOrders_data()
{
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<QString>("filter"); // "", "A" or "B"
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("thisWeek");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("done");

    QTest::newRow("empty store") << QStringList() << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("highest first") << QStringList { "a:1:later", "b:3:later", "c:2:later" } << ""
                                   << "b,c,a"
                                   << ""
                                   << ""
                                   << "";
    // b leads with 5; a, c and d share 2 and keep the order in which they were added.
    QTest::newRow("ties keep the query's order")
        << QStringList { "a:2:today", "b:5:today", "c:2:today", "d:2:today" } << ""
        << ""
        << ""
        << "b,a,c,d"
        << "";
    QTest::newRow("every bucket, done apart")
        << QStringList { "l:1:later", "w:2:thisWeek", "t:3:today", "d1:4:done", "d2:9:done" } << ""
        << "l"
        << "w"
        << "t"
        << "d2,d1";
    // Filter A drops lb and the listless l from later, while wb and db of list B stay visible in
    // their columns.
    QTest::newRow("a list filters only the later column") << QStringList { "la:1:later:A",
        "lb:2:later:B", "l:3:later", "wb:1:thisWeek:B", "t:1:today", "db:1:done:B" }
                                                          << "A"
                                                          << "la"
                                                          << "wb"
                                                          << "t"
                                                          << "db";
    QTest::newRow("tasks without a list drop out of a filtered later column")
        << QStringList { "l1:1:later", "l2:2:later" } << "B"
        << ""
        << ""
        << ""
        << "";
}

void TestBoardGrouping::groupsAndOrders()
{
    QFETCH(QStringList, tasks);
    QFETCH(QString, filter);

    BoardFixture f;
    addTasks(f, tasks);
    // An empty filter matches neither list name, so selected stays empty and nothing is filtered.
    std::optional<QUuid> selected;
    for (const TaskCategory* list : f.context.fetchCategories())
        if (list->name() == filter)
            selected = list->id();

    const auto grouping = BoardGrouping::group(
        f.context.fetchTasks(ModelContext::SortOrder::sortIndexDescending), f.start, f.calendar);
    // Emptiness is judged before filtering: the last row expects four empty columns from a
    // grouping that is not empty.
    QCOMPARE(grouping.isEmpty(), tasks.isEmpty());
    QTEST(joined(grouping.shown(Bucket::later, selected)), "later");
    QTEST(joined(grouping.shown(Bucket::thisWeek, selected)), "thisWeek");
    QTEST(joined(grouping.shown(Bucket::today, selected)), "today");
    QTEST(joined(grouping.shown(Bucket::done, selected)), "done");
}

void TestBoardGrouping::nothingDeletedIsListed()
{
    BoardFixture f;
    TaskItem* gone = f.add(QStringLiteral("gone"), 2, Bucket::today);
    f.add(QStringLiteral("kept"), 1, Bucket::today);
    const auto tasks = f.context.fetchTasks(ModelContext::SortOrder::sortIndexDescending);
    // The board still holds the old list until its refresh runs.
    f.context.remove(gone);
    // The fetched vector still holds the pointer to gone, so group itself has to leave deleted
    // tasks out.
    const auto grouping = BoardGrouping::group(tasks, f.start, f.calendar);
    QCOMPARE(joined(grouping.tasks(Bucket::today)), QStringLiteral("kept"));
}

TOVLI_TEST(TestBoardGrouping)
#include "tst_BoardGrouping.moc"
