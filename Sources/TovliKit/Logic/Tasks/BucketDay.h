#pragma once

#include "Calendar.h"
#include "WeekKey.h"

#include <QDate>
#include <QDateTime>

// `now` as the bucket rule reads it, worked out once for a pass over many tasks: where its
// calendar day begins and ends, and its week. Asking whether a time falls on the day is then
// a comparison of instants, not a conversion into the zone per task.
class BucketDay
{
public:
    BucketDay(const QDateTime& now, const Calendar& calendar);

    // Whether `time` falls on now's calendar day.
    bool contains(const QDateTime& time) const;
    // Whether `time` lies before the first instant of now's day.
    bool isBeforeStart(const QDateTime& time) const;
    WeekKey week() const { return m_week; }

private:
    Calendar m_calendar;
    QDate m_day;
    QDateTime m_start;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    // The day's bounds alone decide `contains` only when no zone transition falls inside the
    // day: only then does every instant between them read as this day.
    bool m_boundsDecide = false;
    WeekKey m_week;
};
