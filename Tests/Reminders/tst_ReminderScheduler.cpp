/*
 * Runs a reminder scheduler against a fake notification centre with the clock set by hand, so that
 * time, permission and failures are all under the test's control. A test stores tasks in a
 * context, may plant requests left from before, and calls sync(), syncAll(), cancel() or
 * removePending(). The work is asynchronous: deliverAll() lets the centre's answers arrive, and
 * the outcome is checked after it. What is done between a step and deliverAll() therefore overlaps
 * with that step, which several tests rely on. One test also feeds the resulting requests to a
 * real NotificationSchedule to see when they would fire.
 */
#include "FakeUserNotificationCenter.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "NotificationSchedule.h"
#include "ReminderScheduler.h"
#include "StoreError.h"
#include "SystemTimeZone.h"
#include "SystemZonePin.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Request = UserNotificationCenter::Request;
using Status = UserNotificationCenter::AuthorizationStatus;

// The user's zone in these tests, two hours ahead of UTC on the May dates used here.
const QTimeZone berlin("Europe/Berlin");

// A moment in May 2026 by the Berlin wall clock; the day of the month is all the tests need to
// vary.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 5, day), QTime(hour, minute, second), berlin);
}

// A request left over from an earlier run. Its title and its time, 30 May at 08:00, differ from
// what the tasks in these tests produce, so a request that was renewed can be told from one that
// was left alone.
Request pendingNamed(const QString& identifier)
{
    Request request;
    request.identifier = identifier;
    request.content.title = QStringLiteral("old");
    request.trigger = { QDate(2026, 5, 30), 8, 0 };
    return request;
}

// A context, a fake centre and a scheduler on a clock pinned to 12 May 2026, 10:00 Berlin.
struct Fixture {
    // Declared first, so the time is set before the other members are built and stays set until
    // they are gone. The scheduler is not handed the clock.
    ManualClock clock { at(12, 10, 0) };
    ModelContext context;
    // The scheduler below is built with this centre, so the centre has to come before it in the
    // declaration order, which also makes it the later of the two to be destroyed.
    FakeUserNotificationCenter center;
    // The calendar comes from a function and not as a value. Here it returns a Berlin calendar,
    // which keeps the triggers independent of the zone of the machine running the tests.
    ReminderScheduler scheduler { center, [] { return Calendar(berlin, Qt::Monday, 4); } };

    // The context takes over the task through the unique_ptr. The pointer returned is for use
    // while the task is still in the context.
    TaskItem* addTask(
        const QString& title, std::optional<QDateTime> reminderAt, bool completed = false)
    {
        TaskItem* task = context.insert(std::make_unique<TaskItem>(title, 0));
        task->setReminderAt(reminderAt);
        if (completed)
            task->setCompleted(true, clock.currentDateTime());
        return task;
    }
};

} // namespace

// Each test, and each data row, builds its own context, centre and scheduler, so permission
// answers and pending requests do not carry over from one to the next.
class TestReminderScheduler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoryHasTheFiveButtonsInOrder();
    void onlyOpenTasksWithAFutureReminderGetARequest_data();
    void onlyOpenTasksWithAFutureReminderGetARequest();
    void requestCarriesTitleListAndMinute_data();
    void requestCarriesTitleListAndMinute();
    void permissionIsAskedOnceForManyTasks();
    void withoutPermissionNothingChanges_data();
    void withoutPermissionNothingChanges();
    void launchDoesNotAskWhenNoTaskQualifies();
    void syncAllRemovesOnlyRequestsOfNoStoredTask();
    void syncAllKeepsEveryRequestWhenTheFetchFails();
    void newestStepForATaskWins_data();
    void newestStepForATaskWins();
    void failedAddIsIgnored();
    void mistypedSystemZoneKeepsRemindersOnTime_data();
    void mistypedSystemZoneKeepsRemindersOnTime();
    void syncAllRenewsPendingTriggersWhileDeliveryIsHeld_data();
    void syncAllRenewsPendingTriggersWhileDeliveryIsHeld();
};

