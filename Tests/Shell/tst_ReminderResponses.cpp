/*
 * Checks what the shell does when a reminder notification is answered, and when saving fails.
 * ReminderFixture launches a shell with one overdue task, delivers its reminder and closes the
 * board. respond() then plays the user's answer and runs the event loop, because answers are
 * handled later and not inside the call. The tests look at the task, the window state, the tray
 * counts and the recorded tovliOpenTask posts. The last ones leave notifications aside and cover
 * the text of the save failure alert and how often it appears.
 */
#include "BoardWindow.h"
#include "ManualClock.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "ReminderScheduler.h"
#include "SaveFailureAlert.h"
#include "ShellFixture.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

using Request = UserNotificationCenter::Request;

// A launched shell with one task whose reminder has just fired, and the board closed.
struct ReminderFixture {
    ReminderFixture()
        : clock(QDateTime(QDate(2026, 3, 11), QTime(10, 0), QTimeZone::systemTimeZone()))
    {
        // The store takes ownership, and task remains as a plain pointer into it.
        task = shell.store->insert(std::make_unique<TaskItem>(QStringLiteral("回邮件"), 1));
        // One minute before the clock's 10:00, so the reminder at 09:59 is already due when the
        // shell launches. Task and reminder are saved before that launch.
        task->setReminderAt(clock.currentDateTime().addSecs(-60));
        shell.store->save();
        shell.launch();
        shell.notifications.fake.deliverAll();
        // Every test starts with the board closed. handledLater() relies on this to notice a
        // window opened too early.
        shell.delegate->window()->close();
        NotificationCenter::defaultCenter().addObserver(NotificationName::tovliOpenTask, &observer,
            [this](const NotificationCenter::Notification& n) {
                openTask << n.userInfo;
                // The state is sampled at the moment of the post. Looking at it afterwards could
                // not tell whether the board was shown before or after.
                windowShownAtOpen = shell.delegate->windowState() == BoardWindowState::shown;
            });
    }

    Request request(const QVariantMap& userInfo) const
    {
        Request r;
        // The identifier names the fixture's task even when userInfo holds another id or none. A
        // handler that went by the identifier would change this task and fail the rows that expect
        // no change.
        r.identifier = task->idText();
        r.content.userInfo = userInfo;
        return r;
    }
    QVariantMap ownInfo() const { return { { QStringLiteral("taskId"), task->idText() } }; }

    // QVERIFY returns only from this helper, so after a failure here the calling test carries on,
    // but with the events not yet processed.
    void respond(const QString& action, const QVariantMap& userInfo)
    {
        shell.notifications.fake.respond(action, request(userInfo));
        // Answered later on the main thread, never inside the centre's call.
        QVERIFY(handledLater());
        QCoreApplication::processEvents();
        shell.notifications.fake.deliverAll();
    }
    // True while the answer has had no visible effect. It is meaningful only between the centre's
    // call and processEvents().
    bool handledLater() const
    {
        return shell.delegate->windowState() == BoardWindowState::closed && openTask.isEmpty();
    }

    // Declared before shell, so the clock exists before the shell is built and is destroyed after
    // it.
    ManualClock clock;
    ShellFixture shell;
    TaskItem* task = nullptr;
    QObject observer;
    QList<QVariantMap> openTask;
    bool windowShownAtOpen = false;
};

} // namespace

class TestReminderResponses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultActionShowsTheBoard_data();
    void defaultActionShowsTheBoard();
    void snoozeWorksWithoutTheWindow();
    void completeFollowsIntoTheCount();
    void unknownTaskOrActionChangesNothing_data();
    void unknownTaskOrActionChangesNothing();
    void alertText_data();
    void alertText();
    void alertOncePerRunOfFailures();
};

void TestReminderResponses::defaultActionShowsTheBoard_data()
{
    QTest::addColumn<bool>("withTaskId");
    QTest::addColumn<QVariant>("taskId");
    // The task does not exist yet when the rows are built, so a flag asks for its id later. An
    // invalid QVariant stands for a missing key.
    QTest::newRow("task id") << true << QVariant();
    QTest::newRow("no task id") << false << QVariant();
    QTest::newRow("number for a task id") << false << QVariant(42);
}

void TestReminderResponses::defaultActionShowsTheBoard()
{
    QFETCH(bool, withTaskId);
    QFETCH(QVariant, taskId);
    ReminderFixture f;
    QVariantMap info;
    if (withTaskId)
        info = f.ownInfo();
    else if (taskId.isValid())
        info.insert(QStringLiteral("taskId"), taskId);
    f.respond(UserNotificationCenter::defaultActionIdentifier, info);

    QCOMPARE(f.shell.delegate->windowState(), BoardWindowState::shown);
    QCOMPARE(f.shell.delegate->activationPolicy(), ActivationPolicy::regular);
    if (withTaskId) {
        QCOMPARE(f.openTask.size(), 1);
        QCOMPARE(f.openTask[0].value(QStringLiteral("taskId")).toString(), f.task->idText());
        // The board has to be up before the task is announced, so that whoever opens the task
        // finds it showing.
        QVERIFY(f.windowShownAtOpen);
    } else {
        QVERIFY(f.openTask.isEmpty());
    }
    QVERIFY(!f.task->completed());
}

