/*
 * Checks calendar arithmetic in named time zones: ISO week numbers, the start of a day, adding
 * days, and turning a local date and time into an instant. The cases gather around clock changes,
 * where local times are missing or occur twice. Zones are given explicitly and results are mostly
 * compared in UTC, so the machine's own zone does not matter.
 */
#include "Calendar.h"
#include "TestRegistry.h"

#include <QTest>

class TestCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isoWeeksMatchQt();
    void startOfDayIsLocalMidnight_data();
    void startOfDayIsLocalMidnight();
    void addingDaysKeepsWallClock();
    void dateTimeMovesGapTimesForward_data();
    void dateTimeMovesGapTimesForward();
};

void TestCalendar::isoWeeksMatchQt()
{
    const Calendar iso = Calendar::iso8601(QTimeZone("Europe/Berlin"));
    for (QDate day(2015, 12, 20); day < QDate(2032, 1, 10); day = day.addDays(1)) {
        // The year of an ISO week can differ from the year of the date: 1 January 2027 is a Friday
        // and belongs to week 53 of 2026. The range crosses many year ends to cover such days.
        int qtYear = 0;
        const int qtWeek = day.weekNumber(&qtYear);
        const auto week = iso.weekOfYear(day);
        QCOMPARE(week.weekOfYear, qtWeek);
        QCOMPARE(week.yearForWeekOfYear, qtYear);
    }
}

void TestCalendar::startOfDayIsLocalMidnight_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QDateTime>("expectedStartUtc");

    QTest::newRow("berlin winter")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 1, 5), QTime(0, 30), Qt::UTC)
        << QDateTime(QDate(2026, 1, 4), QTime(23, 0), Qt::UTC);
    // 12:00 UTC is 14:00 local at +02:00, but that day's midnight still had +01:00. Going back 14
    // hours would give 22:00 UTC, an hour too early.
    QTest::newRow("berlin spring forward day")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 29), QTime(12, 0), Qt::UTC)
        << QDateTime(QDate(2026, 3, 28), QTime(23, 0), Qt::UTC);
    // This day has 25 hours: 22:30 UTC is 23:30 local, already 24.5 hours after the day began.
    QTest::newRow("berlin fall back day")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 10, 25), QTime(22, 30), Qt::UTC)
        << QDateTime(QDate(2026, 10, 24), QTime(22, 0), Qt::UTC);
    // Midnight did not exist in Sao Paulo on 2018-11-04: the day began at 01:00 local (-02:00).
    QTest::newRow("sao paulo missing midnight")
        << QByteArray("America/Sao_Paulo") << QDateTime(QDate(2018, 11, 4), QTime(15, 0), Qt::UTC)
        << QDateTime(QDate(2018, 11, 4), QTime(3, 0), Qt::UTC);
}

void TestCalendar::startOfDayIsLocalMidnight()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, time);
    QFETCH(QDateTime, expectedStartUtc);
    const Calendar calendar = Calendar::iso8601(QTimeZone(zone));
    QCOMPARE(calendar.startOfDay(time).toUTC(), expectedStartUtc);
}

// 09:00 on the 28th is 08:00 UTC at +01:00, and 09:00 on the 29th is 07:00 UTC at +02:00. Adding a
// fixed 24 hours would land on 10:00 local.
void TestCalendar::addingDaysKeepsWallClock()
{
    const Calendar calendar = Calendar::iso8601(QTimeZone("Europe/Berlin"));
    const QDateTime eve = calendar.dateTime(QDate(2026, 3, 28), QTime(9, 0));
    const QDateTime next = calendar.addingDays(eve, 1);
    QCOMPARE(calendar.local(next).time(), QTime(9, 0));
    QCOMPARE(eve.secsTo(next), 23 * 3600); // the night lost an hour
}

void TestCalendar::dateTimeMovesGapTimesForward_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expectedUtc");

    QTest::newRow("ordinary time")
        << "Europe/Berlin" << QDate(2026, 3, 28) << QTime(2, 30) << "2026-03-28T01:30:00Z";
    // Clocks jump from 02:00 to 03:00, so 02:30 does not exist. It is read with the offset before
    // the jump, +01:00, which gives 01:30 UTC, or 03:30 on the new clock.
    QTest::newRow("inside the spring gap")
        << "Europe/Berlin" << QDate(2026, 3, 29) << QTime(2, 30) << "2026-03-29T01:30:00Z";
    QTest::newRow("first minute of the gap")
        << "Europe/Berlin" << QDate(2026, 3, 29) << QTime(2, 0) << "2026-03-29T01:00:00Z";
    // 03:00 at +02:00 is the same instant as the missing 02:00 at +01:00 in the row before.
    QTest::newRow("just after the gap")
        << "Europe/Berlin" << QDate(2026, 3, 29) << QTime(3, 0) << "2026-03-29T01:00:00Z";
    QTest::newRow("repeated autumn hour keeps a valid time")
        << "Europe/Berlin" << QDate(2026, 10, 25) << QTime(2, 30) << "";
    // At the old offset of -03:00, 00:30 is 03:30 UTC, which the new clock shows as 01:30.
    QTest::newRow("midnight gap") << "America/Sao_Paulo" << QDate(2018, 11, 4) << QTime(0, 30)
                                  << "2018-11-04T03:30:00Z";
    // Samoa went from UTC-10 to UTC+14 and left out 30 December. 09:00 at the old offset is 19:00
    // UTC, which is 09:00 on the 31st.
    QTest::newRow("a day the zone skipped")
        << "Pacific/Apia" << QDate(2011, 12, 30) << QTime(9, 0) << "2011-12-30T19:00:00Z";
    // Seconds and milliseconds move with the rest of the time.
    QTest::newRow("gap time with milliseconds")
        << "Europe/Berlin" << QDate(2026, 3, 29) << QTime(2, 30, 45, 123)
        << "2026-03-29T01:30:45.123Z";
    QTest::newRow("last millisecond of the gap")
        << "Europe/Berlin" << QDate(2026, 3, 29) << QTime(2, 59, 59, 999)
        << "2026-03-29T01:59:59.999Z";
    QTest::newRow("skipped day with milliseconds")
        << "Pacific/Apia" << QDate(2011, 12, 30) << QTime(9, 0, 0, 1) << "2011-12-30T19:00:00.001Z";
    QTest::newRow("ordinary time with milliseconds")
        << "Europe/Berlin" << QDate(2026, 3, 28) << QTime(2, 30, 45, 123)
        << "2026-03-28T01:30:45.123Z";
}

void TestCalendar::dateTimeMovesGapTimesForward()
{
    QFETCH(QString, zone);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    QFETCH(QString, expectedUtc);
    const Calendar calendar = Calendar::iso8601(QTimeZone(zone.toUtf8()));
    const QDateTime result = calendar.dateTime(day, time);
    QVERIFY(result.isValid());
    // Without an expected instant, only the wall clock is compared. That suits a repeated hour:
    // 02:30 on 25 October happens at 00:30 and again at 01:30 UTC, and either is accepted.
    // Otherwise the expected text is parsed and written out again, so that 01:30:00Z gains the
    // .000 that the result prints.
    if (expectedUtc.isEmpty())
        QCOMPARE(calendar.local(result).time(), time);
    else
        QCOMPARE(result.toUTC().toString(Qt::ISODateWithMs),
            QDateTime::fromString(expectedUtc, Qt::ISODateWithMs).toString(Qt::ISODateWithMs));
}

TOVLI_TEST(TestCalendar)
#include "tst_Calendar.moc"