// Compares the whole list of categories, which checks that there is exactly one and that its
// buttons come in this order with these identifiers and labels.
void TestReminderScheduler::categoryHasTheFiveButtonsInOrder()
{
    Fixture f;
    f.scheduler.registerCategories();
    const std::vector<UserNotificationCenter::Category> expected { { "TASK_REMINDER",
        {
            { "COMPLETE", QStringLiteral("完成") },
            { "SNOOZE_10M", QStringLiteral("10 分钟后提醒") },
            { "SNOOZE_1H", QStringLiteral("1 小时后提醒") },
            { "SNOOZE_EVENING", QStringLiteral("今晚") },
            { "SNOOZE_TOMORROW", QStringLiteral("明天") },
        } } };
    QVERIFY(f.center.categories() == expected);
}

// Offsets count from 10:00:00 on 12 May. To qualify, a task must be open and its reminder strictly
// later than now: 45 seconds ahead is enough although the minute 10:00 has already begun, while an
// offset of 0 is not.
void TestReminderScheduler::onlyOpenTasksWithAFutureReminderGetARequest_data()
{
    QTest::addColumn<std::optional<qint64>>("reminderOffset"); // seconds from now
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("expectRequest");

    QTest::newRow("open, a minute ahead") << std::optional<qint64>(60) << false << true;
    QTest::newRow("open, later this minute") << std::optional<qint64>(45) << false << true;
    QTest::newRow("open, exactly now") << std::optional<qint64>(0) << false << false;
    QTest::newRow("open, in the past") << std::optional<qint64>(-3600) << false << false;
    QTest::newRow("completed, ahead") << std::optional<qint64>(3600) << true << false;
    QTest::newRow("no reminder") << std::optional<qint64>() << false << false;
}

void TestReminderScheduler::onlyOpenTasksWithAFutureReminderGetARequest()
{
    QFETCH(std::optional<qint64>, reminderOffset);
    QFETCH(bool, completed);
    QFETCH(bool, expectRequest);

    Fixture f;
    // Permission is given in advance, so a missing request can be put down to the task and not to
    // the user's answer.
    f.center.setAuthorizationStatus(Status::authorized);
    std::optional<QDateTime> reminderAt;
    // Without an offset the reminder stays unset, which is a different case from one that has
    // passed.
    if (reminderOffset)
        reminderAt = f.clock.currentDateTime().addSecs(*reminderOffset);
    TaskItem* task = f.addTask(QStringLiteral("写周报"), reminderAt, completed);
    // A request left from before: a task that no longer qualifies must lose it.
    f.center.setPending({ pendingNamed(task->idText()) });

    f.scheduler.sync(*task);
    f.center.deliverAll();

    const Request* request = f.center.pendingRequest(task->idText());
    // Covers both directions: a qualifying task has a request, and any other has lost the one
    // planted above.
    QCOMPARE(request != nullptr, expectRequest);
    // The planted request was titled "old", so the task's title shows that it was replaced and not
    // just kept.
    if (request)
        QCOMPARE(request->content.title, QStringLiteral("写周报"));
}

// The clock stands at 14:30:20 for these rows, so each reminder is still ahead. In the last one,
// 22:15 UTC on 12 May is 00:15 in Berlin on 13 May, which moves the date as well as the hour.
void TestReminderScheduler::requestCarriesTitleListAndMinute_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("listName"); // empty: no list
    QTest::addColumn<QDateTime>("reminderAt");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<std::optional<QString>>("expectedBody");
    QTest::addColumn<UserNotificationCenter::Trigger>("expectedTrigger");

    // Spaces and line breaks around the title are removed. The expected body is an unset optional,
    // not an empty text.
    QTest::newRow("trimmed title, no list")
        << QStringLiteral("  交房租 \n") << QString() << at(12, 14, 35) << QStringLiteral("交房租")
        << std::optional<QString>()
        << UserNotificationCenter::Trigger { QDate(2026, 5, 12), 14, 35 };
    // A title of nothing but white space would be empty once trimmed, so a fixed text takes its
    // place.
    QTest::newRow("blank title falls back")
        << QStringLiteral(" \n\t ") << QString() << at(12, 14, 35) << QStringLiteral("提醒")
        << std::optional<QString>()
        << UserNotificationCenter::Trigger { QDate(2026, 5, 12), 14, 35 };
    // The characters & and < reach the request unchanged. At this level the body is plain text, so
    // escaping them would show up as a difference.
    QTest::newRow("list name is the body")
        << QStringLiteral("订机票") << QStringLiteral("旅行 & <杂项>") << at(13, 9, 5)
        << QStringLiteral("订机票") << std::optional<QString>(QStringLiteral("旅行 & <杂项>"))
        << UserNotificationCenter::Trigger { QDate(2026, 5, 13), 9, 5 };
    // Later within the minute that has begun: still a request, for that minute.
    QTest::newRow("seconds are dropped")
        << QStringLiteral("开会") << QString() << at(12, 14, 30, 45) << QStringLiteral("开会")
        << std::optional<QString>()
        << UserNotificationCenter::Trigger { QDate(2026, 5, 12), 14, 30 };
    // The trigger is the wall clock of the user's calendar, whatever zone the time came in.
    QTest::newRow("minute in the user's zone")
        << QStringLiteral("电话") << QString()
        << QDateTime(QDate(2026, 5, 12), QTime(22, 15), Qt::UTC) << QStringLiteral("电话")
        << std::optional<QString>()
        << UserNotificationCenter::Trigger { QDate(2026, 5, 13), 0, 15 };
}

