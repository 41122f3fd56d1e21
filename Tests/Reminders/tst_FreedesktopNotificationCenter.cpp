#include "FileSizeLimit.h"
#include "FreedesktopNotificationCenter.h"
#include "ModelContext.h"
#include "NotificationSchedule.h"
#include "ReminderActions.h"
#include "ReminderScheduler.h"
#include "SystemZonePin.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Two named connections besides the default one used by the centre. Each has its own unique sender
// name on the bus, which is what lets a test send the same signal once as the server and once as
// somebody else.
const QString serverConnection = QStringLiteral("tovli-test-notification-server");
const QString intruderConnection = QStringLiteral("tovli-test-intruder");

// A notification server on its own bus connection that records every Notify.
class TestNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The arguments of one Notify call in their order, followed by the id that was handed back for
    // it.
    struct Notified {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;
    };

    std::vector<Notified> notified;
    std::vector<uint> closed;

    // Sends a signal with the server's path and interface from whichever connection is named, so
    // only the sender tells a forged one from a real one. Sending does not wait for delivery; use
    // `centreHasHandled` before checking that a signal had no effect.
    void emitSignal(const QString& connectionName, const QString& name, const QVariantList& args)
    {
        QDBusMessage signal = QDBusMessage::createSignal(FreedesktopNotificationCenter::objectPath,
            FreedesktopNotificationCenter::serviceName, name);
        signal.setArguments(args);
        QDBusConnection(connectionName).send(signal);
    }

public Q_SLOTS:
    // A server that offers body-markup reads the body as markup, so a plain `&` or `<` in it has
    // to arrive escaped, as the test of the buttons checks.
    QStringList GetCapabilities() { return { "actions", "body", "body-markup" }; }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
        const QString& summary, const QString& body, const QStringList& actions,
        const QVariantMap& hints, int expireTimeout)
    {
        // The size is read before the entry is added: the first notification gets id 40, the
        // second 41. `replacesId` is only recorded, so a replacing call would get a new id as
        // well.
        notified.push_back({ appName, replacesId, appIcon, summary, body, actions, hints,
            expireTimeout, uint(40 + notified.size()) });
        return notified.back().id;
    }
    // Records the request and nothing more. No NotificationClosed signal follows by itself; a test
    // that needs one has to emit it.
    void CloseNotification(uint id) { closed.push_back(id); }
    // Qt sends the return value as the first output argument and the non-const reference
    // parameters as the ones after it, which gives the four strings of the D-Bus call.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("tovli-tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test-server");
    }
};

// Whether `call`, sent on `connection`, is answered. The answer comes after all the bus passed
// on to that connection before it, and its watcher fires after what those messages set off.
bool answered(const QDBusConnection& connection, const QDBusMessage& call)
{
    QDBusPendingCallWatcher watcher(connection.asyncCall(call));
    bool done = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { done = true; });
    // Waiting runs the event loop, which the centre and the server in this same thread need in
    // order to work at all. A timeout and an error reply both count as not answered.
    return QTest::qWaitFor([&] { return done; }) && !watcher.isError();
}

// Waits until the centre has handled what `senders` sent it so far and the server has seen
// what the centre sent in turn. The bus passes each connection's messages on in order: once a
// sender's own call to the bus is answered, what it sent before is on its way to the centre,
// ahead of the answer to a call the centre's connection makes after.
bool centreHasHandled(const QStringList& senders)
{
    // Any call that the bus itself answers would do. This one needs no arguments and changes
    // nothing, so it serves purely as a marker in the stream of messages.
    const QDBusMessage toBus = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    for (const QString& sender : senders)
        if (!answered(QDBusConnection(sender), toBus))
            return false;
    const QDBusConnection centre = QDBusConnection::sessionBus();
    // The order of the two calls matters. The first brings in everything the senders had sent, so
    // the centre has reacted to it; only then does the call to the server queue up behind whatever
    // the centre sent in reaction, such as a CloseNotification.
    return answered(centre, toBus)
        && answered(centre,
            QDBusMessage::createMethodCall(FreedesktopNotificationCenter::serviceName,
                FreedesktopNotificationCenter::objectPath,
                FreedesktopNotificationCenter::serviceName, QStringLiteral("GetCapabilities")));
}

