/*
 * Checks how AIDate turns date text into a moment, a day, or a schedule of due day and reminder.
 * All tests but the last are tables: the _data slot lists texts with their expected results, and
 * the slot of the same name runs once per row. An invalid QDate or QDateTime in a row stands for
 * no result. Rows in zones with a clock change or a skipped date cover wall times and days that do
 * not exist there.
 */
#include "AIDate.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// Eight hours ahead of UTC on the 2025 dates used below, so a local 15:30 is expected as 07:30Z.
const QTimeZone shanghai("Asia/Shanghai");

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

// The tables hold plain QDateTime values, so an absent result is turned into an invalid one, which
// equals the invalid value in the row.
QDateTime orInvalid(const std::optional<QDateTime>& value)
{
    return value ? value->toUTC() : QDateTime();
}

// A table cell cannot be absent, so a flag says it; when the flag is set, the text is ignored.
std::optional<QString> optionalText(const QString& text, bool absent)
{
    return absent ? std::nullopt : std::optional(text);
}

} // namespace

class TestAIDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseDateTime_data();
    void parseDateTime();
    void parseDay_data();
    void parseDay();
    void hasClockTime_data();
    void hasClockTime();
    void resolveSchedule_data();
    void resolveSchedule();
    void skippedDayIsNeverAnInvalidDate();
};

void TestAIDate::parseDateTime_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QString sh = QStringLiteral("Asia/Shanghai");
    const QDateTime none;
    QTest::newRow("offset") << sh << "2025-06-18T15:30:00+08:00" << utc("2025-06-18T07:30:00Z");
    // An offset in the text wins over the calendar's zone: 15:30 at -05:30 is 21:00Z, with
    // Shanghai playing no part.
    QTest::newRow("negative offset")
        << sh << "2025-06-18T15:30:00-05:30" << utc("2025-06-18T21:00:00Z");
    QTest::newRow("fraction and Z")
        << sh << "2025-06-18T07:30:00.250Z" << utc("2025-06-18T07:30:00.250Z");
    // Cut, not rounded: .1239 becomes .123, where rounding would give .124.
    QTest::newRow("long fraction is cut to milliseconds")
        << sh << "2025-06-18T15:30:00.1239+08:00" << utc("2025-06-18T07:30:00.123Z");
    QTest::newRow("local with T") << sh << "2025-06-18T15:30" << utc("2025-06-18T07:30:00Z");
    QTest::newRow("local with T and seconds")
        << sh << "2025-06-18T15:30:45" << utc("2025-06-18T07:30:45Z");
    QTest::newRow("local with a blank") << sh << "2025-06-18 15:30" << utc("2025-06-18T07:30:00Z");
    QTest::newRow("local with a blank and seconds")
        << sh << "2025-06-18 15:30:45" << utc("2025-06-18T07:30:45Z");
    QTest::newRow("blanks around") << sh << "  2025-06-18T15:30\n" << utc("2025-06-18T07:30:00Z");
    // A day without a clock time is no moment, so it gives no result rather than midnight.
    QTest::newRow("bare day") << sh << "2025-06-18" << none;
    QTest::newRow("null in capitals") << sh << " NULL " << none;
    QTest::newRow("empty") << sh << "" << none;
    QTest::newRow("lower-case t") << sh << "2025-06-18t15:30" << none;
    QTest::newRow("two blanks") << sh << "2025-06-18  15:30" << none;
    // An offset needs its colon, and in the next row Z needs the seconds; neither text falls back
    // to being read as local time.
    QTest::newRow("offset without colon") << sh << "2025-06-18T15:30:00+0800" << none;
    QTest::newRow("Z without seconds") << sh << "2025-06-18T15:30Z" << none;
    QTest::newRow("one-digit month") << sh << "2025-6-18T15:30" << none;
    QTest::newRow("hour 25") << sh << "2025-06-18T25:00" << none;
    QTest::newRow("30 February") << sh << "2025-02-30T10:00" << none;
    QTest::newRow("text after the time") << sh << "2025-06-18T15:30 pm" << none;
    // These are digits to Unicode, but only the ASCII ones are accepted.
    QTest::newRow("full-width digits") << sh << "２０２５-06-18T15:30" << none;
    // Berlin skips 02:00-03:00 on 30 March 2025: the wall time moves forward by the gap.
    QTest::newRow("daylight-saving gap") << "Europe/Berlin"
                                         << "2025-03-30T02:30" << utc("2025-03-30T01:30:00Z");
    // 03:30 exists and is at +02:00, so it names the same moment, 01:30Z, as the skipped 02:30 in
    // the row above.
    QTest::newRow("after the gap") << "Europe/Berlin"
                                   << "2025-03-30 03:30" << utc("2025-03-30T01:30:00Z");
}