void TestReminderScheduler::requestCarriesTitleListAndMinute()
{
    QFETCH(QString, title);
    QFETCH(QString, listName);
    QFETCH(QDateTime, reminderAt);
    QFETCH(QString, expectedTitle);
    QFETCH(std::optional<QString>, expectedBody);
    QFETCH(UserNotificationCenter::Trigger, expectedTrigger);

    Fixture f;
    // Twenty seconds into the minute, so that the row with 14:30:45 is 25 seconds ahead although
    // its trigger, 14:30, names a minute that has begun.
    f.clock.set(at(12, 14, 30, 20));
    f.center.setAuthorizationStatus(Status::authorized);
    TaskItem* task = f.addTask(title, reminderAt);
    // An empty name in the row stands for a task without a list, so no category is created for it.
    if (!listName.isEmpty())
        task->setCategory(f.context.insert(std::make_unique<TaskCategory>(listName, "E5484D", 0)));

    f.scheduler.sync(*task);
    // Later edits of the record do not reach a step already started.
    task->setTitle(QStringLiteral("changed afterwards"));
    f.center.deliverAll();

    const Request* request = f.center.pendingRequest(task->idText());
    QVERIFY(request);
    QCOMPARE(request->content.title, expectedTitle);
    QCOMPARE(request->content.body, expectedBody);
    QVERIFY(request->trigger == expectedTrigger);
    QCOMPARE(request->content.categoryIdentifier, QStringLiteral("TASK_REMINDER"));
    QVERIFY(request->content.defaultSound);
    // The whole map is compared, so the task's id has to be there and no other key may be. It is
    // the same text that names the request.
    QCOMPARE(
        request->content.userInfo, (QVariantMap { { QStringLiteral("taskId"), task->idText() } }));
    // One sync leaves one request, whatever the row.
    QCOMPARE(f.center.pending().size(), size_t(1));
}

// No permission status is set here, so the fake's initial one applies, under which the scheduler
// has to ask.
void TestReminderScheduler::permissionIsAskedOnceForManyTasks()
{
    Fixture f;
    ModelContext& context = f.context;
    // Reminders at 11:00, 12:00 and 13:00, all after the clock's 10:00, so each of the three tasks
    // needs permission.
    for (int i = 0; i < 3; ++i)
        f.addTask(QStringLiteral("任务 %1").arg(i), at(12, 11 + i, 0));

    f.scheduler.syncAll(context);
    f.center.deliverAll();

    // The three tasks share one question and its answer. Asking once per task would put the same
    // dialog before the user three times.
    QCOMPARE(f.center.authorizationRequests(), 1);
    QCOMPARE(f.center.pending().size(), size_t(3));

    // Once answered, later syncs do not ask again.
    TaskItem* later = f.addTask(QStringLiteral("再来一个"), at(13, 8, 0));
    f.scheduler.sync(*later);
    f.center.deliverAll();
    QCOMPARE(f.center.authorizationRequests(), 1);
    QVERIFY(f.center.pendingRequest(later->idText()));
}

