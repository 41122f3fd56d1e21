/*
 * Runs WallClockTimer against the real system clock, with a QSignalSpy counting timeouts while the
 * event loop turns, to check when it fires and that a later start or stop replaces the earlier
 * time.
 */
#include "TestRegistry.h"
#include "WallClockTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TestWallClockTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firesAtTheWallClockTime();
    void aTimeAlreadyPastFiresFromTheEventLoop();
    void restartAndStopReplaceTheEarlierTime();
};

void TestWallClockTimer::firesAtTheWallClockTime()
{
    WallClockTimer timer;
    QSignalSpy fired(&timer, &WallClockTimer::timeout);
    const QDateTime at = QDateTime::currentDateTimeUtc().addMSecs(400);
    timer.start(at);
    QVERIFY(fired.wait(3000));
    // Guards against firing early, which the wait alone would accept.
    QVERIFY(QDateTime::currentDateTimeUtc() >= at);
    QCOMPARE(fired.size(), 1);
    QVERIFY(!timer.isActive());
}

void TestWallClockTimer::aTimeAlreadyPastFiresFromTheEventLoop()
{
    WallClockTimer timer;
    QSignalSpy fired(&timer, &WallClockTimer::timeout);
    timer.start(QDateTime::currentDateTimeUtc().addDays(-1));
    // start must not emit by itself, even for a past time.
    QCOMPARE(fired.size(), 0);
    QVERIFY(fired.wait(1000));
}

void TestWallClockTimer::restartAndStopReplaceTheEarlierTime()
{
    WallClockTimer timer;
    QSignalSpy fired(&timer, &WallClockTimer::timeout);
    timer.start(QDateTime::currentDateTimeUtc().addMSecs(200));
    timer.start(QDateTime::currentDateTimeUtc().addSecs(3600));
    // 500 ms outlasts the first time of 200 ms, so a surviving earlier start would show.
    QTest::qWait(500);
    QCOMPARE(fired.size(), 0);

    timer.start(QDateTime::currentDateTimeUtc().addMSecs(200));
    timer.stop();
    QTest::qWait(500);
    QCOMPARE(fired.size(), 0);
}

TOVLI_TEST(TestWallClockTimer)
#include "tst_WallClockTimer.moc"
