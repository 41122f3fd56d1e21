/*
 * Checks the Chinese labels for days, times and their short combination against fixed moments in
 * one fixed calendar. Each data function builds its moments with at(), and the matching test
 * passes them with that calendar to ScheduleFormat. The current time is an argument throughout, so
 * results do not depend on when the tests run. Two further tests change the default locale and the
 * input's time zone, neither of which may affect the text.
 */
#include "ScheduleFormat.h"
#include "TestRegistry.h"

#include <QLocale>
#include <QTest>

namespace {

// Built on first use and shared by reference afterwards. The named zone makes the expected texts
// independent of the machine's own zone.
const Calendar& berlin()
{
    static const Calendar calendar(QTimeZone("Europe/Berlin"), Qt::Monday, 4);
    return calendar;
}

// Reads hour and minute as Berlin wall time in 2026; rows that need another year call the calendar
// directly.
QDateTime at(int month, int day, int hour, int minute)
{
    return berlin().dateTime(QDate(2026, month, day), QTime(hour, minute));
}

} // namespace

class TestScheduleFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void day_data();
    void day();
    void time_data();
    void time();
    void shortLabel_data();
    void shortLabel();
    void englishSystemLocaleStillGetsChinese();
    void readsTheTimeInTheCalendarsZone();
};

void TestScheduleFormat::day_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");

    const QDateTime midnight = at(3, 5, 0, 0);
    const QDateTime lastMinute = at(3, 5, 23, 59);
    QTest::newRow("today at 00:00, now 00:00") << midnight << midnight << QStringLiteral("今天");
    QTest::newRow("today at 23:59, now 00:00") << midnight << lastMinute << QStringLiteral("今天");
    QTest::newRow("today at 00:00, now 23:59") << lastMinute << midnight << QStringLiteral("今天");
    // One minute apart, yet tomorrow: the calendar day decides, not the time elapsed. The next row
    // is the opposite extreme, 47 hours 59 minutes ahead and still tomorrow.
    QTest::newRow("tomorrow 00:00, now 23:59")
        << lastMinute << at(3, 6, 0, 0) << QStringLiteral("明天");
    QTest::newRow("tomorrow 23:59, now 00:00")
        << midnight << at(3, 6, 23, 59) << QStringLiteral("明天");
    QTest::newRow("day after tomorrow") << midnight << at(3, 7, 0, 0) << QStringLiteral("3月7日");
    // There is no word for yesterday; a past day is written as a date, like the days after
    // tomorrow.
    QTest::newRow("yesterday 23:59, now 00:00")
        << midnight << at(3, 4, 23, 59) << QStringLiteral("3月4日");
    QTest::newRow("two-digit month and day")
        << midnight << at(12, 25, 9, 0) << QStringLiteral("12月25日");
    // Neither the month nor the day number follows on here, so a comparison of those numbers
    // without the year would fail.
    QTest::newRow("tomorrow across a year end")
        << berlin().dateTime(QDate(2026, 12, 31), QTime(23, 59))
        << berlin().dateTime(QDate(2027, 1, 1), QTime(8, 0)) << QStringLiteral("明天");
}

void TestScheduleFormat::day()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, date);
    QFETCH(QString, expected);
    // The date comes before now in the call but after it in the table. Both have the same type, so
    // the compiler would not notice a swap.
    QCOMPARE(ScheduleFormat::day(date, now, berlin()), expected);
}

void TestScheduleFormat::time_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("leading zeros") << at(3, 5, 9, 5) << QStringLiteral("09:05");
    QTest::newRow("midnight") << at(3, 5, 0, 0) << QStringLiteral("00:00");
    QTest::newRow("24-hour") << at(3, 5, 23, 59) << QStringLiteral("23:59");
}

void TestScheduleFormat::time()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, expected);
    QCOMPARE(ScheduleFormat::time(date, berlin()), expected);
}

