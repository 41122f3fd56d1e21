/*
 * Tests what happens when a user presses a button on a reminder notification: the task is changed
 * and saved, the notification centre is brought into line, and a change notice is posted. A
 * Fixture joins a manual clock, a calendar, a model context holding one task, and a scheduler
 * working on a fake centre. Tests send an action name and a task id through Fixture::perform, then
 * look at the task, the centre's requests and the count of posts. The return value tells whether
 * the action name was recognised, not whether a task changed.
 */
#include "FakeUserNotificationCenter.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "ReminderActions.h"
#include "ReminderScheduler.h"
#include "StoreError.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QTest>

#include <memory>

namespace {

using Status = UserNotificationCenter::AuthorizationStatus;

QDateTime local(const char* zone, QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone(zone));
}

// One saved task with a pending reminder, a scheduler on an authorised fake centre, and a
// count of tovliTasksChanged posts.
struct Fixture {
    // The scheduler is given a callback instead of a copy of the calendar, so it reads the
    // fixture's calendar at the time of use.
    explicit Fixture(const QDateTime& now, const char* zone = "Asia/Shanghai")
        : clock(now)
        , calendar(QTimeZone(zone), Qt::Monday, 4)
        , scheduler(center, [this] { return calendar; })
    {
        center.setAuthorizationStatus(Status::authorized);
        // The context receives the unique_ptr, and task stays behind as a plain pointer for the
        // tests to read and change.
        task = context.insert(std::make_unique<TaskItem>(QStringLiteral("回邮件"), 1));
        task->setReminderAt(now.addSecs(-60)); // it just fired
        context.save();
        // Added after the setup is saved, so posts counts only what a test causes.
        NotificationCenter::defaultCenter().addObserver(
            NotificationName::tovliTasksChanged, &observer, [this](const auto&) { ++posts; });
    }

    bool perform(const QString& action, const std::optional<QString>& taskId)
    {
        // The centre's queued work is delivered before returning, so a test can look at pending
        // requests straight after perform.
        const bool handled = ReminderActions::perform(action, taskId, context, scheduler, calendar);
        center.deliverAll();
        return handled;
    }
    std::optional<QString> id() const { return task->idText(); }

    // Members are built in this order and destroyed in reverse. The calendar and centre must stay
    // ahead of the scheduler, which is constructed from them.
    ManualClock clock;
    Calendar calendar;
    ModelContext context;
    FakeUserNotificationCenter center;
    ReminderScheduler scheduler;
    TaskItem* task = nullptr;
    QObject observer;
    int posts = 0;
};

} // namespace

class TestReminderActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snoozeMovesReminderAndDay_data();
    void snoozeMovesReminderAndDay();
    void completeCompletesAndDropsTheReminder();
    void snoozingACompletedTaskSchedulesNothing();
    void unknownActionsAndTasksChangeNothing_data();
    void unknownActionsAndTasksChangeNothing();
    void failedSaveStillResyncsAndPosts();
};

