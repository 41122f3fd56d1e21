/*
 * Tests the daily rollover that ScheduleReconciler::reconcile applies to open tasks due before
 * today. Explicitly scheduled ones move to the top of the sort order if they were due on or after
 * the last stored day, or if no day is stored; the others lose their due date. The stored day
 * lives in QSettings, outside the context, so init() and cleanup() both remove it to keep tests
 * independent. Each test builds tasks with addTask(), runs reconcile with a fixed time, then
 * checks the tasks, the stored day and the posted notifications.
 */
#include "Calendar.h"
#include "ModelContext.h"
#include "NotificationName.h"
#include "ScheduleReconciler.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QSettings>
#include <QTest>

#include <limits>

using namespace StoreTestSupport;

namespace {

// What one reconcile call does to the task under test; movedUp keeps the due date, cleared keeps
// the sort index.
enum class Outcome { untouched, movedUp, cleared };

// QSettings cannot be copied; returning the temporary directly builds it in the caller. Separate
// objects with these names share their values within the process, so a value set through one is
// seen through the next.
QSettings preferences()
{
    return QSettings(QStringLiteral("Tovli"), QStringLiteral("Tovli"));
}

} // namespace

// Lets QFETCH carry the enum as a column type. The macro specializes a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class TestScheduleReconciler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rollsOverOneTask_data();
    void rollsOverOneTask();
    void movedUpTasksTakeConsecutiveTopValues();
    void noRoomAtTheTopKeepsTheOrder();
    void secondCallOnTheSameDayReadsNothing();
    void failedFetchLeavesTheDayUnstamped();
    void emptyStoreIsStamped();
    void storedValueThatIsNotADateCountsAsAbsent_data();
    void storedValueThatIsNotADateCountsAsAbsent();

private:
    // Midnight, or the given hour, of the day that lies offset days from m_now. It counts calendar
    // days instead of 24-hour steps: day(-1) is 16 June 00:00 and day(0, 23) is 17 June 23:00.
    QDateTime day(int offset, int hour = 0) const
    {
        return m_calendar.dateTime(m_calendar.date(m_now).addDays(offset), QTime(hour, 0));
    }
    TaskItem* addTask(
        qint64 sortIndex, bool explicitly, std::optional<QDateTime> due, bool completed = false)
    {
        TaskItem* task
            = m_context->insert(std::make_unique<TaskItem>(QStringLiteral("t"), sortIndex));
        task->setDueDate(due);
        task->setYear(2026);
        // Week 24 is the ISO week before the one of m_now, which is 25. Clearing a due date must
        // leave year and week as they are, and the cleared case checks that.
        task->setWeek(24);
        task->setScheduledExplicitly(explicitly);
        task->setCompletedFlag(completed);
        // A stamp a month old, so that an update by reconcile stands out as m_now.
        task->setUpdatedAt(day(-30));
        return task;
    }
    // Checks the stored type itself, because toDateTime() would also convert date text and hide a
    // value of the wrong type.
    std::optional<QDateTime> storedDay() const
    {
        const QVariant value = preferences().value(ScheduleReconciler::lastDayKey);
        if (value.metaType().id() != QMetaType::QDateTime)
            return std::nullopt;
        return value.toDateTime();
    }

    Calendar m_calendar = Calendar::iso8601();
    QDateTime m_now;
    std::unique_ptr<ModelContext> m_context;
};

void TestScheduleReconciler::init()
{
    preferences().remove(ScheduleReconciler::lastDayKey);
    // Wednesday, 17 June 2026, 10:00; the day offsets in the tests count from here.
    m_now = m_calendar.dateTime(QDate(2026, 6, 17), QTime(10, 0));
    m_context = std::make_unique<ModelContext>();
}

void TestScheduleReconciler::cleanup()
{
    preferences().remove(ScheduleReconciler::lastDayKey);
}