// The planted answer and the expected number of questions vary separately. Where no question is
// expected, the user would have agreed, so a scheduler that asked anyway would be found out by the
// count and by the added request.
void TestReminderScheduler::withoutPermissionNothingChanges_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("userGrants");
    QTest::addColumn<bool>("askFails");
    QTest::addColumn<int>("expectedAsks");

    QTest::newRow("user declines") << Status::notDetermined << false << false << 1;
    // The user would agree here, but the question itself fails. An error counts as no permission.
    QTest::newRow("asking fails") << Status::notDetermined << true << true << 1;
    QTest::newRow("denied before") << Status::denied << true << false << 0;
    QTest::newRow("ephemeral") << Status::ephemeral << true << false << 0;
}

void TestReminderScheduler::withoutPermissionNothingChanges()
{
    QFETCH(Status, status);
    QFETCH(bool, userGrants);
    QFETCH(bool, askFails);
    QFETCH(int, expectedAsks);

    Fixture f;
    f.center.setAuthorizationStatus(status);
    f.center.setUserGrants(userGrants);
    if (askFails)
        f.center.setRequestError(QStringLiteral("no notification server"));
    TaskItem* task = f.addTask(QStringLiteral("浇花"), at(12, 18, 0));
    // A request for the same task from before. Without permission it is neither replaced by the
    // new time of 18:00 nor withdrawn.
    const Request earlier = pendingNamed(task->idText());
    f.center.setPending({ earlier });

    f.scheduler.sync(*task);
    f.center.deliverAll();

    QCOMPARE(f.center.authorizationRequests(), expectedAsks);
    QCOMPARE(f.center.addCalls(), 0);
    QVERIFY(f.center.removals().empty());
    // Comparing the whole request and not just its identifier also rules out a renewal in place.
    QVERIFY(f.center.pending() == std::vector<Request> { earlier });
}

// Three tasks fail to qualify for three reasons: no reminder, a reminder on the day before, and
// completion. With nothing to schedule, a permission dialog at launch would have no visible cause.
void TestReminderScheduler::launchDoesNotAskWhenNoTaskQualifies()
{
    Fixture f;
    f.addTask(QStringLiteral("没有提醒"), std::nullopt);
    f.addTask(QStringLiteral("过去的"), at(11, 9, 0));
    f.addTask(QStringLiteral("做完了"), at(13, 9, 0), true);

    f.scheduler.syncAll(f.context);
    f.center.deliverAll();

    QCOMPARE(f.center.authorizationRequests(), 0);
    QCOMPARE(f.center.addCalls(), 0);
}

// A pending request is removed when its identifier is a plain UUID that no stored task has. The
// comparison with stored ids is exact, so a difference in letter case makes it a stranger, while
// text that is not a plain UUID belongs to something else and stays.
void TestReminderScheduler::syncAllRemovesOnlyRequestsOfNoStoredTask()
{
    Fixture f;
    f.center.setAuthorizationStatus(Status::authorized);
    TaskItem* open = f.addTask(QStringLiteral("开着的"), at(12, 16, 0));
    TaskItem* done = f.addTask(QStringLiteral("做完了"), at(12, 16, 0), true);
    // Its reminder was cleared: not synced, but its id is known, so its request stays.
    TaskItem* cleared = f.addTask(QStringLiteral("清掉了提醒"), std::nullopt);

    // Two ids without a task, one in upper and one in lower case: both spellings are recognised as
    // task ids and cleaned up.
    const QString gone = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString goneLower = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Six requests go in and four are left. Both unknown ids and the lower-case copy of the open
    // task's id go; the digest, the cleared task's and the braced one stay, and the open task
    // gains its own.
    f.center.setPending({ pendingNamed(gone), pendingNamed(QStringLiteral("morning-digest")),
        pendingNamed(cleared->idText()), pendingNamed(goneLower),
        // A stored task's id in another spelling is not that task's request.
        pendingNamed(open->idText().toLower()),
        pendingNamed(QStringLiteral("{") + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral("}")) });

    f.scheduler.syncAll(f.context);
    f.center.deliverAll();

    QStringList left;
    for (const Request& request : f.center.pending())
        left.append(request.identifier);
    QVERIFY(!left.contains(gone));
    QVERIFY(!left.contains(goneLower));
    QVERIFY(!left.contains(open->idText().toLower()));
    // The completed task had no request before and does not get one now.
    QVERIFY(!left.contains(done->idText()));
    QVERIFY(left.contains(QStringLiteral("morning-digest")));
    QVERIFY(left.contains(cleared->idText()));
    QVERIFY(left.contains(open->idText()));
    // Braced text is not a task id and is left alone.
    QCOMPARE(left.size(), 4);
}

