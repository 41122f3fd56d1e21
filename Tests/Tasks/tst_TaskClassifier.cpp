/*
 * Checks how a task's stored plan and a moment in time turn into a bucket, with cases gathered
 * around midnight, week ends, new year and clock changes. Two routes lead to the classifier: table
 * rows write plan fields straight into a task, while the move and schedule tests let the task
 * write its own plan and then classify the result. The prepared day object is compared with the
 * calendar in fifteen-minute steps. The current time and the time zone are passed in explicitly,
 * so results do not depend on when or where the tests run.
 */
#include "BucketDay.h"
#include "Calendar.h"
#include "TaskClassifier.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// A task with exactly the given plan; the rest stays at its defaults.
struct Plan {
    // The defaults describe an open task without a plan, and a table row fills in just what its
    // case needs. The optionals keep an absent year or week apart from one that holds 0.
    bool completed = false;
    std::optional<QDateTime> dueDate;
    std::optional<qint64> year;
    std::optional<qint64> week;
    bool explicitly = false;
};

// Writes the fields through single setters instead of move() or schedule(), so a row can hold
// combinations such as a week without a year. The caller owns the returned pointer; bucketRule()
// puts it into a unique_ptr at once.
TaskItem* makeTask(const Plan& plan)
{
    auto* task = new TaskItem(QStringLiteral("t"), 0);
    task->setCompletedFlag(plan.completed);
    task->setDueDate(plan.dueDate);
    task->setYear(plan.year);
    task->setWeek(plan.week);
    task->setScheduledExplicitly(plan.explicitly);
    return task;
}

} // namespace

// Makes Bucket known to Qt's meta-type system, through which QTest stores the values of the
// "expected" column. The macro specialises a template, so it has to stay at global scope, outside
// the anonymous namespace above.
Q_DECLARE_METATYPE(Bucket)

class TestTaskClassifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs a slot with the one of the same name plus "_data" and runs it once per row;
    // slots without such a partner run once. Renaming one of a pair alone breaks that link.
    void bucketRule_data();
    void bucketRule();
    void weekKey_data();
    void weekKey();
    void preparedDayAgreesWithTheCalendar_data();
    void preparedDayAgreesWithTheCalendar();
    void moveThenBucketAgrees_data();
    void moveThenBucketAgrees();
    void scheduleFollowsTheDay();
    void doneKeepsThePlan();
    void fieldsAreWrittenInOrder();
    void rawValues();
};