void TestScheduleReconciler::rollsOverOneTask_data()
{
    // lastDay and dueDay are offsets in days from m_now; an empty lastDay means that no day is
    // stored, as on a first run.
    QTest::addColumn<std::optional<int>>("lastDay");
    QTest::addColumn<bool>("explicitly");
    QTest::addColumn<int>("dueDay");
    QTest::addColumn<int>("dueHour");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<Outcome>("outcome");

    const std::optional<int> firstRun;
    QTest::newRow("first run, explicit, due yesterday")
        << firstRun << true << -1 << 0 << false << Outcome::movedUp;
    QTest::newRow("first run, explicit, due a week ago")
        << firstRun << true << -7 << 0 << false << Outcome::movedUp;
    QTest::newRow("first run, implicit, due yesterday")
        << firstRun << false << -1 << 0 << false << Outcome::cleared;
    QTest::newRow("stored yesterday, explicit, due yesterday")
        << std::optional(-1) << true << -1 << 0 << false << Outcome::movedUp;
    // Due 14 June, before the stored 16 June: an explicit task this old is left where it is. This
    // keeps a task from rising to the top again each day, since after one run the stored day is
    // already later than its due date.
    QTest::newRow("stored yesterday, explicit, due three days ago")
        << std::optional(-1) << true << -3 << 0 << false << Outcome::untouched;
    // The stored day does not limit implicit tasks: this one is as old as the one above and still
    // loses its date.
    QTest::newRow("stored yesterday, implicit, due three days ago")
        << std::optional(-1) << false << -3 << 0 << false << Outcome::cleared;
    // The limit includes the stored day itself: with 10 June stored, a task due 10 June moves up,
    // while one due 9 June, two rows below, does not.
    QTest::newRow("stored a week ago, explicit, due on the stored day")
        << std::optional(-7) << true << -7 << 0 << false << Outcome::movedUp;
    QTest::newRow("stored a week ago, explicit, due three days ago")
        << std::optional(-7) << true << -3 << 0 << false << Outcome::movedUp;
    QTest::newRow("stored a week ago, explicit, due before the stored day")
        << std::optional(-7) << true << -8 << 0 << false << Outcome::untouched;
    // Open, this task would have its date cleared, as in the third row; completion alone protects
    // it.
    QTest::newRow("completed, due yesterday")
        << firstRun << false << -1 << 0 << true << Outcome::untouched;
    QTest::newRow("explicit, due today late in the day")
        << firstRun << true << 0 << 23 << false << Outcome::untouched;
    QTest::newRow("implicit, due today")
        << firstRun << false << 0 << 0 << false << Outcome::untouched;
    QTest::newRow("implicit, due tomorrow")
        << std::optional(-1) << false << 1 << 0 << false << Outcome::untouched;
}

void TestScheduleReconciler::rollsOverOneTask()
{
    QFETCH(std::optional<int>, lastDay);
    QFETCH(bool, explicitly);
    QFETCH(int, dueDay);
    QFETCH(int, dueHour);
    QFETCH(bool, completed);
    QFETCH(Outcome, outcome);

    if (lastDay)
        preferences().setValue(ScheduleReconciler::lastDayKey, day(*lastDay));
    // The highest sort index belongs to a completed task: moved-up tasks go above it too.
    TaskItem* done = addTask(50, true, day(-2), true);
    TaskItem* task = addTask(3, explicitly, day(dueDay, dueHour), completed);
    // Copies taken before the call, so untouched can be checked over all compared fields at once.
    const TaskFields doneBefore = done->fields();
    const TaskFields before = task->fields();
    PostRecorder changed(NotificationName::tovliTasksChanged);

    ScheduleReconciler::reconcile(*m_context, m_now);

    QVERIFY(done->fields() == doneBefore);
    switch (outcome) {
    case Outcome::untouched:
        QVERIFY(task->fields() == before);
        break;
    case Outcome::movedUp:
        // One above the completed task's 50, not above the task's own 3.
        QCOMPARE(task->sortIndex(), 51);
        QCOMPARE(task->dueDate(), before.dueDate);
        QCOMPARE(task->updatedAt(), m_now);
        break;
    case Outcome::cleared:
        QCOMPARE(task->dueDate(), std::nullopt);
        QCOMPARE(task->year(), before.year);
        QCOMPARE(task->week(), before.week);
        QCOMPARE(task->sortIndex(), 3);
        QCOMPARE(task->updatedAt(), m_now);
        break;
    }
    // An untouched task brings no notification, yet the day is stamped in every case.
    QCOMPARE(changed.posts().size(), size_t(outcome == Outcome::untouched ? 0 : 1));
    QCOMPARE(storedDay(), std::optional(day(0)));
}

// The highest index is 50, on a completed task, so the two overdue tasks get 51 and 52. Their
// order among themselves stays: 1 before 2 becomes 51 before 52. The open task without a due date
// keeps 20.
void TestScheduleReconciler::movedUpTasksTakeConsecutiveTopValues()
{
    TaskItem* yesterday = addTask(1, true, day(-1));
    TaskItem* open = addTask(20, false, std::nullopt);
    TaskItem* weekAgo = addTask(2, true, day(-7));
    addTask(50, false, day(-1), true);

    ScheduleReconciler::reconcile(*m_context, m_now);

    QCOMPARE(yesterday->sortIndex(), 51);
    QCOMPARE(weekAgo->sortIndex(), 52);
    QCOMPARE(open->sortIndex(), 20);
}