void TestReminderScheduler::syncAllKeepsEveryRequestWhenTheFetchFails()
{
    Fixture f;
    f.center.setAuthorizationStatus(Status::authorized);
    f.addTask(QStringLiteral("存着的"), at(12, 16, 0));
    // This id belongs to no stored task, so after a successful fetch it would be removed.
    const std::vector<Request> before { pendingNamed(
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) };
    f.center.setPending(before);
    // Makes the fetch throw. The exception must not leave syncAll(), which is called below without
    // a handler.
    f.context.setFetchTrigger([] { throw StoreError(QStringLiteral("disk I/O error")); });

    f.scheduler.syncAll(f.context);
    f.center.deliverAll();

    // A failed fetch is not an empty store. If it were treated as one, every pending request would
    // look like that of a deleted task and be removed.
    QVERIFY(f.center.removals().empty());
    QVERIFY(f.center.pending() == before);
}

// Each later step is tried under both statuses, because the first sync waits at a different point:
// for the user's answer when permission is still open, or just for the centre when it has been
// given.
void TestReminderScheduler::newestStepForATaskWins_data()
{
    QTest::addColumn<QString>("laterStep");
    QTest::addColumn<Status>("status");
    QTest::addColumn<std::optional<int>>("expectedHour"); // of the request left; none: no request

    for (const Status status : { Status::notDetermined, Status::authorized }) {
        const QByteArray suffix = status == Status::authorized ? " (authorised)" : " (asking)";
        QTest::newRow(QByteArray("completed" + suffix).constData())
            << QStringLiteral("complete") << status << std::optional<int>();
        QTest::newRow(QByteArray("cancelled" + suffix).constData())
            << QStringLiteral("cancel") << status << std::optional<int>();
        QTest::newRow(QByteArray("deleted" + suffix).constData())
            << QStringLiteral("delete") << status << std::optional<int>();
        QTest::newRow(QByteArray("reminder cleared" + suffix).constData())
            << QStringLiteral("clear") << status << std::optional<int>();
        QTest::newRow(QByteArray("reminder moved" + suffix).constData())
            << QStringLiteral("move") << status << std::optional<int>(17);
    }
}

void TestReminderScheduler::newestStepForATaskWins()
{
    QFETCH(QString, laterStep);
    QFETCH(Status, status);
    QFETCH(std::optional<int>, expectedHour);

    Fixture f;
    f.center.setAuthorizationStatus(status);
    TaskItem* task = f.addTask(QStringLiteral("取快递"), at(12, 15, 0));
    // Nothing is delivered between this step and the one below, so the first is still under way,
    // with 15:00 as its time, when the second starts.
    f.scheduler.sync(*task); // waits for the permission answer

    if (laterStep == QLatin1String("complete")) {
        task->setCompleted(true, f.clock.currentDateTime());
        f.scheduler.sync(*task);
    } else if (laterStep == QLatin1String("cancel")) {
        f.scheduler.cancel(task->id());
    } else if (laterStep == QLatin1String("delete")) {
        // The id is copied first, because the task must not be used once it has been removed from
        // the context.
        const QString id = task->idText();
        f.context.remove(task);
        f.scheduler.removePending(id);
    } else if (laterStep == QLatin1String("clear")) {
        task->setReminderAt(std::nullopt);
        f.scheduler.sync(*task);
    } else {
        task->setReminderAt(at(12, 17, 0));
        f.scheduler.sync(*task);
    }
    f.center.deliverAll();

    if (!expectedHour) {
        // The first step must not add its request after the later one has withdrawn it, or a
        // finished or deleted task would still remind the user.
        QVERIFY(f.center.pending().empty());
        return;
    }
    QCOMPARE(f.center.pending().size(), size_t(1));
    QCOMPARE(f.center.pending().front().trigger.hour, *expectedHour);
    // One add for two steps: the one that was overtaken gives up before it reaches the centre. The
    // hour checked above, 17 and not 15, belongs to the newer step.
    QCOMPARE(f.center.addCalls(), 1);
}