void TestScheduleFormat::shortLabel_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<std::optional<QDateTime>>("dueDate");
    QTest::addColumn<std::optional<QDateTime>>("reminderAt");
    QTest::addColumn<std::optional<QString>>("expected");

    const QDateTime now = at(3, 5, 0, 0);
    // Stands for a missing date in the rows below. With neither date the expected result is an
    // absent label, which differs from an empty string.
    const std::optional<QDateTime> none;
    QTest::newRow("nothing") << now << none << none << std::optional<QString>();
    // A reminder today drops the day word and shows the time by itself; on other days the day goes
    // in front.
    QTest::newRow("reminder today: time alone")
        << now << none << std::optional(at(3, 5, 9, 5)) << std::optional(QStringLiteral("09:05"));
    QTest::newRow("reminder today at 23:59, now 23:59") << at(3, 5, 23,
        59) << none << std::optional(at(3, 5, 23, 59)) << std::optional(QStringLiteral("23:59"));
    QTest::newRow("reminder tomorrow") << now << none << std::optional(at(3, 6, 9, 5))
                                       << std::optional(QStringLiteral("明天 09:05"));
    QTest::newRow("reminder yesterday") << now << none << std::optional(at(3, 4, 9, 5))
                                        << std::optional(QStringLiteral("3月4日 09:05"));
    // A due date gives the day alone, even though its value carries a time of 00:00.
    QTest::newRow("due today") << now << std::optional(at(3, 5, 0, 0)) << none
                               << std::optional(QStringLiteral("今天"));
    QTest::newRow("due tomorrow") << now << std::optional(at(3, 6, 0, 0)) << none
                                  << std::optional(QStringLiteral("明天"));
    QTest::newRow("due the day after")
        << now << std::optional(at(3, 7, 0, 0)) << none << std::optional(QStringLiteral("3月7日"));
    // The due day, 9 March, leaves no trace in the label; the reminder on 6 March supplies both
    // day and time.
    QTest::newRow("reminder wins over a due day on another day")
        << now << std::optional(at(3, 9, 0, 0)) << std::optional(at(3, 6, 18, 30))
        << std::optional(QStringLiteral("明天 18:30"));
}

void TestScheduleFormat::shortLabel()
{
    QFETCH(QDateTime, now);
    QFETCH(std::optional<QDateTime>, dueDate);
    QFETCH(std::optional<QDateTime>, reminderAt);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(ScheduleFormat::shortLabel(dueDate, reminderAt, now, berlin()), expected);
}

void TestScheduleFormat::englishSystemLocaleStillGetsChinese()
{
    // A default-constructed QLocale is a copy of the current default, kept so it can be put back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime now = at(3, 5, 0, 0);
    const QString day = ScheduleFormat::day(at(3, 7, 15, 0), now, berlin());
    const QString time = ScheduleFormat::time(at(3, 7, 15, 0), berlin());
    const auto label = ScheduleFormat::shortLabel(std::nullopt, at(3, 6, 15, 0), now, berlin());
    // Restored before the comparisons because a failing QCOMPARE returns from the function at once
    // and would leave the English locale set for later tests.
    QLocale::setDefault(saved);
    QCOMPARE(day, QStringLiteral("3月7日"));
    QCOMPARE(time, QStringLiteral("15:00")); // not "3:00 PM"
    QCOMPARE(label, std::optional(QStringLiteral("明天 15:00")));
}

void TestScheduleFormat::readsTheTimeInTheCalendarsZone()
{
    // 23:30 UTC is already the next day, 00:30, in Berlin.
    const QDateTime utc(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC);
    // Berlin is one hour ahead of UTC in early March.
    QCOMPARE(ScheduleFormat::time(utc, berlin()), QStringLiteral("00:30"));
    // Both moments fall on 5 March in UTC; tomorrow comes out only if the date is first converted
    // to the calendar's zone.
    QCOMPARE(ScheduleFormat::day(utc, at(3, 5, 12, 0), berlin()), QStringLiteral("明天"));
}

TOVLI_TEST(TestScheduleFormat)
#include "tst_ScheduleFormat.moc"