// With the maximum qint64 already taken, the two moved-up tasks cannot get max + 1 and max + 2
// without overflow, so other tasks must be renumbered. The minimum value is present too, so simply
// shifting everything down would overflow at the other end.
void TestScheduleReconciler::noRoomAtTheTopKeepsTheOrder()
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    TaskItem* yesterday = addTask(0, true, day(-1));
    TaskItem* highest = addTask(max, false, std::nullopt, true);
    TaskItem* next = addTask(max - 1, false, std::nullopt);
    TaskItem* weekAgo = addTask(7, true, day(-7));
    TaskItem* tiedA = addTask(5, false, std::nullopt);
    TaskItem* tiedB = addTask(5, false, std::nullopt);
    TaskItem* lowest = addTask(min, false, std::nullopt);

    ScheduleReconciler::reconcile(*m_context, m_now);

    // The moved-up tasks above everything in visiting order, the others as they stood,
    // equal values still equal.
    const std::vector<TaskItem*> order { weekAgo, yesterday, highest, next, tiedA, lowest };
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QVERIFY2(order[i]->sortIndex() > order[i + 1]->sortIndex(), qPrintable(QString::number(i)));
    QCOMPARE(weekAgo->sortIndex(), yesterday->sortIndex() + 1);
    QCOMPARE(tiedA->sortIndex(), tiedB->sortIndex());
    // This task was not overdue, but its index changed to make room, and that counts as an update.
    QCOMPARE(next->updatedAt(), m_now);
    QCOMPARE(yesterday->dueDate(), std::optional(day(-1)));
}

void TestScheduleReconciler::secondCallOnTheSameDayReadsNothing()
{
    TaskItem* task = addTask(1, false, day(-1));
    ScheduleReconciler::reconcile(*m_context, m_now);
    QCOMPARE(task->dueDate(), std::nullopt);

    int fetches = 0;
    m_context->setFetchTrigger([&] { ++fetches; });
    // Makes the task overdue again, so a second pass that did any work would clear the date and
    // show up below.
    task->setDueDate(day(-1));
    PostRecorder changed(NotificationName::tovliTasksChanged);
    // Thirteen hours later but still 17 June: the stored day is compared by date, and the call
    // returns before its first fetch.
    ScheduleReconciler::reconcile(*m_context, day(0, 23));
    QCOMPARE(fetches, 0);
    QCOMPARE(task->dueDate(), std::optional(day(-1)));
    QVERIFY(changed.posts().empty());
}

// Stamping the day after a failed read would make the next call on that day return early and skip
// the rollover until tomorrow. The day therefore stays absent, and the second call below does the
// whole work.
void TestScheduleReconciler::failedFetchLeavesTheDayUnstamped()
{
    TaskItem* task = addTask(1, false, day(-1));
    bool failing = true;
    m_context->setFetchTrigger([&] {
        if (failing)
            throw StoreError(QStringLiteral("fetch failed"));
    });
    PostRecorder changed(NotificationName::tovliTasksChanged);
    ScheduleReconciler::reconcile(*m_context, m_now);
    QCOMPARE(storedDay(), std::nullopt);
    QVERIFY(task->dueDate());
    QVERIFY(changed.posts().empty());

    failing = false;
    ScheduleReconciler::reconcile(*m_context, m_now);
    QCOMPARE(task->dueDate(), std::nullopt);
    QCOMPARE(storedDay(), std::optional(day(0)));
}

void TestScheduleReconciler::emptyStoreIsStamped()
{
    PostRecorder changed(NotificationName::tovliTasksChanged);
    ScheduleReconciler::reconcile(*m_context, m_now);
    // With no tasks there is nothing to change or announce, but the day still counts as handled.
    QCOMPARE(storedDay(), std::optional(day(0)));
    QVERIFY(changed.posts().empty());
}

void TestScheduleReconciler::storedValueThatIsNotADateCountsAsAbsent_data()
{
    QTest::addColumn<QVariant>("stored");
    // What yesterday would look like had it been written as text: read as a date, it would
    // keep the task below; read as absent, this is a first run and the task moves up.
    QTest::newRow("date text") << QVariant(QStringLiteral("2026-06-16T00:00:00"));
    QTest::newRow("number") << QVariant(qint64(1781568000));
    QTest::newRow("boolean") << QVariant(true);
}

void TestScheduleReconciler::storedValueThatIsNotADateCountsAsAbsent()
{
    QFETCH(QVariant, stored);
    preferences().setValue(ScheduleReconciler::lastDayKey, stored);
    TaskItem* task = addTask(1, true, day(-3));
    ScheduleReconciler::reconcile(*m_context, m_now);
    // The only task has index 1, which is also the highest, so moving up gives 1 + 1 = 2; an
    // untouched task would still have 1.
    QCOMPARE(task->sortIndex(), 2);
    // The run also replaces the unusable value with a real date, so the next call finds a valid
    // day.
    QCOMPARE(storedDay(), std::optional(day(0)));
}

TOVLI_TEST(TestScheduleReconciler)
#include "tst_ScheduleReconciler.moc"