// Waits until whatever the centre has begun to show by now has reached the server: the first
// round answers its GetCapabilities, upon which it sends Notify, which the second round's call
// to the server comes after.
bool showsHaveLanded()
{
    return centreHasHandled({ serverConnection }) && centreHasHandled({ serverConnection });
}

UserNotificationCenter::Trigger wallClock(const QDateTime& at, const QTimeZone& zone)
{
    const QDateTime local = at.toTimeZone(zone);
    return { local.date(), local.time().hour(), local.time().minute() };
}

// The request a task's reminder left in the pending file, its trigger the task's minute on
// the clock of `zone`.
UserNotificationCenter::Request writtenFor(const TaskItem& task, const QTimeZone& zone)
{
    UserNotificationCenter::Request request;
    request.identifier = task.idText();
    request.content.title = task.title();
    request.content.defaultSound = true;
    request.content.categoryIdentifier = ReminderScheduler::categoryId;
    request.content.userInfo.insert(QStringLiteral("taskId"), task.idText());
    request.trigger = wallClock(*task.reminderAt(), zone);
    return request;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFreedesktopNotificationCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void withoutAServerPermissionIsDenied();
    void reminderReachesTheServerWithItsButtons();
    void onlyTheServersOwnSignalsAnswer();
    void reminderMissedWhileAwayFiresOnceAtStart();
    void launchResyncDoesNotDropAMissedReminder();
    void launchResyncOfManyIsOneWrite();
    void launchResyncComesBeforeAnythingFires_data();
    void launchResyncComesBeforeAnythingFires();
    void zoneChangeRenewsTriggersBeforeAnythingFires_data();
    void zoneChangeRenewsTriggersBeforeAnythingFires();
    void pendingFileCatchesUpOnceThereIsRoom_data();
    void pendingFileCatchesUpOnceThereIsRoom();
    void cleanup();

private:
    void startServer();

    // Null until a test calls `startServer`, and again after `cleanup`.
    std::unique_ptr<TestNotificationServer> m_server;
    // Shared by all tests of the class, so each uses a file name of its own; a reused name would
    // bring in another test's pending requests.
    QTemporaryDir m_dir;
};

void TestFreedesktopNotificationCenter::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Skipped test by test: a skip in initTestCase would also skip the classes run after this one.
void TestFreedesktopNotificationCenter::init()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no D-Bus session bus: ctest runs this class under dbus-run-session");
    // With another server holding the name, the test server could not register it, and the
    // reminders made here would appear on a real desktop.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(
            FreedesktopNotificationCenter::serviceName))
        QSKIP("a notification server already runs on this session bus; use dbus-run-session");
}

void TestFreedesktopNotificationCenter::startServer()
{
    m_server = std::make_unique<TestNotificationServer>();
    QDBusConnection bus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, serverConnection);
    QVERIFY(bus.isConnected());
    // The object is exported before the name is taken, so whoever sees the name can already call
    // Notify.
    QVERIFY(bus.registerObject(FreedesktopNotificationCenter::objectPath, m_server.get(),
        QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(FreedesktopNotificationCenter::serviceName));
}

void TestFreedesktopNotificationCenter::cleanup()
{
    // The connections go before the server object, so no further call can be delivered to it while
    // it is being destroyed.
    QDBusConnection::disconnectFromBus(serverConnection);
    QDBusConnection::disconnectFromBus(intruderConnection);
    m_server.reset();
    // The bus releases the name with a delay after the connection closes. Without this wait,
    // `init` of the next test could still see the name and skip that test for no reason.
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        FreedesktopNotificationCenter::serviceName));
}

