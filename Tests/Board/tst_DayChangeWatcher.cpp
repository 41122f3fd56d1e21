/*
 * Checks when the watcher reports a new day and which midnight it aims at. A test sets the time
 * and zone, builds the watcher, moves one of them and then lets the timer run or calls resumed()
 * or clockChanged(). The watcher must emit dayChanged once if the local date differs from the one
 * it last knew, and aim at the midnight after the new date.
 */
#include "DayChangeWatcher.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

// The watcher reads an injected clock and zone; its timer is real, so the cases put the
// clock a few milliseconds before midnight.
class TestDayChangeWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aimsAtNextLocalMidnight_data();
    void aimsAtNextLocalMidnight();
    void firesAtMidnightAndArmsAgain();
    void earlyTimerReportsNothing();
    void resumeReportsOnlyAChangedDay();
    void zoneChangeMovesTheDay();

private:
    // The lambdas in make() read these members through this, so assigning to them changes what an
    // existing watcher sees. The values also carry over from one test function to the next.
    QDateTime m_now;
    QTimeZone m_zone { "Europe/Berlin" };
    std::unique_ptr<DayChangeWatcher> make()
    {
        return std::make_unique<DayChangeWatcher>(
            [this] { return m_now; }, [this] { return m_zone; });
    }
};

void TestDayChangeWatcher::aimsAtNextLocalMidnight_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");
    const QTimeZone berlin("Europe/Berlin");
    QTest::newRow("evening") << QDateTime(QDate(2026, 3, 11), QTime(22, 0), berlin)
                             << QDateTime(QDate(2026, 3, 12), QTime(0, 0), berlin);
    QTest::newRow("just after midnight") << QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1), berlin)
                                         << QDateTime(QDate(2026, 3, 12), QTime(0, 0), berlin);
    // The clocks in Berlin change at 02:00 on 29 March 2026, after the midnight aimed at, so that
    // midnight is still half an hour away.
    QTest::newRow("before the spring change") << QDateTime(QDate(2026, 3, 28), QTime(23, 30),
        berlin) << QDateTime(QDate(2026, 3, 29), QTime(0, 0), berlin);
    // 22:30 UTC is 00:30 on 2 July in Berlin, so the next local midnight begins 3 July. Taking the
    // date from the UTC value would give 2 July.
    QTest::newRow("given in UTC") << QDateTime(QDate(2026, 7, 1), QTime(22, 30), Qt::UTC)
                                  << QDateTime(QDate(2026, 7, 3), QTime(0, 0), berlin);
}

void TestDayChangeWatcher::aimsAtNextLocalMidnight()
{
    QFETCH(QDateTime, now);
    m_now = now;
    m_zone = QTimeZone("Europe/Berlin");
    const auto watcher = make();
    QTEST(watcher->nextMidnight(), "expected");
    QVERIFY(watcher->isArmed());
}

void TestDayChangeWatcher::firesAtMidnightAndArmsAgain()
{
    m_now = QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59, 950), m_zone);
    const auto watcher = make();
    QSignalSpy spy(watcher.get(), &DayChangeWatcher::dayChanged);
    // No event loop runs between make() and wait(), so the clock has passed midnight before the
    // timer, armed for about 50 ms, can fire.
    m_now = QDateTime(QDate(2026, 3, 12), QTime(0, 0, 0, 5), m_zone);
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(watcher->currentDay(), QDate(2026, 3, 12));
    QCOMPARE(watcher->nextMidnight(), QDateTime(QDate(2026, 3, 13), QTime(0, 0), m_zone));
    QVERIFY(watcher->isArmed());
}

void TestDayChangeWatcher::earlyTimerReportsNothing()
{
    // With 20 ms left to midnight, the timer has time to fire during the 100 ms wait.
    m_now = QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59, 980), m_zone);
    const auto watcher = make();
    QSignalSpy spy(watcher.get(), &DayChangeWatcher::dayChanged);
    // The clock stands still, so every firing finds the same day.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
    QVERIFY(watcher->isArmed());
}

void TestDayChangeWatcher::resumeReportsOnlyAChangedDay()
{
    m_now = QDateTime(QDate(2026, 3, 11), QTime(21, 0), m_zone);
    const auto watcher = make();
    QSignalSpy spy(watcher.get(), &DayChangeWatcher::dayChanged);
    // 21:00 becomes 22:00 on the same date, so resuming must stay silent.
    m_now = m_now.addSecs(3600);
    watcher->resumed();
    QCOMPARE(spy.count(), 0);
    // Asleep over midnight: the timer never fired, the wake-up reports the new day once.
    m_now = QDateTime(QDate(2026, 3, 13), QTime(8, 0), m_zone);
    watcher->resumed();
    // Two midnights have passed since the 11th, yet one signal is expected, and this second call
    // finds the day already known.
    watcher->resumed();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(watcher->nextMidnight(), QDateTime(QDate(2026, 3, 14), QTime(0, 0), m_zone));
}

void TestDayChangeWatcher::zoneChangeMovesTheDay()
{
    // 23:30 in Berlin is already the next day in Tokyo.
    m_now = QDateTime(QDate(2026, 3, 11), QTime(23, 30), m_zone);
    const auto watcher = make();
    QSignalSpy spy(watcher.get(), &DayChangeWatcher::dayChanged);
    // The instant stays the same: 23:30 in Berlin is 22:30 UTC, which is 07:30 on 12 March in
    // Tokyo. The member keeps this zone afterwards, so a test added below has to set its own.
    m_zone = QTimeZone("Asia/Tokyo");
    watcher->clockChanged();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(watcher->currentDay(), QDate(2026, 3, 12));
    QCOMPARE(watcher->nextMidnight(), QDateTime(QDate(2026, 3, 13), QTime(0, 0), m_zone));
}

TOVLI_TEST(TestDayChangeWatcher)
#include "tst_DayChangeWatcher.moc"