void TestReminderActions::snoozeMovesReminderAndDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDateTime>("expected");

    const QDate day(2026, 5, 12);
    const char* sh = "Asia/Shanghai";
    // Short snoozes add elapsed time to the present moment, not to the old reminder, and keep the
    // seconds: 10:20:30 becomes 10:30:30.
    QTest::newRow("10 minutes") << QByteArray(sh) << local(sh, day, QTime(10, 20, 30))
                                << "SNOOZE_10M" << local(sh, day, QTime(10, 30, 30));
    QTest::newRow("10 minutes at 23:55 crosses midnight")
        << QByteArray(sh) << local(sh, day, QTime(23, 55)) << "SNOOZE_10M"
        << local(sh, day.addDays(1), QTime(0, 5));
    QTest::newRow("1 hour") << QByteArray(sh) << local(sh, day, QTime(10, 20, 30)) << "SNOOZE_1H"
                            << local(sh, day, QTime(11, 20, 30));
    QTest::newRow("evening at 17:59") << QByteArray(sh) << local(sh, day, QTime(17, 59))
                                      << "SNOOZE_EVENING" << local(sh, day, QTime(18, 0));
    // 18:00 today is offered only while it is still ahead; at 18:00:00 exactly the evening already
    // means the next day.
    QTest::newRow("evening at 18:00:00 exactly")
        << QByteArray(sh) << local(sh, day, QTime(18, 0)) << "SNOOZE_EVENING"
        << local(sh, day.addDays(1), QTime(18, 0));
    QTest::newRow("evening at 20:00")
        << QByteArray(sh) << local(sh, day, QTime(20, 0)) << "SNOOZE_EVENING"
        << local(sh, day.addDays(1), QTime(18, 0));
    // Tomorrow means the next calendar date at 09:00, however early it is now: from 00:30 that is
    // 32.5 hours away.
    QTest::newRow("tomorrow at 00:30")
        << QByteArray(sh) << local(sh, day, QTime(0, 30)) << "SNOOZE_TOMORROW"
        << local(sh, day.addDays(1), QTime(9, 0));
    QTest::newRow("tomorrow at 08:00")
        << QByteArray(sh) << local(sh, day, QTime(8, 0)) << "SNOOZE_TOMORROW"
        << local(sh, day.addDays(1), QTime(9, 0));

    // Daylight-saving eves: the wall-clock hour holds, the interval does not.
    const char* be = "Europe/Berlin";
    // Only 11 hours pass between 21:00 and 09:00 on this night; adding a fixed 12 would land on
    // 10:00.
    QTest::newRow("tomorrow on the spring-forward eve")
        << QByteArray(be) << local(be, QDate(2026, 3, 28), QTime(21, 0)) << "SNOOZE_TOMORROW"
        << local(be, QDate(2026, 3, 29), QTime(9, 0));
    QTest::newRow("evening on the spring-forward eve")
        << QByteArray(be) << local(be, QDate(2026, 3, 28), QTime(19, 0)) << "SNOOZE_EVENING"
        << local(be, QDate(2026, 3, 29), QTime(18, 0));
    // Here the same step takes 13 hours, because one hour is repeated during the night.
    QTest::newRow("tomorrow on the fall-back eve")
        << QByteArray(be) << local(be, QDate(2026, 10, 24), QTime(21, 0)) << "SNOOZE_TOMORROW"
        << local(be, QDate(2026, 10, 25), QTime(9, 0));
    // Into the spring gap (02:00 to 03:00 does not exist): elapsed time, shown on the moved
    // clock, never a wall time that is dropped.
    QTest::newRow("10 minutes into the spring gap")
        << QByteArray(be) << local(be, QDate(2026, 3, 29), QTime(1, 55)) << "SNOOZE_10M"
        << local(be, QDate(2026, 3, 29), QTime(3, 5));
    QTest::newRow("1 hour across the spring gap")
        << QByteArray(be) << local(be, QDate(2026, 3, 29), QTime(1, 30)) << "SNOOZE_1H"
        << local(be, QDate(2026, 3, 29), QTime(3, 30));
    // A whole day skipped (Samoa, 30 December 2011): the wall time moves on by the gap.
    const char* ws = "Pacific/Apia";
    // 29 December plus one day is the missing 30 December, so the reminder lands on the 31st and
    // keeps its 09:00.
    QTest::newRow("tomorrow onto a skipped day")
        << QByteArray(ws) << local(ws, QDate(2011, 12, 29), QTime(10, 0)) << "SNOOZE_TOMORROW"
        << local(ws, QDate(2011, 12, 31), QTime(9, 0));
    QTest::newRow("evening onto a skipped day")
        << QByteArray(ws) << local(ws, QDate(2011, 12, 29), QTime(20, 0)) << "SNOOZE_EVENING"
        << local(ws, QDate(2011, 12, 31), QTime(18, 0));
}

void TestReminderActions::snoozeMovesReminderAndDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QString, action);
    QFETCH(QDateTime, expected);

    Fixture f(now, zone.constData());
    // Overdue and planned for an old day: the snooze plans it on the snooze day instead.
    f.task->schedule(now.addDays(-3), now, Calendar::iso8601(QTimeZone(zone)));
    // Saved before the action, so the later check of hasChanges reflects only what perform did.
    f.context.save();

    QVERIFY(f.perform(action, f.id()));

    const QTimeZone tz(zone);
    QCOMPARE(f.task->reminderAt(), std::optional<QDateTime>(expected));
    QCOMPARE(f.task->reminderAt()->toTimeZone(tz).time(), expected.toTimeZone(tz).time());
    // The due date is midnight, in the user's zone, of the day the reminder lands on. A snooze at
    // 23:55 on 12 May therefore plans the task for 13 May.
    const QDateTime day = QDateTime(expected.toTimeZone(tz).date(), QTime(0, 0), tz);
    QCOMPARE(f.task->dueDate(), std::optional<QDateTime>(day));
    int isoYear = 0;
    // weekNumber also returns the ISO year, which can differ from the calendar year around New
    // Year, so year and week are compared as a pair.
    const int isoWeek = day.date().weekNumber(&isoYear);
    QCOMPARE(f.task->year(), std::optional<qint64>(isoYear));
    QCOMPARE(f.task->week(), std::optional<qint64>(isoWeek));
    QVERIFY(f.task->scheduledExplicitly());
    QVERIFY(!f.task->completed());
    QCOMPARE(f.task->updatedAt(), now);
    QVERIFY(!f.context.hasChanges());
    QCOMPARE(f.posts, 1);

    const UserNotificationCenter::Request* request = f.center.pendingRequest(*f.id());
    QVERIFY(request);
    const QDateTime wall = expected.toTimeZone(tz);
    // The trigger carries no seconds: a reminder at 10:30:30 is requested for 10:30.
    QVERIFY(request->trigger
        == (UserNotificationCenter::Trigger {
            wall.date(), wall.time().hour(), wall.time().minute() }));
}

