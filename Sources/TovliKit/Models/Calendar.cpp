#include "Calendar.h"

#include <QLocale>

#include <algorithm>

Calendar::Calendar(QTimeZone timeZone, Qt::DayOfWeek firstWeekday, int minimumDaysInFirstWeek)
    : m_timeZone(std::move(timeZone))
    , m_firstWeekday(firstWeekday)
    , m_minimumDaysInFirstWeek(std::clamp(minimumDaysInFirstWeek, 1, 7))
{ }

Calendar Calendar::iso8601(const QTimeZone& timeZone)
{
    return Calendar(timeZone, Qt::Monday, 4);
}

Calendar Calendar::current()
{
    const Qt::DayOfWeek first = QLocale::system().firstDayOfWeek();
    // Qt does not expose the locale's first-week rule; Monday-first locales follow ISO 8601,
    // the others count the week of 1 January as week 1.
    return Calendar(SystemTimeZone::current(), first, first == Qt::Monday ? 4 : 1);
}

QDateTime Calendar::local(const QDateTime& time) const
{
    return time.toTimeZone(m_timeZone);
}

QDate Calendar::date(const QDateTime& time) const
{
    return local(time).date();
}

QDateTime Calendar::startOfDay(QDate day) const
{
    return day.startOfDay(m_timeZone);
}

QDateTime Calendar::startOfDay(const QDateTime& time) const
{
    return startOfDay(date(time));
}

bool Calendar::isSameDay(const QDateTime& a, const QDateTime& b) const
{
    return date(a) == date(b);
}

QDateTime Calendar::addingDays(const QDateTime& time, int days) const
{
    const QDateTime here = local(time);
    return dateTime(here.date().addDays(days), here.time());
}

QDateTime Calendar::dateTime(QDate day, QTime time) const
{
    const QDateTime exact(day, time, m_timeZone);
    if (exact.isValid() || !day.isValid() || !time.isValid())
        return exact;
    // The wall time falls into a skipped stretch (a daylight-saving gap, or a day the zone
    // dropped): read it with the offset in force before the jump, which lands the same distance
    // past the jump, as a clock that was not moved would show it.
    // In milliseconds, so that a time with them keeps them.
    const qint64 wall = QDateTime(day, time, QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 before = m_timeZone.offsetFromUtc(
        QDateTime::fromMSecsSinceEpoch(wall - 2 * 86'400'000LL, QTimeZone::utc()));
    return QDateTime::fromMSecsSinceEpoch(wall - before * 1000, QTimeZone::utc())
        .toTimeZone(m_timeZone);
}

QDate Calendar::startOfWeek(QDate day) const
{
    const int offset = (day.dayOfWeek() - int(m_firstWeekday) + 7) % 7;
    return day.addDays(-offset);
}

QDate Calendar::firstDayOfWeekOne(int year) const
{
    const QDate january1(year, 1, 1);
    const QDate start = startOfWeek(january1);
    const qint64 daysInYear = 7 - start.daysTo(january1);
    return daysInYear >= m_minimumDaysInFirstWeek ? start : start.addDays(7);
}

Calendar::WeekOfYear Calendar::weekOfYear(QDate day) const
{
    if (!day.isValid())
        return {};
    const QDate start = startOfWeek(day);
    const QDate end = start.addDays(6);
    int year = start.year();
    if (end.year() != start.year() && end.day() >= m_minimumDaysInFirstWeek)
        year = end.year();
    const QDate weekOne = firstDayOfWeekOne(year);
    return { year, weekOne.daysTo(start) / 7 + 1 };
}

Calendar::WeekOfYear Calendar::weekOfYear(const QDateTime& time) const
{
    return weekOfYear(date(time));
}

bool Calendar::operator==(const Calendar& other) const
{
    return m_timeZone == other.m_timeZone && m_firstWeekday == other.m_firstWeekday
        && m_minimumDaysInFirstWeek == other.m_minimumDaysInFirstWeek;
}
