#include "ScheduleRules.h"

#include <QTime>

namespace ScheduleRules {

QDateTime tomorrow(const QDateTime& now, const Calendar& calendar)
{
    const QDate next = calendar.date(now).addDays(1);
    if (!next.isValid())
        return calendar.startOfDay(now);
    return calendar.startOfDay(next);
}

QDateTime defaultTime(const QDateTime& now, const Calendar& calendar)
{
    const QDateTime local = calendar.local(now);
    QDate day = local.date();
    int hour = local.time().hour();
    int minute = local.time().minute();
    if (minute < 30) {
        minute = 30;
    } else {
        hour += 1;
        minute = 0;
    }
    if (hour == 24) {
        hour = 0;
        day = day.addDays(1);
    }
    const QDateTime result = calendar.dateTime(day, QTime(hour, minute));
    return result.isValid() ? result : now;
}

std::optional<QDateTime> reminder(const std::optional<QDateTime>& day,
    const std::optional<QDateTime>& time, const QDateTime& now, const Calendar& calendar)
{
    if (!time)
        return std::nullopt;
    const QDate base = calendar.date(day ? *day : calendar.startOfDay(now));
    const QTime clock = calendar.local(*time).time();
    const QDateTime result = calendar.dateTime(base, QTime(clock.hour(), clock.minute()));
    if (!result.isValid())
        return std::nullopt;
    return result;
}

std::optional<QDateTime> dayForPickedTime(const std::optional<QDateTime>& day,
    const QDateTime& time, const QDateTime& now, const Calendar& calendar)
{
    // Only today's clock times can lie past midnight: from 23:30 on the suggested slots belong
    // to tomorrow. Any other chosen day, one already gone included, is the user's to keep; a
    // reminder on a past day simply shows as past.
    const QDate today = calendar.date(now);
    if (day && calendar.date(*day) != today)
        return day;
    if (calendar.date(time) > today)
        return calendar.startOfDay(calendar.date(time));
    return day;
}

} // namespace ScheduleRules