void TestReminderScheduler::failedAddIsIgnored()
{
    Fixture f;
    f.center.setAuthorizationStatus(Status::authorized);
    f.center.setAddError(QStringLiteral("the store is full"));
    TaskItem* task = f.addTask(QStringLiteral("缴费"), at(12, 15, 0));
    f.scheduler.sync(*task);
    f.center.deliverAll();
    // The add was tried and refused. Nothing is pending and sync() reports nothing to its caller,
    // so a later sync is the way to get the request in.
    QCOMPARE(f.center.addCalls(), 1);
    QVERIFY(f.center.pending().empty());

    // A later sync tries again.
    f.center.setAddError(std::nullopt);
    // The failure leaves no mark on the task: the same call without any change to it adds the
    // request.
    f.scheduler.sync(*task);
    f.center.deliverAll();
    QVERIFY(f.center.pendingRequest(task->idText()));
}

// Two values that do not yield a zone: a name with a typing error, and the colon form, which
// points the C library at a file, here one that exists but holds no zone data.
void TestReminderScheduler::mistypedSystemZoneKeepsRemindersOnTime_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::newRow("misspelt city") << QByteArray("Asia/Shangai");
    QTest::newRow("a file that is no zone") << QByteArray(":/etc/passwd");
}

// The user's calendar as the application builds it, under a TZ that names no zone: each
// reminder still fires at its own minute, days ahead, not at once.
void TestReminderScheduler::mistypedSystemZoneKeepsRemindersOnTime()
{
    QFETCH(QByteArray, tz);
    // Kept as a named object so that the setting lasts for the whole test.
    const SystemZonePin pin(tz);
    const QDateTime now(QDate(2026, 5, 12), QTime(8, 0), QTimeZone::utc());
    ManualClock clock(now);
    ModelContext context;
    FakeUserNotificationCenter center;
    center.setAuthorizationStatus(Status::authorized);
    // No calendar function is passed, unlike in the fixture, so the scheduler builds the calendar
    // its own way. That is the part under test.
    ReminderScheduler scheduler(center);
    std::vector<std::pair<TaskItem*, QDateTime>> tasks;
    // Five reminders, each on its own day and at its own minute: day 5 adds 3000 seconds and gives
    // 17 May 08:50 UTC, day 9 adds 5400 and gives 21 May 09:30 UTC. They are on whole minutes, so
    // a trigger without seconds can give them back exactly.
    for (int day = 5; day < 10; ++day) {
        const QDateTime reminderAt = now.addDays(day).addSecs(day * 600);
        TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("提醒"), 0));
        task->setReminderAt(reminderAt);
        tasks.emplace_back(task, reminderAt);
    }
    // The first task goes through sync() alone and then again with the others through syncAll(),
    // so both ways of building a trigger are covered.
    scheduler.sync(*tasks.front().first);
    center.deliverAll();
    scheduler.syncAll(context);
    center.deliverAll();

    // The desktop centre reads triggers in the same calendar's zone: the one the system's
    // zone link names, else UTC.
    const QTimeZone zone = SystemTimeZone::fallback(QStringLiteral("/etc/localtime"));
    for (const auto& [task, reminderAt] : tasks) {
        const Request* request = center.pendingRequest(task->idText());
        QVERIFY(request);
        const QDateTime fires = NotificationSchedule::fireTime(request->trigger, zone);
        // Checked before the comparison, since an unusable zone would show itself as an invalid
        // time.
        QVERIFY(fires.isValid());
        // The round trip from instant to wall clock and back gives the same instant just when both
        // sides use the same zone. Different zones would shift every reminder by the hours between
        // them.
        QCOMPARE(fires, reminderAt);
        QVERIFY(fires > now);
    }
    // Ties the two together: the application's calendar settles on the same zone that was used to
    // read the triggers above.
    QCOMPARE(Calendar::current().timeZone(), zone);

    // The desktop centre's own schedule, read in the user's zone as the centre reads it: none
    // is due now, and all are still pending.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    NotificationSchedule schedule(dir.filePath(QStringLiteral("pending.json")));
    // Hands the fake centre's requests to a real schedule, which works out for itself when they
    // are due.
    QVERIFY(!schedule.apply({}, center.pending()));
    QVERIFY(schedule.takeDue(now, Calendar::current().timeZone()).empty());
    QCOMPARE(schedule.pending().size(), tasks.size());
    // The tasks were created in order of time, so the first of them has the next reminder.
    QCOMPARE(schedule.nextFireTime(Calendar::current().timeZone()), tasks.front().second);
}