// Taken together, the rows fix an order of precedence: completion wins, then a due day equal to
// today, then a past day that was picked explicitly, which counts as today. After that a matching
// week year and week number give thisWeek, and what remains is later.
void TestTaskClassifier::bucketRule_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QDateTime>("dueLocal"); // invalid = absent
    QTest::addColumn<bool>("explicitly");
    QTest::addColumn<int>("year"); // 0 = absent
    QTest::addColumn<int>("week");
    QTest::addColumn<Bucket>("expected");

    const QByteArray berlin("Europe/Berlin");
    const QTimeZone berlinZone(berlin);
    // Tied to Berlin, which is why the Sao Paulo rows further down build their times by hand.
    auto at = [&](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), berlinZone);
    };
    const QDateTime none;
    // Thursday 2026-12-17, week 51.
    QTest::newRow("done beats due today")
        << berlin << at(2026, 12, 17, 10, 0) << true << at(2026, 12, 17, 0, 0) << false << 2026
        << 51 << Bucket::done;
    // The due time is still eight and a half hours ahead, yet only the day counts. No year is
    // given, so the result rests on the due date alone.
    QTest::newRow("due later today")
        << berlin << at(2026, 12, 17, 10, 0) << false << at(2026, 12, 17, 18, 30) << false << 0 << 0
        << Bucket::today;
    QTest::newRow("due today seen at 23:59")
        << berlin << at(2026, 12, 17, 23, 59) << false << at(2026, 12, 17, 0, 0) << false << 2026
        << 51 << Bucket::today;
    // The day has passed and was not picked explicitly, so the week decides: 16 and 17 December
    // both lie in week 51.
    QTest::newRow("moved yesterday, same week")
        << berlin << at(2026, 12, 17, 0, 0) << false << at(2026, 12, 16, 0, 0) << false << 2026
        << 51 << Bucket::thisWeek;
    QTest::newRow("moved yesterday at one minute past midnight")
        << berlin << at(2026, 12, 17, 0, 1) << false << at(2026, 12, 16, 0, 0) << false << 2026
        << 51 << Bucket::thisWeek;
    // One day apart, but Sunday 20 December closes week 51 and Monday 21 December opens week 52,
    // so the stored week no longer matches.
    QTest::newRow("moved on Sunday, seen Monday")
        << berlin << at(2026, 12, 21, 9, 0) << false << at(2026, 12, 20, 0, 0) << false << 2026
        << 51 << Bucket::later;
    // Same dates as the "moved yesterday" row; the explicit flag alone turns thisWeek into today.
    QTest::newRow("picked yesterday stays today")
        << berlin << at(2026, 12, 17, 0, 0) << false << at(2026, 12, 16, 0, 0) << true << 2026 << 51
        << Bucket::today;
    QTest::newRow("picked in a past week stays today")
        << berlin << at(2026, 12, 17, 12, 0) << false << at(2026, 11, 2, 0, 0) << true << 2026 << 45
        << Bucket::today;
    QTest::newRow("moved in a past week")
        << berlin << at(2026, 12, 17, 12, 0) << false << at(2026, 11, 2, 0, 0) << false << 2026
        << 45 << Bucket::later;
    QTest::newRow("past week, no day") << berlin << at(2026, 12, 17, 12, 0) << false << none
                                       << false << 2026 << 45 << Bucket::later;
    // 22 December lies in week 52 while Thursday is still in week 51. The next row keeps the plan
    // and moves the clock to Monday of week 52, which is enough to give thisWeek.
    QTest::newRow("picked next Tuesday, seen Thursday")
        << berlin << at(2026, 12, 17, 12, 0) << false << at(2026, 12, 22, 0, 0) << true << 2026
        << 52 << Bucket::later;
    QTest::newRow("picked next Tuesday, seen Monday")
        << berlin << at(2026, 12, 21, 12, 0) << false << at(2026, 12, 22, 0, 0) << true << 2026
        << 52 << Bucket::thisWeek;
    // Week 51 is the current week, but a week number without its year matches nothing.
    QTest::newRow("week only, year absent")
        << berlin << at(2026, 12, 17, 12, 0) << false << none << false << 0 << 51 << Bucket::later;
    // Sunday 3 January 2027 still belongs to week 53 of 2026, so the stored year is the week year
    // and differs from the calendar year of the due date.
    QTest::newRow("week 53 across new year")
        << berlin << at(2026, 12, 30, 12, 0) << false << at(2027, 1, 3, 0, 0) << true << 2026 << 53
        << Bucket::thisWeek;
    // Both daylight-saving days: the day still begins at local midnight.
    QTest::newRow("spring forward day, just after midnight")
        << berlin << at(2026, 3, 29, 0, 5) << false << at(2026, 3, 29, 0, 0) << false << 2026 << 13
        << Bucket::today;
    // One minute before the due day starts. The day is Sunday of week 13 and now is Saturday of
    // the same week, so the answer is thisWeek and not yet today.
    QTest::newRow("spring forward eve at 23:59")
        << berlin << at(2026, 3, 28, 23, 59) << false << at(2026, 3, 29, 0, 0) << true << 2026 << 13
        << Bucket::thisWeek;
    QTest::newRow("fall back day, late evening")
        << berlin << at(2026, 10, 25, 23, 30) << false << at(2026, 10, 25, 0, 0) << false << 2026
        << 43 << Bucket::today;
    // The fall back day was a Sunday, the last day of week 43, so half an hour into Monday both
    // the day and the week have passed.
    QTest::newRow("fall back, next morning")
        << berlin << at(2026, 10, 26, 0, 30) << false << at(2026, 10, 25, 0, 0) << false << 2026
        << 43 << Bucket::later;
    // 2018-11-04 began at 01:00 in Sao Paulo; a due day stored as that start is today.
    const QByteArray saoPaulo("America/Sao_Paulo");
    const QTimeZone spZone(saoPaulo);
    QTest::newRow("missing midnight")
        << saoPaulo << QDateTime(QDate(2018, 11, 4), QTime(1, 0), spZone) << false
        << QDate(2018, 11, 4).startOfDay(spZone) << false << 2018 << 44 << Bucket::today;
    // One minute of clock time before the day that starts at 01:00. Saturday and Sunday share week
    // 44, so the future day gives thisWeek.
    QTest::newRow("missing midnight, day before ends")
        << saoPaulo << QDateTime(QDate(2018, 11, 3), QTime(23, 59), spZone) << false
        << QDate(2018, 11, 4).startOfDay(spZone) << true << 2018 << 44 << Bucket::thisWeek;
}

