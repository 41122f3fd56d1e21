/*
 * Checks the day and reminder arithmetic of ScheduleRules against a Berlin calendar and fixed
 * moments in March 2026. The data rows pass an optional day and a picked slot through
 * dayForPickedTime, with the current time held at 23:40 on 10 March. The last test carries a clock
 * time onto the day the clocks go forward.
 */
#include "ScheduleRules.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// The zone has to be one with daylight saving: the gap test depends on the clocks in Berlin
// changing on 29 March 2026.
const Calendar berlin(QTimeZone("Europe/Berlin"), Qt::Monday, 4);

QDateTime at(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), berlin.timeZone());
}

QDateTime dayOf(int month, int day)
{
    return berlin.startOfDay(QDate(2026, month, day));
}

} // namespace

class TestScheduleRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickedTimeCarriesItsDay_data();
    void pickedTimeCarriesItsDay();
    void reminderInsideTheSpringGapIsKept();
};

using OptionalDay = std::optional<QDateTime>;

// With 10 March as today, a slot on the 11th moves an empty day or today to the 11th. Past days
// and later days stay as they are, and a slot on the 10th leaves an empty day empty.
void TestScheduleRules::pickedTimeCarriesItsDay_data()
{
    QTest::addColumn<OptionalDay>("day");
    QTest::addColumn<QDateTime>("slot");
    QTest::addColumn<OptionalDay>("expected");
    QTest::newRow("no day, slot today keeps no day") << OptionalDay() << at(3, 10, 23, 45)
                                                     << OptionalDay();
    QTest::newRow("no day, next-day midnight moves to tomorrow")
        << OptionalDay() << at(3, 11, 0, 0) << OptionalDay(dayOf(3, 11));
    QTest::newRow("today chosen, next-day midnight moves to tomorrow")
        << OptionalDay(dayOf(3, 10)) << at(3, 11, 0, 0) << OptionalDay(dayOf(3, 11));
    QTest::newRow("a later day chosen keeps it")
        << OptionalDay(dayOf(3, 20)) << at(3, 11, 0, 0) << OptionalDay(dayOf(3, 20));
    QTest::newRow("an earlier slot never moves the day back")
        << OptionalDay(dayOf(3, 20)) << at(3, 10, 9, 0) << OptionalDay(dayOf(3, 20));
    // An overdue task keeps its day: the reminder on it is past, and the editors say so.
    QTest::newRow("a past day keeps it for a slot today")
        << OptionalDay(dayOf(3, 5)) << at(3, 10, 23, 45) << OptionalDay(dayOf(3, 5));
    QTest::newRow("a past day keeps it for the next-day midnight")
        << OptionalDay(dayOf(3, 5)) << at(3, 11, 0, 0) << OptionalDay(dayOf(3, 5));
    QTest::newRow("yesterday keeps it for the next-day midnight")
        << OptionalDay(dayOf(3, 9)) << at(3, 11, 0, 0) << OptionalDay(dayOf(3, 9));
}

void TestScheduleRules::pickedTimeCarriesItsDay()
{
    QFETCH(OptionalDay, day);
    QFETCH(QDateTime, slot);
    QFETCH(OptionalDay, expected);
    QCOMPARE(ScheduleRules::dayForPickedTime(day, slot, at(3, 10, 23, 40), berlin), expected);
}

void TestScheduleRules::reminderInsideTheSpringGapIsKept()
{
    // On 29 March the clock jumps from 02:00 to 03:00, so the 02:30 taken from the 28th does not
    // exist there. The reminder is expected one hour on, at 03:30, not dropped.
    const auto reminder = ScheduleRules::reminder(
        dayOf(3, 29), at(3, 28, 2, 30), at(3, 28, 12, 0), berlin);
    QVERIFY(reminder.has_value());
    QCOMPARE(berlin.local(*reminder).time(), QTime(3, 30));
}

TOVLI_TEST(TestScheduleRules)

#include "tst_ScheduleRules.moc"
