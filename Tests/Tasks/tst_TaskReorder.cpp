/*
 * Checks how a task receives its sort value when dropped into a column listed from highest to
 * lowest. Fixed cases pin the exact values: a step of 1024 beyond either end, the midpoint between
 * neighbours, and renumbering of the rows below where no value fits between. Broader cases only
 * require that the column still descends strictly with the task in its slot, also at the limits of
 * the 64-bit range.
 */
#include "TaskItem.h"
#include "TaskReorder.h"
#include "TestRegistry.h"

#include <QTest>

#include <limits>
#include <memory>

using Values = QList<qint64>;

namespace {

// A column of tasks with the given sort values, in display order.
struct Column {
    // Takes the values in the order given without sorting them, so the caller must list them from
    // highest to lowest.
    explicit Column(const Values& values)
    {
        for (qint64 value : values) {
            owned.push_back(std::make_unique<TaskItem>(QString::number(value), value));
            rows.push_back(owned.back().get());
        }
    }
    // The slot one past the last row gives null, which place() takes as "at the end".
    const TaskItem* at(qsizetype slot) const
    {
        return slot < qsizetype(rows.size()) ? rows[size_t(slot)] : nullptr;
    }
    // The rows as listed after `task` went into `slot`.
    bool strictlyDescendingWith(TaskItem* task, qsizetype slot) const
    {
        // Works on a copy, so the column itself stays without the task. The slot may range from 0
        // to the number of rows.
        std::vector<TaskItem*> listed = rows;
        listed.insert(listed.begin() + slot, task);
        for (size_t i = 1; i < listed.size(); ++i) {
            // Equal neighbours fail too, since equal values would leave their order undecided.
            if (listed[i - 1]->sortIndex() <= listed[i]->sortIndex())
                return false;
        }
        return true;
    }

    // Owns the tasks; `rows` only points at them. The pointers stay valid while this vector grows,
    // because each task has its own allocation.
    std::vector<std::unique_ptr<TaskItem>> owned;
    std::vector<TaskItem*> rows;
};

} // namespace

class TestTaskReorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void place_data();
    void place();
    void orderHoldsAfterAnyPlacement();
    void extremeValuesStayInRange_data();
    void extremeValuesStayInRange();
};

void TestTaskReorder::place_data()
{
    QTest::addColumn<Values>("rows"); // display order, highest first
    QTest::addColumn<int>("before"); // index into rows; -1 = absent, -2 = a row of another column
    QTest::addColumn<Values>("expectedRows");
    QTest::addColumn<qint64>("expectedTask");

    // With no neighbour to measure from, the value is 0, even though the given row belongs to
    // another column.
    QTest::newRow("empty column") << Values {} << -2 << Values {} << qint64(0);
    // 2000 - 1024 = 976; at the top the same step is added, 5000 + 1024 = 6024.
    QTest::newRow("end") << Values { 3000, 2000 } << -1 << Values { 3000, 2000 } << qint64(976);
    QTest::newRow("top") << Values { 5000 } << 0 << Values { 5000 } << qint64(6024);
    QTest::newRow("unknown before goes to the end")
        << Values { 3000, 2000 } << -2 << Values { 3000, 2000 } << qint64(976);
    QTest::newRow("midpoint") << Values { 3072, 2048 } << 1 << Values { 3072, 2048 }
                              << qint64(2560);
    // (5 + 2) / 2 is 3 in integer division, still strictly between the two.
    QTest::newRow("odd midpoint") << Values { 5, 2 } << 1 << Values { 5, 2 } << qint64(3);
    QTest::newRow("negative midpoint truncates toward zero")
        << Values { -2, -5 } << 1 << Values { -2, -5 } << qint64(-3);
    // Two is the smallest gap that leaves a free value; with a gap of one, renumbering starts.
    QTest::newRow("gap of two") << Values { 4, 2 } << 1 << Values { 4, 2 } << qint64(3);
    // Nothing fits between 8 and 7. The task takes 8 - 1024 = -1016, and the rows below follow in
    // the same step: -2040 and -3064. The rows above keep their values.
    QTest::newRow("adjacent values renumber the rest")
        << Values { 9, 8, 7, 6 } << 2 << Values { 9, 8, -2040, -3064 } << qint64(-1016);
    QTest::newRow("equal values renumber")
        << Values { 10, 10, 3 } << 1 << Values { 10, -2038, -3062 } << qint64(-1014);
    QTest::newRow("out of order renumbers")
        << Values { 3, 7 } << 1 << Values { 3, -2045 } << qint64(-1021);
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // The sum of the limits is -1, which truncates to 0. Their difference does not fit into 64
    // bits, so a gap computed by plain subtraction would overflow.
    QTest::newRow("far apart neighbours take the midpoint")
        << Values { max, min } << 1 << Values { max, min } << qint64(0);
    QTest::newRow("far apart, odd sum")
        << Values { max, min + 1 } << 1 << Values { max, min + 1 } << qint64(0);
}