void TestTaskClassifier::bucketRule()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(bool, completed);
    QFETCH(QDateTime, dueLocal);
    QFETCH(bool, explicitly);
    QFETCH(int, year);
    QFETCH(int, week);
    QFETCH(Bucket, expected);

    Plan plan;
    plan.completed = completed;
    if (dueLocal.isValid())
        plan.dueDate = dueLocal;
    if (year != 0)
        plan.year = year;
    // Set without a check for 0, so rows without a planned week carry a week of 0, always next to
    // an absent year.
    plan.week = week;
    plan.explicitly = explicitly;
    std::unique_ptr<TaskItem> task(makeTask(plan));
    const Calendar calendar = Calendar::iso8601(QTimeZone(zone));
    QCOMPARE(TaskClassifier::bucket(*task, now, calendar), expected);
}

void TestTaskClassifier::weekKey_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("week");
    // An ISO week belongs to the year that holds its Thursday. 31 December 2024 is a Tuesday, its
    // Thursday is 2 January 2025, hence week 1 of 2025.
    QTest::newRow("31 Dec 2024") << QDate(2024, 12, 31) << 2025 << 1;
    // A Friday whose Thursday is 31 December 2026, so the week stays with 2026 as number 53 until
    // Sunday the 3rd.
    QTest::newRow("1 Jan 2027") << QDate(2027, 1, 1) << 2026 << 53;
    QTest::newRow("Sunday 3 Jan 2027") << QDate(2027, 1, 3) << 2026 << 53;
    QTest::newRow("Monday 4 Jan 2027") << QDate(2027, 1, 4) << 2027 << 1;
    QTest::newRow("Thursday 17 Dec 2026") << QDate(2026, 12, 17) << 2026 << 51;
}

void TestTaskClassifier::weekKey()
{
    QFETCH(QDate, day);
    QFETCH(int, year);
    QFETCH(int, week);
    const Calendar calendar = Calendar::iso8601(QTimeZone("Pacific/Auckland"));
    // Late evening local time, which is still the previous day in UTC.
    const WeekKey key = TaskClassifier::weekKey(calendar.dateTime(day, QTime(23, 30)), calendar);
    // The extra parentheses are needed: QCOMPARE is a macro, and the preprocessor would otherwise
    // split the braces at the comma.
    QCOMPARE(key, (WeekKey { year, week }));
}

void TestTaskClassifier::preparedDayAgreesWithTheCalendar_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::newRow("plain day") << QByteArray("Europe/Berlin") << QDate(2026, 12, 17);
    // This day lasts 23 hours and the next row's 25, so an end computed as start plus 24 hours
    // would be an hour off in either case.
    QTest::newRow("spring forward") << QByteArray("Europe/Berlin") << QDate(2026, 3, 29);
    QTest::newRow("fall back") << QByteArray("Europe/Berlin") << QDate(2026, 10, 25);
    QTest::newRow("missing midnight") << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4);
    // Clocks went back from midnight to 23:00 of the day before, which happens twice.
    QTest::newRow("midnight fall back, day before")
        << QByteArray("America/Sao_Paulo") << QDate(2019, 2, 16);
    QTest::newRow("midnight fall back, day after")
        << QByteArray("America/Sao_Paulo") << QDate(2019, 2, 17);
    // 30 December 2011 never happened in Samoa.
    QTest::newRow("day before a skipped day") << QByteArray("Pacific/Apia") << QDate(2011, 12, 29);
    // The day directly follows 29 December here, so the two rows check both sides of the gap.
    QTest::newRow("day after a skipped day") << QByteArray("Pacific/Apia") << QDate(2011, 12, 31);
    QTest::newRow("no transitions") << QByteArray("UTC") << QDate(2026, 12, 17);
}