void TestFreedesktopNotificationCenter::withoutAServerPermissionIsDenied()
{
    FreedesktopNotificationCenter center(
        QDBusConnection::sessionBus(), m_dir.filePath(QStringLiteral("denied.json")));
    // Empty until the answer arrives, which makes it possible to tell a late answer from one given
    // inside the call.
    std::optional<UserNotificationCenter::AuthorizationStatus> status;
    center.getAuthorizationStatus([&](auto answer) { status = answer; });
    QVERIFY(!status); // never inside the call
    QTRY_VERIFY(status);
    QCOMPARE(*status, UserNotificationCenter::AuthorizationStatus::denied);
}

void TestFreedesktopNotificationCenter::reminderReachesTheServerWithItsButtons()
{
    startServer();
    FreedesktopNotificationCenter center(
        QDBusConnection::sessionBus(), m_dir.filePath(QStringLiteral("buttons.json")));
    ReminderScheduler scheduler(center);
    // Needed before the sync: the buttons expected below belong to the category, while the task
    // supplies only the text and the time.
    scheduler.registerCategories();

    ModelContext context;
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("订机票"), 0));
    // The name contains `&`, `<` and `>` on purpose, so the body shows whether each of them is
    // escaped.
    task->setCategory(context.insert(
        std::make_unique<TaskCategory>(QStringLiteral("旅行 & <杂项>"), "3E63DD", 0)));
    // Its minute has begun (or begins within the second): it fires at once, not never.
    task->setReminderAt(QDateTime::currentDateTime().addSecs(1));
    scheduler.sync(*task);

    QTRY_COMPARE_WITH_TIMEOUT(m_server->notified.size(), size_t(1), 5000);
    const TestNotificationServer::Notified& shown = m_server->notified.front();
    QCOMPARE(shown.appName, QStringLiteral("Tovli"));
    // Zero asks for a new notification instead of replacing one already on screen.
    QCOMPARE(shown.replacesId, 0u);
    // By name, as installed: not every server looks it up from the desktop entry.
    QCOMPARE(shown.appIcon, QStringLiteral("app.tovli.Tovli"));
    QCOMPARE(shown.summary, QStringLiteral("订机票"));
    QCOMPARE(shown.body, QStringLiteral("旅行 &amp; &lt;杂项&gt;"));
    // A flat list of pairs, identifier and then label: six actions make twelve strings. The first
    // pair is the click on the notification itself, which has no label.
    QCOMPARE(shown.actions,
        (QStringList { "default", "", "COMPLETE", QStringLiteral("完成"), "SNOOZE_10M",
            QStringLiteral("10 分钟后提醒"), "SNOOZE_1H", QStringLiteral("1 小时后提醒"),
            "SNOOZE_EVENING", QStringLiteral("今晚"), "SNOOZE_TOMORROW", QStringLiteral("明天") }));
    QCOMPARE(shown.hints.value("sound-name").toString(), QStringLiteral("message-new-instant"));
    QCOMPARE(shown.hints.value("desktop-entry").toString(), QStringLiteral("app.tovli.Tovli"));
    // Minus one leaves it to the server how long the notification stays.
    QCOMPARE(shown.expireTimeout, -1);

    // Starts with one dummy request, so that an empty list can only mean that the answer has come
    // and was empty.
    std::vector<UserNotificationCenter::Request> pending { {} };
    center.getPendingRequests([&](auto requests) { pending = std::move(requests); });
    QTRY_VERIFY(pending.empty()); // a fired request is no longer pending
}