void TestAIDate::parseDateTime()
{
    QFETCH(QString, zone);
    QFETCH(QString, text);
    const Calendar calendar = Calendar::iso8601(QTimeZone(zone.toLatin1()));
    QTEST(orInvalid(AIDate::parseDateTime(text, calendar)), "expected");
}

void TestAIDate::parseDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("absentText");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QByteArray>("zone"); // empty: Shanghai
    QTest::newRow("day") << "2025-06-18" << false << QDate(2025, 6, 18) << QByteArray();
    // Only the first ten characters decide the day; a time or words after them change nothing.
    QTest::newRow("first ten characters")
        << "2025-06-18T15:30" << false << QDate(2025, 6, 18) << QByteArray();
    QTest::newRow("words after the day")
        << "2025-06-18 afternoon" << false << QDate(2025, 6, 18) << QByteArray();
    // The written day counts, even where the moment is the next morning in Shanghai.
    QTest::newRow("moment in UTC")
        << "2025-06-18T23:30:00Z" << false << QDate(2025, 6, 18) << QByteArray();
    QTest::newRow("slashes") << "2025/06/18" << false << QDate() << QByteArray();
    QTest::newRow("null in capitals") << "  NULL " << false << QDate() << QByteArray();
    QTest::newRow("absent") << "" << true << QDate() << QByteArray();
    // The month must have two digits, so that the day fills exactly ten characters.
    QTest::newRow("one-digit month") << "2025-6-18" << false << QDate() << QByteArray();
    // The tenth character carries an accent: it is one character, so the day does not parse.
    QTest::newRow("combining mark on the tenth character")
        << QStringLiteral("2025-06-18\u0301") << false << QDate() << QByteArray();
    // Samoa skipped 30 December 2011: no day at all, whatever the text adds to it.
    QTest::newRow("skipped day") << "2011-12-30" << false << QDate() << QByteArray("Pacific/Apia");
    QTest::newRow("skipped day with a clock time")
        << "2011-12-30T10:00" << false << QDate() << QByteArray("Pacific/Apia");
    QTest::newRow("skipped day as a UTC moment")
        << "2011-12-30T10:00:00Z" << false << QDate() << QByteArray("Pacific/Apia");
    QTest::newRow("day before the skipped day")
        << "2011-12-29" << false << QDate(2011, 12, 29) << QByteArray("Pacific/Apia");
    QTest::newRow("day after the skipped day")
        << "2011-12-31" << false << QDate(2011, 12, 31) << QByteArray("Pacific/Apia");
    // A day that begins inside a gap (no local midnight) still exists: its first instant.
    QTest::newRow("day whose midnight is skipped")
        << "2018-11-04" << false << QDate(2018, 11, 4) << QByteArray("America/Sao_Paulo");
}

void TestAIDate::parseDay()
{
    QFETCH(QString, text);
    QFETCH(bool, absentText);
    QFETCH(QDate, expected);
    QFETCH(QByteArray, zone);
    const QTimeZone timeZone = zone.isEmpty() ? shanghai : QTimeZone(zone);
    const Calendar calendar = Calendar::iso8601(timeZone);
    const std::optional<QDateTime> day = AIDate::parseDay(optionalText(text, absentText), calendar);
    // The result must be an empty optional here; one that holds an invalid date-time would fail.
    if (!expected.isValid()) {
        QVERIFY(!day);
        return;
    }
    QVERIFY(day);
    QVERIFY(day->isValid());
    // The day is expected as its first instant in the zone, which is not always 00:00: in São
    // Paulo, 4 November 2018 starts at 01:00.
    QCOMPARE(*day, expected.startOfDay(timeZone));
}

// The text need not be a readable time: it has to be longer than ten characters and hold an
// upper-case T or a blank. "2025-06-18t09:30" is long enough but has neither.
void TestAIDate::hasClockTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("absentText");
    QTest::addColumn<bool>("expected");
    QTest::newRow("bare day") << "2025-06-18" << false << false;
    QTest::newRow("day and T") << "2025-06-18T09:30" << false << true;
    QTest::newRow("day, blank, time") << "2025-06-18 9:30" << false << true;
    QTest::newRow("lower-case t") << "2025-06-18t09:30" << false << false;
    QTest::newRow("absent") << "" << true << false;
    QTest::newRow("null") << "null" << false << false;
    // Nine characters although seventeen UTF-16 units.
    QTest::newRow("emoji count once") << QStringLiteral("😀😀😀😀 😀😀😀😀") << false << false;
    // Six characters, a blank and four more make eleven, just past the length of a bare day, so
    // this counts although it holds no digits.
    QTest::newRow("eleven with a blank")
        << QStringLiteral("明天下午三点 开会吧好") << false << true;
}