// Six cases under each of two permission states. A request that is already pending is renewed with
// or without permission, as long as its task is open; a completed task loses its request in both
// states. Permission decides just one case, an open task ahead that has no request yet.
void TestReminderScheduler::syncAllRenewsPendingTriggersWhileDeliveryIsHeld_data()
{
    QTest::addColumn<qint64>("reminderOffset"); // seconds from now
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("expectRequest");

    for (const Status status : { Status::authorized, Status::denied }) {
        const QByteArray suffix = status == Status::authorized ? ", allowed" : ", not allowed";
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(QByteArray(name + suffix).constData());
        };
        const bool allowed = status == Status::authorized;
        row("ahead, pending") << qint64(3 * 3600) << false << true << status << true;
        row("ahead, not pending") << qint64(3 * 3600) << false << false << status << allowed;
        // Passed while nothing could fire it: it stays, to fire once.
        row("missed, pending") << qint64(-3600) << false << true << status << true;
        // A missed reminder gets no new request even with permission. It is kept just where a
        // request already existed.
        row("missed, not pending") << qint64(-3600) << false << false << status << false;
        row("completed, ahead, pending") << qint64(3 * 3600) << true << true << status << false;
        row("completed, missed, pending") << qint64(-3600) << true << true << status << false;
    }
}

// A request written while the machine was in another zone (here UTC, two hours behind the
// user's Berlin summer time) names another minute: the re-sync builds each trigger again in
// today's zone, and the centre delivers nothing until it has.
void TestReminderScheduler::syncAllRenewsPendingTriggersWhileDeliveryIsHeld()
{
    QFETCH(qint64, reminderOffset);
    QFETCH(bool, completed);
    QFETCH(bool, pending);
    QFETCH(Status, status);
    QFETCH(bool, expectRequest);

    Fixture f;
    f.center.setAuthorizationStatus(status);
    // The extra 25 seconds put the reminder inside a minute, so the trigger has to drop them. The
    // rows come to 13:00:25 and 09:00:25 in Berlin.
    const QDateTime reminderAt = f.clock.currentDateTime().addSecs(reminderOffset).addSecs(25);
    TaskItem* task = f.addTask(QStringLiteral("开会"), reminderAt, completed);
    // Another task that qualifies, so that permission is asked whatever the row.
    f.addTask(QStringLiteral("另一个"), at(13, 9, 0));
    if (pending) {
        Request written = pendingNamed(task->idText());
        // Writes the trigger by the UTC wall clock, as 11:00 for the reminder at 13:00 and 07:00
        // for the one at 09:00. Left like that and read in Berlin, it would fire two hours early.
        const QDateTime utc = reminderAt.toUTC();
        written.trigger = { utc.date(), utc.time().hour(), utc.time().minute() };
        f.center.setPending({ written });
    }

    f.scheduler.syncAll(f.context);
    // The hold is in place as soon as syncAll() returns, before any answer has arrived. Otherwise
    // an outdated trigger could fire in the time until it is renewed.
    QCOMPARE(f.center.deliveryHolds(), 1);
    f.center.deliverAll();
    // The hold is released in every row, with or without permission. One that stayed would keep
    // the centre from delivering anything.
    QCOMPARE(f.center.deliveryHolds(), 0);

    const Request* left = f.center.pendingRequest(task->idText());
    QCOMPARE(bool(left), expectRequest);
    if (!left)
        return;
    // Worked out from the reminder itself and not from the planted request, so the check fails if
    // the UTC minute was kept.
    const QDateTime wall = reminderAt.toTimeZone(berlin);
    QCOMPARE(left->trigger,
        (UserNotificationCenter::Trigger {
            wall.date(), wall.time().hour(), wall.time().minute() }));
    // The planted title was "old", so the content was built again along with the trigger.
    QCOMPARE(left->content.title, QStringLiteral("开会"));
}

// As the class with Q_OBJECT is declared in this source file, its moc output is included after it.
TOVLI_TEST(TestReminderScheduler)
#include "tst_ReminderScheduler.moc"