// The prepared day answers as the calendar does for every instant around the day, whatever
// the time's own zone.
void TestTaskClassifier::preparedDayAgreesWithTheCalendar()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    const QTimeZone timeZone(zone);
    // A zone name unknown to the system gives an invalid QTimeZone; stopping here keeps that apart
    // from a wrong answer of the prepared day.
    QVERIFY(timeZone.isValid());
    const Calendar calendar = Calendar::iso8601(timeZone);
    const QDateTime now = calendar.dateTime(day, QTime(12, 0));
    const BucketDay today(now, calendar);
    QCOMPARE(today.week(), TaskClassifier::weekKey(now, calendar));
    const QDateTime from = calendar.startOfDay(day).addSecs(-6 * 3600);
    // Steps 0 to 160 cover 40 hours, from 6 before the day's start to 34 after it, which passes
    // the end even of a 25-hour day. Step 24 falls exactly on the start, where an off-by-one
    // comparison would show.
    for (qint64 step = 0; step <= 40 * 4; ++step) {
        const QDateTime utc = from.addSecs(step * 15 * 60).toUTC();
        // The same instant, once in UTC and once in the calendar's zone. In Berlin, 23:30 UTC on
        // 16 December is already 00:30 on the 17th, so reading the date in the time's own zone
        // would fail.
        for (const QDateTime& time : { utc, utc.toTimeZone(timeZone) }) {
            const QByteArray at = time.toString(Qt::ISODate).toLatin1();
            QVERIFY2(today.contains(time) == (calendar.date(time) == day), at.constData());
            QVERIFY2(
                today.isBeforeStart(time) == (time < calendar.startOfDay(now)), at.constData());
        }
    }
    // An invalid time belongs to no day.
    QVERIFY(!today.contains(QDateTime()));
}

void TestTaskClassifier::moveThenBucketAgrees_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    const QTimeZone berlin("Europe/Berlin");
    QTest::newRow("berlin midday")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 12, 17), QTime(12, 0), berlin);
    // The last minute of week 51, when no later day of the week is left for a move to thisWeek.
    QTest::newRow("berlin 23:59 Sunday")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 12, 20), QTime(23, 59), berlin);
    QTest::newRow("berlin spring forward")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 29), QTime(3, 30), berlin);
    // 02:30 occurs twice on this day.
    QTest::newRow("berlin fall back")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 10, 25), QTime(2, 30), berlin);
    QTest::newRow("sao paulo missing midnight")
        << QByteArray("America/Sao_Paulo")
        << QDateTime(QDate(2018, 11, 4), QTime(1, 0), QTimeZone("America/Sao_Paulo"));
    QTest::newRow("new year week 53")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2027, 1, 2), QTime(0, 0), berlin);
}

// Tries each ordered pair of buckets, equal ones included, with a fresh task per pair, and expects
// the classifier to return the bucket the task was last moved to.
void TestTaskClassifier::moveThenBucketAgrees()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    const Calendar calendar = Calendar::iso8601(QTimeZone(zone));
    for (Bucket from : BucketInfo::allCases) {
        for (Bucket to : BucketInfo::allCases) {
            TaskItem task(QStringLiteral("t"), 0);
            // Nine days earlier is always another week, so this leaves an outdated plan behind.
            // The second move has to replace it: after done, for instance, a completion flag left
            // standing would still classify as done.
            task.move(from, now.addDays(-9), calendar);
            task.move(to, now, calendar);
            QCOMPARE(TaskClassifier::bucket(task, now, calendar), to);
            QCOMPARE(task.updatedAt(), now);
        }
    }
}