void TestAIDate::hasClockTime()
{
    QFETCH(QString, text);
    QFETCH(bool, absentText);
    QTEST(AIDate::hasClockTime(optionalText(text, absentText)), "expected");
}

// An empty cell stands for an absent field; the test turns it into an empty optional before the
// call.
void TestAIDate::resolveSchedule_data()
{
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QString>("reminder");
    QTest::addColumn<QDate>("expectedDay");
    QTest::addColumn<QDateTime>("expectedReminder");
    QTest::newRow("same day") << "2025-06-18"
                              << "2025-06-18T15:30" << QDate(2025, 6, 18)
                              << utc("2025-06-18T07:30:00Z");
    // A reminder alone does not create a due day, although its own day is known.
    QTest::newRow("reminder only keeps no day")
        << ""
        << "2025-06-18T15:30" << QDate() << utc("2025-06-18T07:30:00Z");
    // A time in the day field serves twice: 18 June becomes the due day and 09:30 in Shanghai,
    // 01:30Z, the reminder.
    QTest::newRow("clock time in the day field")
        << "2025-06-18T09:30"
        << "" << QDate(2025, 6, 18) << utc("2025-06-18T01:30:00Z");
    // 23:30Z is 07:30 on 19 June in Shanghai, and the due day follows the reminder's local day,
    // not the written 18 June.
    QTest::newRow("UTC reminder on the next local day")
        << "2025-06-18"
        << "2025-06-18T23:30:00Z" << QDate(2025, 6, 19) << utc("2025-06-18T23:30:00Z");
    // Where the two fields disagree, the reminder's day replaces the written one: 20 June gives
    // way to 18 June.
    QTest::newRow("day and reminder apart")
        << "2025-06-20"
        << "2025-06-18T15:30" << QDate(2025, 6, 18) << utc("2025-06-18T07:30:00Z");
    QTest::newRow("day only") << "2025-06-18"
                              << "null" << QDate(2025, 6, 18) << QDateTime();
}

void TestAIDate::resolveSchedule()
{
    QFETCH(QString, dueDate);
    QFETCH(QString, reminder);
    QFETCH(QDate, expectedDay);
    const Calendar calendar = Calendar::iso8601(shanghai);
    const AIDate::Schedule schedule
        = AIDate::resolveSchedule(optionalText(dueDate, dueDate.isEmpty()),
            optionalText(reminder, reminder.isEmpty()), calendar);
    // Presence is compared first, because the condition below would pass over a missing due day
    // without failing.
    QCOMPARE(schedule.dueDate.has_value(), expectedDay.isValid());
    if (schedule.dueDate)
        QCOMPARE(*schedule.dueDate, expectedDay.startOfDay(shanghai));
    QTEST(orInvalid(schedule.reminderAt), "expectedReminder");
}

// What the suggestion shows and hands on from a reply that names the day Samoa skipped.
void TestAIDate::skippedDayIsNeverAnInvalidDate()
{
    const QTimeZone apia("Pacific/Apia");
    const Calendar calendar = Calendar::iso8601(apia);
    const std::optional<QString> skipped = QStringLiteral("2011-12-30");
    const std::optional<QString> skippedAtTen = QStringLiteral("2011-12-30T10:00");

    // A bare skipped day has no clock time to fall back on, so neither field gets a value.
    AIDate::Schedule schedule = AIDate::resolveSchedule(skipped, std::nullopt, calendar);
    QVERIFY(!schedule.dueDate);
    QVERIFY(!schedule.reminderAt);

    // The clock time still names a moment (the gap moves it on by the day skipped); the due day
    // stays absent rather than invalid.
    for (const auto& [dueDate, reminder] :
        { std::pair(skipped, skippedAtTen), std::pair(skippedAtTen, std::optional<QString>()) }) {
        // The time stands in the reminder field in the first pair and in the day field in the
        // second; both must come out the same.
        schedule = AIDate::resolveSchedule(dueDate, reminder, calendar);
        QVERIFY(!schedule.dueDate);
        QVERIFY(schedule.reminderAt);
        // Samoa's clocks went from the end of 29 December straight to 31 December, so 10:00 on the
        // 30th is expected as 10:00 on the 31st.
        QCOMPARE(*schedule.reminderAt, QDateTime(QDate(2011, 12, 31), QTime(10, 0), apia));
    }
}

TOVLI_TEST(TestAIDate)
#include "tst_AIDate.moc"