void TestTaskReorder::place()
{
    QFETCH(Values, rows);
    QFETCH(int, before);
    QFETCH(Values, expectedRows);
    QFETCH(qint64, expectedTask);

    // Two distinct times, so the stamp of a row tells whether the placement wrote to it.
    const QDateTime then(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    std::vector<std::unique_ptr<TaskItem>> owned;
    std::vector<TaskItem*> column;
    for (qint64 value : rows) {
        owned.push_back(std::make_unique<TaskItem>(QStringLiteral("row"), value));
        owned.back()->setUpdatedAt(then);
        column.push_back(owned.back().get());
    }
    TaskItem other(QStringLiteral("elsewhere"), 1);
    // 42 is not an expected result in any row, so a task left unplaced is noticed.
    TaskItem task(QStringLiteral("task"), 42);
    const TaskItem* target
        = before >= 0 ? column[size_t(before)] : (before == -2 ? &other : nullptr);

    TaskReorder::place(task, target, column, now);

    QCOMPARE(task.sortIndex(), expectedTask);
    QCOMPARE(task.updatedAt(), now);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TaskItem* row = column[size_t(i)];
        QCOMPARE(row->sortIndex(), expectedRows[i]);
        // Only renumbered rows may get the new time. With 9, 8, 7, 6 and a drop above 7, the first
        // two keep the old stamp and the last two get the new one.
        QCOMPARE(row->updatedAt(), row->sortIndex() == rows[i] ? then : now);
    }
}

// Placing into strictly descending rows always lists the task directly above `before`.
void TestTaskReorder::orderHoldsAfterAnyPlacement()
{
    // The columns mix adjacent values, wide gaps, negative numbers and a single row, so the slots
    // lead to both ends, midpoints and renumbering.
    const QList<Values> columns { { 9, 8, 7, 6 }, { 5000, 4000, 3999, 0, -1 }, { 3, 2, 1 },
        { 100 } };
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    for (const Values& values : columns) {
        // Includes the slot after the last row.
        for (qsizetype slot = 0; slot <= values.size(); ++slot) {
            // Rebuilt per slot, because a placement may renumber the rows.
            Column column(values);
            TaskItem task(QStringLiteral("task"), 0);
            TaskReorder::place(task, column.at(slot), column.rows, now);
            QVERIFY2(column.strictlyDescendingWith(&task, slot),
                qPrintable(QStringLiteral("slot %1 of %2").arg(slot).arg(values.size())));
        }
    }
}

void TestTaskReorder::extremeValuesStayInRange_data()
{
    QTest::addColumn<Values>("rows");
    QTest::addColumn<int>("slot");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // Adding a step above the maximum would overflow; the next row is the mirror case at the lower
    // end.
    QTest::newRow("above the maximum") << Values { max, 0 } << 0;
    QTest::newRow("below the minimum") << Values { 0, min } << 2;
    // The neighbours are adjacent, and only four values remain below `min + 4`, so stepping down
    // by 1024 is impossible.
    QTest::newRow("renumbering would underflow") << Values { min + 5, min + 4, min + 3 } << 2;
    QTest::newRow("adjacent at the top of the range") << Values { max, max - 1, min } << 1;
}

// Where no free value is left, the whole column is renumbered around 0.
void TestTaskReorder::extremeValuesStayInRange()
{
    QFETCH(Values, rows);
    QFETCH(int, slot);
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    Column column(rows);
    TaskItem task(QStringLiteral("task"), 0);
    TaskReorder::place(task, column.at(slot), column.rows, now);
    // Only the order is checked, not the values. A wrapped overflow would show here: the maximum
    // plus a step turns negative and would sort below the rows.
    QVERIFY(column.strictlyDescendingWith(&task, slot));
}

TOVLI_TEST(TestTaskReorder)
#include "tst_TaskReorder.moc"