void TestReminderResponses::snoozeWorksWithoutTheWindow()
{
    ReminderFixture f;
    f.respond(ReminderScheduler::Action::snooze1h, f.ownInfo());
    QCOMPARE(f.shell.delegate->windowState(), BoardWindowState::closed);
    // The clock stands still at 10:00, so an exact comparison works: 3600 seconds later is 11:00.
    QCOMPARE(f.task->reminderAt(), std::optional(f.clock.currentDateTime().addSecs(3600)));
    QVERIFY(!f.shell.context->hasChanges()); // the action saved
    // And the reminder is pending again for its new time.
    QVERIFY(f.shell.notifications.fake.pendingRequest(f.task->idText()));
}

void TestReminderResponses::completeFollowsIntoTheCount()
{
    ReminderFixture f;
    // Puts the task among today's and refreshes, so the tray count is 1 beforehand. Without this
    // step the final 0 would prove nothing.
    f.task->move(Bucket::today, f.clock.currentDateTime(), Calendar::iso8601());
    NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
    QCOMPARE(f.shell.tray->counts().back(), 1);
    f.respond(ReminderScheduler::Action::complete, f.ownInfo());
    QVERIFY(f.task->completed());
    QCOMPARE(f.shell.tray->counts().back(), 0);
    QCOMPARE(f.shell.delegate->windowState(), BoardWindowState::closed);
}

void TestReminderResponses::unknownTaskOrActionChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVariant>("taskId");
    // A fresh UUID is well formed but belongs to no task, while the next row holds text that is
    // not a UUID at all.
    QTest::newRow("foreign task id")
        << ReminderScheduler::Action::complete
        << QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QTest::newRow("unreadable task id") << ReminderScheduler::Action::complete
                                        << QVariant(QStringLiteral("'; DROP TABLE task; --"));
    QTest::newRow("no task id") << ReminderScheduler::Action::snooze10m << QVariant();
    // The bare word "complete" is not the identifier of the complete action. The test gives this
    // row the right task id, so only the action can be the reason for doing nothing.
    QTest::newRow("unknown action") << QStringLiteral("complete") << QVariant();
}

void TestReminderResponses::unknownTaskOrActionChangesNothing()
{
    QFETCH(QString, action);
    QFETCH(QVariant, taskId);
    ReminderFixture f;
    const TaskFields before = f.task->fields();
    QVariantMap info;
    if (taskId.isValid())
        info.insert(QStringLiteral("taskId"), taskId);
    else if (action == QLatin1String("complete"))
        info = f.ownInfo(); // the right task, but a button we never offered
    f.respond(action, info);
    QVERIFY(f.task->fields() == before);
    // Unlike the default action, which shows the board even without a task id, these answers must
    // leave it closed.
    QCOMPARE(f.shell.delegate->windowState(), BoardWindowState::closed);
    QVERIFY(f.openTask.isEmpty());
}

void TestReminderResponses::alertText_data()
{
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::addColumn<QString>("shown");
    QTest::newRow("error text") << QVariantMap { { "error", QStringLiteral("disk I/O error") },
        { "action", QStringLiteral("tasksChanged") } }
                                << QStringLiteral("disk I/O error");
    QTest::newRow("no error") << QVariantMap {} << QStringLiteral("未知错误");
    // The number 5 could be converted to text, but only a value that is already text is shown, so
    // the fallback appears.
    QTest::newRow("error not text") << QVariantMap { { "error", 5 } } << QStringLiteral("未知错误");
}

void TestReminderResponses::alertText()
{
    QFETCH(QVariantMap, userInfo);
    QFETCH(QString, shown);
    const QString explanation
        = QStringLiteral("刚才的改动没能写入本地数据库，目前只存在于内存中。请截图此错误，然后重启 "
                         "Tovli（改动可能丢失，但能避免继续丢更多）。");
    QCOMPARE(
        SaveFailureAlert::informativeText(userInfo), explanation + QStringLiteral("\n\n") + shown);
    QCOMPARE(SaveFailureAlert::messageText, QStringLiteral("任务保存失败"));
    QCOMPARE(SaveFailureAlert::buttonText, QStringLiteral("好"));
}

void TestReminderResponses::alertOncePerRunOfFailures()
{
    ShellFixture shell;
    shell.launch();
    const auto changeAndRefresh = [&] {
        // An unsaved insert makes sure there is something to write when the post below triggers
        // the refresh.
        shell.context->insert(std::make_unique<TaskItem>(QStringLiteral("t"), 1));
        NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
    };
    shell.saveFails = true;
    changeAndRefresh();
    changeAndRefresh();
    changeAndRefresh();
    // Three failures in a row raise one alert. The successful save further down ends the run, so
    // the next failure raises the second.
    QCOMPARE(shell.alerts.size(), 1);
    QVERIFY(shell.alerts[0].endsWith(QStringLiteral("\n\ndisk I/O error")));
    // The count is still written after the alert.
    QCOMPARE(shell.tray->counts().size(), size_t(4));

    shell.saveFails = false;
    changeAndRefresh();
    QCOMPARE(shell.alerts.size(), 1);
    shell.saveFails = true;
    changeAndRefresh();
    QCOMPARE(shell.alerts.size(), 2);
}

TOVLI_TEST(TestReminderResponses)
#include "tst_ReminderResponses.moc"