void TestReminderActions::completeCompletesAndDropsTheReminder()
{
    const QDateTime now = local("Asia/Shanghai", QDate(2026, 5, 12), QTime(9, 0));
    Fixture f(now);
    f.task->setReminderAt(now.addSecs(3600));
    f.scheduler.sync(*f.task);
    f.center.deliverAll();
    // Makes sure that a request exists first; without this, its absence after COMPLETE would prove
    // nothing.
    QVERIFY(f.center.pendingRequest(*f.id()));

    for (int round = 0; round < 2; ++round) {
        // Completing twice stamps the second time again.
        f.clock.advanceSeconds(120);
        // The second round acts on a task that is already completed. It is still handled, saved
        // and posted, with the stamps moving from 09:02 to 09:04.
        QVERIFY(f.perform(QStringLiteral("COMPLETE"), f.id()));
        QVERIFY(f.task->completed());
        QCOMPARE(f.task->completedAt(), std::optional<QDateTime>(f.clock.currentDateTime()));
        QCOMPARE(f.task->updatedAt(), f.clock.currentDateTime());
        QVERIFY(!f.context.hasChanges());
        QVERIFY(!f.center.pendingRequest(*f.id()));
        QCOMPARE(f.posts, round + 1);
    }
}

void TestReminderActions::snoozingACompletedTaskSchedulesNothing()
{
    const QDateTime now = local("Asia/Shanghai", QDate(2026, 5, 12), QTime(9, 0));
    Fixture f(now);
    f.task->setCompleted(true, now);
    f.context.save();

    QVERIFY(f.perform(QStringLiteral("SNOOZE_1H"), f.id()));

    // The reminder time on the task does move, to 10:00, but the scheduler must not request a
    // notification for a completed task.
    QCOMPARE(f.task->reminderAt(), std::optional<QDateTime>(now.addSecs(3600)));
    QVERIFY(f.task->completed());
    QVERIFY(f.center.pending().empty());
    // Counts calls as well as pending requests, so a request that was added and then withdrawn
    // would also be caught.
    QCOMPARE(f.center.addCalls(), 0);
    QCOMPARE(f.posts, 1);
}

void TestReminderActions::unknownActionsAndTasksChangeNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("taskId"); // "<task>": the stored task's id, "<none>": absent
    QTest::addColumn<bool>("expectHandled");

    // Action names are matched exactly: another case, a trailing space or an empty name is not
    // recognised and gives false.
    QTest::newRow("lower-case identifier") << "snooze_10m"
                                           << "<task>" << false;
    QTest::newRow("default action") << "default"
                                    << "<task>" << false;
    QTest::newRow("empty identifier") << ""
                                      << "<task>" << false;
    QTest::newRow("padded identifier") << "COMPLETE "
                                       << "<task>" << false;
    // From here on the action is a known one but leads to no task. That counts as handled, though
    // nothing may change.
    QTest::newRow("no task id") << "COMPLETE"
                                << "<none>" << true;
    QTest::newRow("malformed task id") << "SNOOZE_1H"
                                       << "not-a-uuid" << true;
    QTest::newRow("braced task id")
        << "SNOOZE_1H"
        << "{" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "}" << true;
    QTest::newRow("no such task") << "SNOOZE_TOMORROW"
                                  << QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                  << true;
}

void TestReminderActions::unknownActionsAndTasksChangeNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, taskId);
    QFETCH(bool, expectHandled);

    Fixture f(local("Asia/Shanghai", QDate(2026, 5, 12), QTime(9, 0)));
    const TaskFields before = f.task->fields();
    std::optional<QString> id;
    if (taskId == QLatin1String("<task>"))
        id = f.id();
    else if (taskId != QLatin1String("<none>"))
        id = taskId;
    int saves = 0;
    // Installed after the fixture's own save, so the counter starts with the action under test.
    f.context.setSaveTrigger([&] { ++saves; });

    QCOMPARE(f.perform(action, id), expectHandled);

    QVERIFY(f.task->fields() == before);
    QCOMPARE(saves, 0);
    QCOMPARE(f.posts, 0);
    // Both directions are checked: the centre may be asked neither to remove nor to add a request.
    QVERIFY(f.center.removals().empty());
    QCOMPARE(f.center.addCalls(), 0);
}

void TestReminderActions::failedSaveStillResyncsAndPosts()
{
    const QDateTime now = local("Asia/Shanghai", QDate(2026, 5, 12), QTime(9, 0));
    Fixture f(now);
    // The exception is thrown from within the save. perform has to catch it, since it must still
    // return true below.
    f.context.setSaveTrigger([] { throw StoreError(QStringLiteral("disk full")); });

    QVERIFY(f.perform(QStringLiteral("SNOOZE_10M"), f.id()));

    // The change stays in the context for the next save.
    QCOMPARE(f.task->reminderAt(), std::optional<QDateTime>(now.addSecs(600)));
    QVERIFY(f.context.hasChanges());
    // The user is still reminded at the snoozed time although the store refused the change, and
    // observers are told once.
    QVERIFY(f.center.pendingRequest(*f.id()));
    QCOMPARE(f.posts, 1);
}

TOVLI_TEST(TestReminderActions)
#include "tst_ReminderActions.moc"
