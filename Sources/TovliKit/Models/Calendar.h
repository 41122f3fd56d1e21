#pragma once

#include "SystemTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

// A calendar value: the time zone that days begin in and the week convention. Gregorian
// days always; the week rule is the first weekday plus the minimum number of days of a
// year's first week (ISO 8601: Monday and 4).
class Calendar
{
public:
    Calendar(QTimeZone timeZone, Qt::DayOfWeek firstWeekday, int minimumDaysInFirstWeek);

    // ISO 8601 weeks in the given zone (the system zone by default).
    static Calendar iso8601(const QTimeZone& timeZone = SystemTimeZone::current());
    // The user's calendar: the system time zone (never an invalid one, see SystemTimeZone)
    // and the system locale's first weekday.
    static Calendar current();

    QTimeZone timeZone() const { return m_timeZone; }
    Qt::DayOfWeek firstWeekday() const { return m_firstWeekday; }
    int minimumDaysInFirstWeek() const { return m_minimumDaysInFirstWeek; }

    // The time expressed in this calendar's zone.
    QDateTime local(const QDateTime& time) const;
    // The calendar day a time falls on, in this calendar's zone.
    QDate date(const QDateTime& time) const;
    // Local midnight of a day (or the first instant of it when midnight does not exist).
    QDateTime startOfDay(QDate day) const;
    QDateTime startOfDay(const QDateTime& time) const;
    bool isSameDay(const QDateTime& a, const QDateTime& b) const;
    // The same wall-clock time `days` calendar days later (or earlier); not 24 h steps.
    QDateTime addingDays(const QDateTime& time, int days) const;
    // A wall-clock time on a day in this calendar's zone. A time the zone skips (inside a
    // daylight-saving gap) moves forward by the gap: 02:30 on a spring-forward night is 03:30.
    // Every place that joins a day and a clock time goes through here.
    QDateTime dateTime(QDate day, QTime time) const;

    struct WeekOfYear {
        qint64 yearForWeekOfYear = 0;
        qint64 weekOfYear = 0;
        bool operator==(const WeekOfYear&) const = default;
    };
    WeekOfYear weekOfYear(const QDateTime& time) const;
    WeekOfYear weekOfYear(QDate day) const;
    // First day of the week that holds `day`.
    QDate startOfWeek(QDate day) const;

    bool operator==(const Calendar& other) const;

private:
    QDate firstDayOfWeekOne(int year) const;

    QTimeZone m_timeZone;
    Qt::DayOfWeek m_firstWeekday;
    int m_minimumDaysInFirstWeek;
};