void TestFreedesktopNotificationCenter::onlyTheServersOwnSignalsAnswer()
{
    startServer();
    FreedesktopNotificationCenter center(
        QDBusConnection::sessionBus(), m_dir.filePath(QStringLiteral("signals.json")));
    ReminderScheduler scheduler(center);
    scheduler.registerCategories();
    // Collects every response, so the test can check both that a signal was answered and that
    // others were not.
    std::vector<UserNotificationCenter::Response> responses;
    connect(&center, &UserNotificationCenter::responseReceived, this,
        [&](const UserNotificationCenter::Response& response) { responses.push_back(response); });

    ModelContext context;
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("交电费"), 0));
    task->setReminderAt(QDateTime::currentDateTime().addSecs(1));
    scheduler.sync(*task);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notified.size(), size_t(1), 5000);
    const uint id = m_server->notified.front().id;
    QVERIFY(centreHasHandled({ serverConnection })); // the Notify reply, which registers the id

    // Someone else on the bus sends a well-formed signal for our notification.
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, intruderConnection)
                .isConnected());
    // Carries the right id and a real action; the sender is all that is wrong with it.
    m_server->emitSignal(intruderConnection, "ActionInvoked", { id, QStringLiteral("COMPLETE") });
    // The server itself, for an id it never gave us.
    m_server->emitSignal(serverConnection, "ActionInvoked", { id + 7, QStringLiteral("COMPLETE") });
    // Nothing can be waited for when nothing should happen. Both senders are listed because order
    // is kept only within one connection.
    QVERIFY(centreHasHandled({ intruderConnection, serverConnection }));
    QVERIFY(responses.empty());
    // An answered notification is closed, so an empty list is a second sign that neither signal
    // was accepted.
    QVERIFY(m_server->closed.empty());

    m_server->emitSignal(serverConnection, "ActionInvoked", { id, QStringLiteral("SNOOZE_1H") });
    QTRY_COMPARE(responses.size(), size_t(1));
    // Answered, it leaves the screen.
    QTRY_COMPARE(m_server->closed, std::vector<uint> { id });
    QCOMPARE(responses.front().actionIdentifier, QStringLiteral("SNOOZE_1H"));
    // The request is named after the task, and its data repeats the id under `taskId`; the
    // button's handler below works from the latter.
    QCOMPARE(responses.front().requestIdentifier, task->idText());
    const QString taskId = responses.front().userInfo.value("taskId").toString();
    QCOMPARE(taskId, task->idText());

    // The answer carries what the button needs: the snooze lands on the right task.
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(
        ReminderActions::perform(responses.front().actionIdentifier, taskId, context, scheduler));
    // `before` was taken ahead of the call, so an hour after it is a lower bound that holds
    // however long the call took.
    QVERIFY(task->reminderAt() >= before.addSecs(3600));

    // Clicking the notification itself is the default action.
    m_server->emitSignal(serverConnection, "ActionInvoked", { id, QStringLiteral("default") });
    // The centre has asked for the notification to be closed, but the server has not reported it
    // closed, so the id still counts and a second answer gets through.
    QTRY_COMPARE(responses.size(), size_t(2));
    QCOMPARE(responses.back().actionIdentifier, UserNotificationCenter::defaultActionIdentifier);

    // Once closed, the id is not ours any more.
    m_server->emitSignal(serverConnection, "NotificationClosed", { id, 2u });
    m_server->emitSignal(serverConnection, "ActionInvoked", { id, QStringLiteral("COMPLETE") });
    // Both signals came over one connection, so the closing was handled before the button press
    // that follows it. Only after this wait does the unchanged count mean that the press was
    // ignored.
    QVERIFY(centreHasHandled({ serverConnection }));
    QCOMPARE(responses.size(), size_t(2));
}

