#include "NotificationSchedule.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Request = UserNotificationCenter::Request;

const QTimeZone berlin("Europe/Berlin");

Request request(const QString& identifier, QDate date, int hour, int minute)
{
    Request r;
    r.identifier = identifier;
    r.content.title = QStringLiteral("交房租");
    r.content.body = QStringLiteral("家里");
    r.content.defaultSound = true;
    r.content.categoryIdentifier = QStringLiteral("TASK_REMINDER");
    r.content.userInfo.insert(QStringLiteral("taskId"), identifier);
    r.trigger = { date, hour, minute };
    return r;
}

QStringList identifiers(const std::vector<Request>& requests)
{
    QStringList ids;
    for (const Request& r : requests)
        ids.append(r.identifier);
    return ids;
}

} // namespace

class TestNotificationSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueOnceItsMinuteHasBegun_data();
    void dueOnceItsMinuteHasBegun();
    void skippedMinuteFiresWhenTheClockJumpsPastIt();
    void pendingSurvivesARestartAndFiresOnce();
    void addReplacesByIdentifier();
    void unreadableFileCountsAsEmpty_data();
    void unreadableFileCountsAsEmpty();
    void failedWriteChangesNothing();
};

void TestNotificationSchedule::dueOnceItsMinuteHasBegun_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("due");

    const QDate day(2026, 5, 12);
    QTest::newRow("a second before")
        << QDateTime(day, QTime(14, 29, 59), berlin) << QByteArray("Europe/Berlin") << false;
    QTest::newRow("on the minute")
        << QDateTime(day, QTime(14, 30), berlin) << QByteArray("Europe/Berlin") << true;
    QTest::newRow("within the minute")
        << QDateTime(day, QTime(14, 30, 20), berlin) << QByteArray("Europe/Berlin") << true;
    QTest::newRow("passed while away")
        << QDateTime(day.addDays(2), QTime(8, 0), berlin) << QByteArray("Europe/Berlin") << true;
    // No zone is attached: 14:30 is the wall clock of wherever the machine is now.
    QTest::newRow("other zone, its 14:30")
        << QDateTime(day, QTime(14, 30), QTimeZone("Asia/Shanghai")) << QByteArray("Asia/Shanghai")
        << true;
    QTest::newRow("other zone, Berlin's 14:30")
        << QDateTime(day, QTime(14, 30), berlin) << QByteArray("America/New_York") << false;
}

void TestNotificationSchedule::dueOnceItsMinuteHasBegun()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, zone);
    QFETCH(bool, due);

    QTemporaryDir dir;
    NotificationSchedule schedule(dir.filePath(QStringLiteral("n.json")));
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 14, 30)));

    QCOMPARE(schedule.takeDue(now, QTimeZone(zone)).size(), size_t(due ? 1 : 0));
    QCOMPARE(schedule.pending().size(), size_t(due ? 0 : 1));
    QVERIFY(schedule.takeDue(now, QTimeZone(zone)).empty());
}

void TestNotificationSchedule::skippedMinuteFiresWhenTheClockJumpsPastIt()
{
    // 02:30 does not exist in Berlin on 29 March 2026: clocks jump from 02:00 to 03:00.
    const QDateTime at = NotificationSchedule::fireTime({ QDate(2026, 3, 29), 2, 30 }, berlin);
    QCOMPARE(at, QDateTime(QDate(2026, 3, 29), QTime(3, 0), berlin));
}

void TestNotificationSchedule::pendingSurvivesARestartAndFiresOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/n.json"));
    const Request missed = request(QStringLiteral("MISSED"), QDate(2026, 5, 11), 9, 0);
    const Request ahead = request(QStringLiteral("AHEAD"), QDate(2026, 5, 13), 9, 0);
    {
        NotificationSchedule schedule(path);
        QVERIFY(!schedule.add(ahead));
        QVERIFY(!schedule.add(missed));
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());

    const QDateTime start(QDate(2026, 5, 12), QTime(8, 0), berlin);
    {
        NotificationSchedule schedule(path);
        QVERIFY(schedule.pending() == (std::vector<Request> { ahead, missed }));
        const std::vector<Request> due = schedule.takeDue(start, berlin);
        QVERIFY(due == std::vector<Request> { missed });
        QCOMPARE(schedule.nextFireTime(berlin),
            std::optional<QDateTime>(QDateTime(QDate(2026, 5, 13), QTime(9, 0), berlin)));
    }
    NotificationSchedule again(path);
    QCOMPARE(identifiers(again.pending()), QStringList { QStringLiteral("AHEAD") });
    QVERIFY(again.takeDue(start, berlin).empty());
}

void TestNotificationSchedule::addReplacesByIdentifier()
{
    QTemporaryDir dir;
    NotificationSchedule schedule(dir.filePath(QStringLiteral("n.json")));
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0)));
    QVERIFY(!schedule.add(request(QStringLiteral("B"), QDate(2026, 5, 12), 10, 0)));
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 11, 0)));

    QCOMPARE(identifiers(schedule.pending()), (QStringList { "A", "B" }));
    QCOMPARE(schedule.pending().front().trigger.hour, 11);
    schedule.remove({ QStringLiteral("B"), QStringLiteral("not there") });
    QCOMPARE(identifiers(NotificationSchedule(schedule.filePath()).pending()), QStringList { "A" });
}

void TestNotificationSchedule::unreadableFileCountsAsEmpty_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not JSON") << QByteArray("{\"pending\": [");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    QTest::newRow("entry without trigger")
        << QByteArray(R"({"version":1,"pending":[{"identifier":"A","content":{}}]})");
}

void TestNotificationSchedule::unreadableFileCountsAsEmpty()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    NotificationSchedule schedule(path);
    QVERIFY(schedule.pending().empty());
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0)));
    QCOMPARE(NotificationSchedule(path).pending().size(), size_t(1));
}

void TestNotificationSchedule::failedWriteChangesNothing()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    NotificationSchedule schedule(dir.filePath(QStringLiteral("blocker/n.json")));

    const std::optional<QString> error
        = schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0));
    QVERIFY(error);
    QVERIFY(schedule.pending().empty());
}

TOVLI_TEST(TestNotificationSchedule)
#include "tst_NotificationSchedule.moc"
