/*
 * Turns the reply's date texts into days and moments and reconciles them into one schedule. Each
 * text is first trimmed and checked for absence, then matched against strict patterns, and the
 * numbers found must form a real date and time. Texts with an offset become UTC moments, while
 * texts without one are read as wall time through the calendar. resolveSchedule combines the day
 * and moment parsers and lets the reminder decide when the two disagree.
 */
#include "AIDate.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

std::optional<QString> normalised(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || trimmed.toLower() == QLatin1String("null"))
        return std::nullopt;
    return trimmed;
}

// User-perceived characters: an emoji or a letter with its combining marks counts once.
QStringList graphemes(const QString& text, qsizetype limit = -1)
{
    // A negative limit takes the whole text. Otherwise the walk stops after that many characters,
    // so a long text is not split to its end.
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (limit < 0 || result.size() < limit) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

int number(const QRegularExpressionMatch& match, int group)
{
    // The patterns admit only short runs of ASCII digits here, so the conversion cannot overflow
    // or meet a sign.
    return match.capturedView(group).toInt();
}

std::optional<QDate> day(const QRegularExpressionMatch& match)
{
    // The pattern checks only the shape; 2026-02-30 matches it and is turned away here.
    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// ASCII digits only: \d would take other scripts' digits too.
const QString datePattern = QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})");

std::optional<QDateTime> internetDateTime(const QString& text)
{
    // \z is the very end of the text, whereas $ would also match before a final line break.
    static const QRegularExpression pattern(QStringLiteral("\\A") + datePattern
        + QStringLiteral("T([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]+)?"
                         "(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))\\z"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Groups: 1-3 day, 4-6 time, 7 fraction, 8 "Z", 9 sign, 10-11 offset hours and minutes.
    const std::optional<QDate> date = day(match);
    const QTime time(number(match, 4), number(match, 5), number(match, 6));
    // With "Z" there is no sign group, so the offset stays zero.
    const int offsetHours = match.hasCaptured(9) ? number(match, 10) : 0;
    const int offsetMinutes = match.hasCaptured(9) ? number(match, 11) : 0;
    if (!date || !time.isValid() || offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    int milliseconds = 0;
    // The capture includes the dot, which mid(1) removes. Padding with zeros makes ".5" into
    // "500", thus 500 ms, and ".1239" into 123 ms.
    if (match.hasCaptured(7)) {
        // Digits past the millisecond are dropped, not rounded into the next second.
        milliseconds = QString(match.captured(7).mid(1) + QStringLiteral("00")).left(3).toInt();
    }
    const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
    const int offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    // The written clock is first taken as UTC and then moved back by the offset. For
    // 2026-03-01T07:30:00+08:00 the offset is 28800 seconds, which gives 23:30 UTC on 28 February.
    const QDateTime utc(*date, time, QTimeZone::utc());
    return utc.addMSecs(milliseconds).addSecs(-offsetSeconds);
}

std::optional<QDateTime> localDateTime(const QString& text, const Calendar& calendar)
{
    static const QRegularExpression pattern(QStringLiteral("\\A") + datePattern
        + QStringLiteral("[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?\\z"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<QDate> date = day(match);
    const QTime time(
        number(match, 4), number(match, 5), match.hasCaptured(6) ? number(match, 6) : 0);
    if (!date || !time.isValid())
        return std::nullopt;
    // The calendar turns the wall time into a moment in its own zone; an invalid result counts as
    // no value.
    const QDateTime result = calendar.dateTime(*date, time);
    return result.isValid() ? std::optional(result) : std::nullopt;
}

// The start of a day, or none for a day the zone skipped (Samoa went from 29 to 31 December
// 2011): such a day is not a day the task can be due on.
std::optional<QDateTime> existingStartOfDay(QDate date, const Calendar& calendar)
{
    const QDateTime start = calendar.startOfDay(date);
    return start.isValid() ? std::optional(start) : std::nullopt;
}

} // namespace

namespace AIDate {

std::optional<QDateTime> parseDay(const std::optional<QString>& text, const Calendar& calendar)
{
    const std::optional<QString> value = normalised(text);
    if (!value)
        return std::nullopt;
    static const QRegularExpression dayOnly(
        QStringLiteral("\\A") + datePattern + QStringLiteral("\\z"));
    // Cutting to ten characters lets "2026-03-01T09:00" match as a day. A combining mark on the
    // last digit stays attached to it, so such a text does not match.
    const QRegularExpressionMatch match = dayOnly.match(graphemes(*value, 10).join(QString()));
    if (match.hasMatch()) {
        // The written day counts: a day the zone skipped is no day, whatever follows it.
        if (const std::optional<QDate> date = day(match))
            return existingStartOfDay(*date, calendar);
    }
    if (const std::optional<QDateTime> moment = parseDateTime(value, calendar))
        return existingStartOfDay(calendar.date(*moment), calendar);
    return std::nullopt;
}

std::optional<QDateTime> parseDateTime(const std::optional<QString>& text, const Calendar& calendar)
{
    const std::optional<QString> value = normalised(text);
    if (!value)
        return std::nullopt;
    // The form with an offset is tried first. The local form has no place for "Z" or an offset, so
    // a text cannot match both.
    if (std::optional<QDateTime> moment = internetDateTime(*value))
        return moment;
    return localDateTime(*value, calendar);
}

bool hasClockTime(const std::optional<QString>& text)
{
    const std::optional<QString> value = normalised(text);
    if (!value)
        return false;
    // A check of shape only: "2026-03-01 soon" passes, and parseDateTime then finds no moment in
    // it. Counting stops at 11, which is enough to decide.
    return graphemes(*value, 11).size() >= 11
        && (value->contains(QLatin1Char('T')) || value->contains(QLatin1Char(' ')));
}

Schedule resolveSchedule(const std::optional<QString>& dueDate,
    const std::optional<QString>& reminder, const Calendar& calendar)
{
    Schedule schedule { parseDay(dueDate, calendar), parseDateTime(reminder, calendar) };
    // An unreadable reminder is treated like an absent one, so a clock time in the due date can
    // still supply it.
    if (!schedule.reminderAt && hasClockTime(dueDate))
        schedule.reminderAt = parseDateTime(dueDate, calendar);
    // With a calendar at +08:00, a due date of "2026-03-01T23:00:00Z" first gives 1 March, but its
    // moment is 07:00 on 2 March, so the day becomes 2 March. A reminder without a due date leaves
    // the day empty.
    if (schedule.dueDate && schedule.reminderAt
        && !calendar.isSameDay(*schedule.dueDate, *schedule.reminderAt))
        schedule.dueDate = calendar.startOfDay(*schedule.reminderAt);
    return schedule;
}

} // namespace AIDate