void TestFreedesktopNotificationCenter::reminderMissedWhileAwayFiresOnceAtStart()
{
    startServer();
    const QString path = m_dir.filePath(QStringLiteral("restart.json"));
    const QDateTime now = QDateTime::currentDateTime();
    UserNotificationCenter::Request missed;
    missed.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    missed.content.title = QStringLiteral("错过的提醒");
    missed.content.categoryIdentifier = ReminderScheduler::categoryId;
    // Yesterday at nine has passed at whatever hour the test runs.
    missed.trigger = { now.date().addDays(-1), 9, 0 };
    UserNotificationCenter::Request ahead = missed;
    ahead.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ahead.content.title = QStringLiteral("明天的提醒");
    // Two days ahead, so it cannot fall due during the test, even when that runs across midnight.
    ahead.trigger = { now.date().addDays(2), 9, 0 };
    {
        // The block ends the life of this object before a centre opens the path, so what the
        // centre finds comes from the file alone.
        NotificationSchedule written(path);
        QVERIFY(!written.add(missed));
        QVERIFY(!written.add(ahead));
    }

    // Two launches on one file. The first shows the missed reminder and drops it; the second must
    // find only the one ahead and show nothing, which gives one notification over both rounds.
    for (int start = 0; start < 2; ++start) {
        FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), path);
        ReminderScheduler(center).registerCategories();
        std::optional<std::vector<UserNotificationCenter::Request>> pending;
        center.getPendingRequests([&](auto requests) { pending = std::move(requests); });
        QTRY_VERIFY(pending);
        // Leaves time for an unwanted notification to arrive. A check made straight away would
        // pass too early.
        QTest::qWait(300);
        QVERIFY(*pending == std::vector<UserNotificationCenter::Request> { ahead });
    }
    QCOMPARE(m_server->notified.size(), size_t(1));
    QCOMPARE(m_server->notified.front().summary, QStringLiteral("错过的提醒"));
}

void TestFreedesktopNotificationCenter::launchResyncDoesNotDropAMissedReminder()
{
    startServer();
    const QString path = m_dir.filePath(QStringLiteral("launch.json"));
    ModelContext context;
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("取快递"), 0));
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    task->setReminderAt(QDateTime(yesterday.date(), QTime(9, 0)));
    // Rebuilds by hand the request an earlier run would have left for this task, with the task's
    // own id, so that the re-sync recognises it as belonging to the task.
    UserNotificationCenter::Request missed;
    missed.identifier = task->idText();
    missed.content.title = task->title();
    missed.content.categoryIdentifier = ReminderScheduler::categoryId;
    missed.content.userInfo.insert(QStringLiteral("taskId"), task->idText());
    missed.trigger = { yesterday.date(), 9, 0 };
    QVERIFY(!NotificationSchedule(path).add(missed));

    // The launch sequence: categories, then the re-sync of every task, in the centre's first
    // turn. The task's reminder time has passed, so the re-sync removes its request.
    for (int start = 0; start < 2; ++start) {
        FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), path);
        ReminderScheduler scheduler(center);
        scheduler.registerCategories();
        // Called with no event loop in between, so the removal is requested before the centre has
        // had a turn to look for missed reminders. The reminder must be shown all the same, and
        // once only.
        scheduler.syncAll(context);
        QTest::qWait(500);
    }
    QCOMPARE(m_server->notified.size(), size_t(1));
    QCOMPARE(m_server->notified.front().summary, QStringLiteral("取快递"));
    // Read anew from disk: the shown request is gone from the file, which is why the second round
    // had nothing to show.
    QVERIFY(NotificationSchedule(path).pending().empty());
}

