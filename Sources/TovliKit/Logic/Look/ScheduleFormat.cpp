/*
 * Builds the day and time labels by converting moments to the calendar's local date and time
 * before comparing or formatting them. shortLabel picks which parts to show and leaves the wording
 * to day and time.
 */
#include "ScheduleFormat.h"

#include <QLocale>

namespace {

const QLocale& chineseLocale()
{
    // A fixed locale, so the system's language cannot alter the output.
    static const QLocale locale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    return locale;
}

const QString& dayPattern()
{
    static const QString pattern = QStringLiteral("M月d日");
    return pattern;
}

const QString& timePattern()
{
    static const QString pattern = QStringLiteral("HH:mm");
    return pattern;
}

} // namespace

QString ScheduleFormat::day(const QDateTime& date, const QDateTime& now, const Calendar& calendar)
{
    const QDate target = calendar.date(date);
    const QDate today = calendar.date(now);
    if (target == today)
        return QStringLiteral("今天");
    // Compares calendar dates, not 24-hour spans, so 23:59 and 00:01 two minutes later count as
    // today and tomorrow.
    if (target == today.addDays(1))
        return QStringLiteral("明天");
    // Past days land here too, and the year is not shown.
    return chineseLocale().toString(target, dayPattern());
}

QString ScheduleFormat::time(const QDateTime& date, const Calendar& calendar)
{
    return chineseLocale().toString(calendar.local(date).time(), timePattern());
}

std::optional<QString> ScheduleFormat::shortLabel(const std::optional<QDateTime>& dueDate,
    const std::optional<QDateTime>& reminderAt, const QDateTime& now, const Calendar& calendar)
{
    if (reminderAt) {
        if (calendar.isSameDay(*reminderAt, now))
            return time(*reminderAt, calendar);
        // A reminder at 09:05 the next day gives "明天 09:05".
        return day(*reminderAt, now, calendar) + u' ' + time(*reminderAt, calendar);
    }
    if (dueDate)
        return day(*dueDate, now, calendar);
    return std::nullopt;
}
