/*
 * Drives a MetaIconHover through enter, leave and closedElsewhere, and reads shownIndex before and
 * after the delay, where -1 means nothing is shown.
 */
#include "MetaIconHover.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

// Real timers: the waits leave 150 ms or more on either side of the 350 ms delay.
class TestMetaIconHover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAfterTheDelay();
    void leavingAt200msShowsNothingAndReentryWaitsAgain();
    void movingToAnotherIconRestartsTheDelay();
    void closedElsewhereStaysClosedUntilReentry();
};

void TestMetaIconHover::opensAfterTheDelay()
{
    MetaIconHover hover;
    QSignalSpy shown(&hover, &MetaIconHover::shownChanged);
    hover.enter(1);
    QVERIFY(hover.waiting());
    QTest::qWait(200);
    QCOMPARE(hover.shownIndex(), -1);
    QTRY_COMPARE_WITH_TIMEOUT(hover.shownIndex(), 1, 1000);
    QCOMPARE(shown.count(), 1);
    hover.leave();
    QCOMPARE(hover.shownIndex(), -1);
    // Closing signals as well, so one opening and one closing make two.
    QCOMPARE(shown.count(), 2);
}

void TestMetaIconHover::leavingAt200msShowsNothingAndReentryWaitsAgain()
{
    MetaIconHover hover;
    QSignalSpy shown(&hover, &MetaIconHover::shownChanged);
    hover.enter(0);
    QTest::qWait(200);
    hover.leave();
    QTest::qWait(400);
    // By now 600 ms have passed since enter, so a timer that leave had not stopped would have
    // fired. The signal count would also reveal a brief opening that shownIndex no longer shows.
    QCOMPARE(shown.count(), 0);

    hover.enter(0);
    QTest::qWait(200);
    QCOMPARE(hover.shownIndex(), -1); // the full delay again, not what was left of it
    QTRY_COMPARE_WITH_TIMEOUT(hover.shownIndex(), 0, 1000);
}

void TestMetaIconHover::movingToAnotherIconRestartsTheDelay()
{
    MetaIconHover hover;
    hover.enter(0);
    QTRY_COMPARE_WITH_TIMEOUT(hover.shownIndex(), 0, 1000);
    hover.enter(2);
    // Entering another icon closes the open one at once, with no leave between them.
    QCOMPARE(hover.shownIndex(), -1);
    QTest::qWait(200);
    QCOMPARE(hover.shownIndex(), -1);
    QTRY_COMPARE_WITH_TIMEOUT(hover.shownIndex(), 2, 1000);
}

void TestMetaIconHover::closedElsewhereStaysClosedUntilReentry()
{
    MetaIconHover hover;
    hover.enter(0);
    QTRY_COMPARE_WITH_TIMEOUT(hover.shownIndex(), 0, 1000);
    hover.closedElsewhere();
    QCOMPARE(hover.shownIndex(), -1);
    hover.enter(0); // still over the same icon: nothing new
    QTest::qWait(500);
    QCOMPARE(hover.shownIndex(), -1);
    hover.leave();
    // After leave, the same index counts as a new entry and starts the delay again.
    hover.enter(0);
    QTRY_COMPARE_WITH_TIMEOUT(hover.shownIndex(), 0, 1000);
}

TOVLI_TEST(TestMetaIconHover)
#include "tst_MetaIconHover.moc"