void TestFreedesktopNotificationCenter::launchResyncOfManyIsOneWrite()
{
    startServer();
    const QString path = m_dir.filePath(QStringLiteral("many.json"));
    ModelContext context;
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    std::vector<TaskItem*> tasks;
    for (int i = 0; i < 300; ++i) {
        TaskItem* task
            = context.insert(std::make_unique<TaskItem>(QStringLiteral("任务 %1").arg(i), i));
        // One minute apart, from this time tomorrow to 299 minutes later, so none falls due while
        // the test runs.
        task->setReminderAt(tomorrow.addSecs(60 * i));
        tasks.push_back(task);
    }
    // Its reminder lies ahead, yet a finished task needs none: the re-sync has to remove its old
    // request without adding a new one.
    TaskItem* done = context.insert(std::make_unique<TaskItem>(QStringLiteral("已完成"), 300));
    done->setReminderAt(tomorrow);
    done->setCompleted(true, QDateTime::currentDateTime());

    // What the last run left: old versions of half the tasks, the finished task's request, one
    // of a task that is gone and one that is not a task's.
    auto old = [&](const QString& id) {
        UserNotificationCenter::Request request;
        request.identifier = id;
        request.content.title = QStringLiteral("旧的");
        request.trigger = { tomorrow.date().addDays(3), 9, 0 };
        return request;
    };
    std::vector<UserNotificationCenter::Request> before;
    // Every second task gives 150 old requests, and the three after the loop make 153. Those of
    // living tasks must be replaced, the finished and the vanished task's removed, and the one
    // that is not a task's kept.
    for (int i = 0; i < 300; i += 2)
        before.push_back(old(tasks[size_t(i)]->idText()));
    before.push_back(old(done->idText()));
    before.push_back(old(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    before.push_back(old(QStringLiteral("not-a-task")));
    QVERIFY(!NotificationSchedule(path).apply({}, before));

    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), path);
    ReminderScheduler scheduler(center);
    scheduler.registerCategories();
    scheduler.syncAll(context);
    // 300 open tasks and the foreign request make 301. The old title may remain exactly once, on
    // the foreign one; the count alone would not show that the 150 old versions were replaced.
    const auto settled = [&] {
        const auto& pending = center.schedule().pending();
        return pending.size() == 301
            && std::count_if(pending.begin(), pending.end(),
                   [](const auto& request) {
                       return request.content.title == QStringLiteral("旧的");
                   })
            == 1;
    };
    QTRY_VERIFY(settled());
    // Whatever the number of requests: the stale ones gone and every task's in place at once.
    QCOMPARE(center.schedule().writes(), 1);

    // Loads the file once more, since the checks so far looked only at the centre's copy in
    // memory.
    const NotificationSchedule stored(path);
    QCOMPARE(stored.pending().size(), size_t(301));
    // With 301 entries stored, finding all 300 task ids and the foreign one leaves no room for
    // duplicates or leftovers.
    QSet<QString> ids;
    for (const auto& request : stored.pending()) {
        ids.insert(request.identifier);
        QVERIFY(
            request.content.title != QStringLiteral("旧的") || request.identifier == "not-a-task");
    }
    for (const TaskItem* task : tasks)
        QVERIFY(ids.contains(task->idText()));
    QVERIFY(ids.contains(QStringLiteral("not-a-task")));
    // Everything pending lies at least a day ahead, so a notification here would mean that an old
    // or future request was taken for a missed one.
    QVERIFY(m_server->notified.empty());
}

void TestFreedesktopNotificationCenter::launchResyncComesBeforeAnythingFires_data()
{
    QTest::addColumn<QByteArray>("writtenIn"); // the zone of the run that wrote the file
    QTest::addColumn<QByteArray>("launchedIn");
    QTest::addColumn<qint64>("reminderOffset"); // seconds from now
    QTest::addColumn<QString>("task"); // open, completed, or deleted from the store
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("stillPending");

    // Three hours ahead, but its UTC minute has passed on Shanghai's clock.
    QTest::newRow("zone moved east, ahead")
        << QByteArray("UTC") << QByteArray("Asia/Shanghai") << qint64(3 * 3600)
        << QStringLiteral("open") << 0 << true;
    QTest::newRow("zone moved west, ahead")
        << QByteArray("Asia/Shanghai") << QByteArray("America/New_York") << qint64(3 * 3600)
        << QStringLiteral("open") << 0 << true;
    // Missed while the program was closed: once at start, even where its old minute is ahead.
    QTest::newRow("missed") << QByteArray("UTC") << QByteArray("UTC") << qint64(-3600)
                            << QStringLiteral("open") << 1 << false;
    QTest::newRow("missed, zone moved west")
        << QByteArray("UTC") << QByteArray("America/New_York") << qint64(-3600)
        << QStringLiteral("open") << 1 << false;
    // Withdrawn while the file could not be written.
    QTest::newRow("task completed") << QByteArray("UTC") << QByteArray("UTC") << qint64(-3600)
                                    << QStringLiteral("completed") << 0 << false;
    QTest::newRow("task deleted") << QByteArray("UTC") << QByteArray("UTC") << qint64(-3600)
                                  << QStringLiteral("deleted") << 0 << false;
    QTest::newRow("task deleted, zone moved east")
        << QByteArray("UTC") << QByteArray("Pacific/Kiritimati") << qint64(3 * 3600)
        << QStringLiteral("deleted") << 0 << false;
}