void TestTaskClassifier::scheduleFollowsTheDay()
{
    const QTimeZone zone("Europe/Berlin");
    const Calendar calendar = Calendar::iso8601(zone);
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), zone); // Thursday
    TaskItem task(QStringLiteral("t"), 0);
    // The time of day is dropped: 15:45 on the 22nd is stored as that day's midnight, and a day
    // given this way counts as picked explicitly.
    task.schedule(QDateTime(QDate(2026, 12, 22), QTime(15, 45), zone), now, calendar); // Tuesday
    QCOMPARE(*task.dueDate(), QDateTime(QDate(2026, 12, 22), QTime(0, 0), zone));
    QVERIFY(task.scheduledExplicitly());

    // Classifies the same unchanged task as seen at noon on another day.
    auto seen = [&](QDate day) {
        return TaskClassifier::bucket(task, QDateTime(day, QTime(12, 0), zone), calendar);
    };
    QCOMPARE(seen(QDate(2026, 12, 17)), Bucket::later);
    QCOMPARE(seen(QDate(2026, 12, 21)), Bucket::thisWeek);
    QCOMPARE(seen(QDate(2026, 12, 22)), Bucket::today);
    // Weeks after the picked day the task still counts as today, because the day was chosen
    // explicitly.
    QCOMPARE(seen(QDate(2027, 2, 1)), Bucket::today);

    task.setCompleted(true, now);
    // Removing the schedule clears the whole plan but leaves completion alone.
    task.schedule(std::nullopt, now, calendar);
    QVERIFY(task.completed());
    QVERIFY(!task.dueDate() && !task.year() && !task.week() && !task.scheduledExplicitly());
    QCOMPARE(task.updatedAt(), now);
}

void TestTaskClassifier::doneKeepsThePlan()
{
    const QTimeZone zone("Europe/Berlin");
    const Calendar calendar = Calendar::iso8601(zone);
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), zone);
    TaskItem task(QStringLiteral("t"), 0);
    task.schedule(QDateTime(QDate(2026, 12, 15), QTime(8, 0), zone), now, calendar);
    // The comparison values for the checks after the task is done. The planned day, 15 December,
    // is already past at `now`.
    const TaskFields planned = task.fields();

    task.move(Bucket::done, now, calendar);
    QCOMPARE(task.dueDate(), planned.dueDate);
    QCOMPARE(task.year(), planned.year);
    QCOMPARE(task.week(), planned.week);
    QVERIFY(task.scheduledExplicitly());
    QCOMPARE(*task.completedAt(), now);

    // Completing again stamps a new completion time.
    task.move(Bucket::done, now.addSecs(60), calendar);
    QCOMPARE(*task.completedAt(), now.addSecs(60));

    // Reopening removes the completion time. Since the plan survived, the task returns to the
    // bucket it implies: a past, explicitly picked day gives today.
    task.setCompleted(false, now.addSecs(120));
    QVERIFY(!task.completedAt());
    QCOMPARE(TaskClassifier::bucket(task, now, calendar), Bucket::today);
}

void TestTaskClassifier::fieldsAreWrittenInOrder()
{
    const QTimeZone zone("Europe/Berlin");
    const Calendar calendar = Calendar::iso8601(zone);
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), zone);
    TaskItem task(QStringLiteral("t"), 0);
    // Brings the task into its final state first, so the counted move below writes equal values
    // wherever the value depends on `now`.
    task.move(Bucket::today, now, calendar);
    // Every write notifies, also when the value is the same.
    int changes = 0;
    // Counts signals, one per field write, so a setter that skipped equal values would lower the
    // total.
    connect(&task, &TaskItem::changed, this, [&] { ++changes; });
    task.move(Bucket::today, now, calendar);
    QCOMPARE(
        changes, 7); // year, week, dueDate, scheduledExplicitly, completed, completedAt, updatedAt
    changes = 0;
    // Completion leaves the four plan fields unwritten, which takes the seven signals of a move
    // down to three.
    task.setCompleted(true, now);
    QCOMPARE(changes, 3);
}

void TestTaskClassifier::rawValues()
{
    QCOMPARE(BucketInfo::fromRawValue(QStringLiteral("today")), std::optional(Bucket::today));
    QCOMPARE(BucketInfo::fromRawValue(QStringLiteral("thisWeek")), std::optional(Bucket::thisWeek));
    // Matching is exact: case counts, blanks are not trimmed, and an empty string is no bucket.
    // The raw text is the failure message, so the offending entry can be told apart.
    for (const char* raw : { "Today", " today", "today ", "thisweek", "", "DONE" })
        QVERIFY2(!BucketInfo::fromRawValue(QLatin1String(raw)), raw);
    // Titles are display text and separate from the raw values, so one cannot be used to look up
    // the other.
    QCOMPARE(BucketInfo::title(Bucket::later), QStringLiteral("稍后"));
    QCOMPARE(BucketInfo::title(Bucket::done), QStringLiteral("已完成"));
}

TOVLI_TEST(TestTaskClassifier)
#include "tst_TaskClassifier.moc"