// The launch as the program runs it: the centre and the re-sync of every task in one turn.
void TestFreedesktopNotificationCenter::launchResyncComesBeforeAnythingFires()
{
    QFETCH(QByteArray, writtenIn);
    QFETCH(QByteArray, launchedIn);
    QFETCH(qint64, reminderOffset);
    QFETCH(QString, task);
    QFETCH(int, shown);
    QFETCH(bool, stillPending);
    startServer();
    const QString path
        = m_dir.filePath(QStringLiteral("launch-%1.json").arg(QTest::currentDataTag()));
    ModelContext context;
    TaskItem* item = context.insert(std::make_unique<TaskItem>(QStringLiteral("开会"), 0));
    // An instant, as the store gives it.
    const QDateTime reminderAt = QDateTime::currentDateTimeUtc().addSecs(reminderOffset);
    item->setReminderAt(reminderAt);
    QVERIFY(!NotificationSchedule(path).add(writtenFor(*item, QTimeZone(writtenIn))));
    if (task == QLatin1String("completed"))
        item->setCompleted(true, QDateTime::currentDateTimeUtc());
    else if (task == QLatin1String("deleted"))
        context.remove(item);

    const SystemZonePin pin(launchedIn);
    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), path);
    ReminderScheduler scheduler(center);
    scheduler.registerCategories();
    scheduler.syncAll(context);
    const std::vector<UserNotificationCenter::Request> expected = stillPending
        ? std::vector { writtenFor(*item, QTimeZone(launchedIn)) }
        : std::vector<UserNotificationCenter::Request> {};
    QTRY_VERIFY(center.schedule().pending() == expected);
    QVERIFY(showsHaveLanded());
    QCOMPARE(int(m_server->notified.size()), shown);
    QVERIFY(NotificationSchedule(path).pending() == expected);
}

void TestFreedesktopNotificationCenter::zoneChangeRenewsTriggersBeforeAnythingFires_data()
{
    QTest::addColumn<QByteArray>("movedTo");
    QTest::newRow("east, a day ahead of UTC") << QByteArray("Pacific/Kiritimati");
    QTest::newRow("east, by minutes") << QByteArray("Asia/Kathmandu");
    QTest::newRow("west") << QByteArray("America/New_York");
}

// While the program runs, the machine moves from UTC to another zone: each reminder fires at
// the minute its task's chip reads in the new zone, not at its old minute on the new clock.
void TestFreedesktopNotificationCenter::zoneChangeRenewsTriggersBeforeAnythingFires()
{
    QFETCH(QByteArray, movedTo);
    startServer();
    const SystemZonePin utc("UTC");
    const QString path
        = m_dir.filePath(QStringLiteral("zone-%1.json").arg(QTest::currentDataTag()));
    ModelContext context;
    std::vector<TaskItem*> tasks;
    for (const qint64 minutes : { 30, 120 }) {
        TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("提醒"), 0));
        task->setReminderAt(QDateTime::currentDateTimeUtc().addSecs(minutes * 60));
        tasks.push_back(task);
    }
    const auto requestsIn = [&](const QTimeZone& zone) {
        std::vector<UserNotificationCenter::Request> requests;
        for (const TaskItem* task : tasks)
            requests.push_back(writtenFor(*task, zone));
        return requests;
    };
    const auto byId = [](std::vector<UserNotificationCenter::Request> requests) {
        std::sort(requests.begin(), requests.end(),
            [](const auto& a, const auto& b) { return a.identifier < b.identifier; });
        return requests;
    };

    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), path);
    ReminderScheduler scheduler(center);
    scheduler.registerCategories();
    scheduler.syncAll(context);
    QTRY_VERIFY(byId(center.schedule().pending()) == byId(requestsIn(QTimeZone::utc())));
    // The program answers a zone change with a re-sync of every task.
    connect(&center, &UserNotificationCenter::timeZoneChanged, this,
        [&] { scheduler.syncAll(context); });

    const SystemZonePin moved(movedTo);
    center.systemTimeZoneChanged();
    QTRY_VERIFY(byId(center.schedule().pending()) == byId(requestsIn(QTimeZone(movedTo))));
    QVERIFY(showsHaveLanded());
    QVERIFY(m_server->notified.empty());
    QVERIFY(byId(NotificationSchedule(path).pending()) == byId(requestsIn(QTimeZone(movedTo))));
}

void TestFreedesktopNotificationCenter::pendingFileCatchesUpOnceThereIsRoom_data()
{
    QTest::addColumn<bool>("shown"); // or withdrawn
    QTest::newRow("withdrawn") << false;
    QTest::newRow("shown") << true;
}

// On a full disk the file keeps a request that was withdrawn or shown, for a restart to find
// again. With room again, the centre writes it by itself, with no further change to wait for.
void TestFreedesktopNotificationCenter::pendingFileCatchesUpOnceThereIsRoom()
{
    QFETCH(bool, shown);
    startServer();
    const QString path
        = m_dir.filePath(QStringLiteral("full-%1.json").arg(QTest::currentDataTag()));
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<UserNotificationCenter::Request> requests;
    for (int i = 0; i < 300; ++i) {
        UserNotificationCenter::Request request;
        request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        request.content.title = QStringLiteral("以后的 %1").arg(i);
        request.trigger = { now.date().addDays(2), 9, i % 60 };
        requests.push_back(request);
    }
    UserNotificationCenter::Request gone = requests.front();
    gone.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    gone.content.title = QStringLiteral("这一个");
    if (shown)
        gone.trigger = { now.date().addDays(-1), 9, 0 };
    std::vector<UserNotificationCenter::Request> all = requests;
    all.push_back(gone);
    QVERIFY(!NotificationSchedule(path).apply({}, all));
    const QByteArray before = fileBytes(path);
    QVERIFY(before.size() > 4096);

    FileSizeLimit full(4096);
    QVERIFY(full.isActive());
    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), path);
    ReminderScheduler(center).registerCategories();
    if (shown)
        QTRY_COMPARE(m_server->notified.size(), size_t(1));
    else
        center.removePendingRequests({ gone.identifier });
    QCOMPARE(center.schedule().pending().size(), requests.size());
    QCOMPARE(fileBytes(path), before);

    full.lift();
    QTRY_VERIFY_WITH_TIMEOUT(NotificationSchedule(path).pending().size() == requests.size(),
        6 * FreedesktopNotificationCenter::writeRetryMs);
    const auto kept = NotificationSchedule(path).pending();
    QVERIFY(std::none_of(kept.begin(), kept.end(),
        [&](const auto& request) { return request.identifier == gone.identifier; }));
    QCOMPARE(m_server->notified.size(), size_t(shown ? 1 : 0));
}

TOVLI_TEST(TestFreedesktopNotificationCenter)
#include "tst_FreedesktopNotificationCenter.moc"
