/*
 * Works out the bounds of a calendar day once, so that later questions about a time can be
 * answered by comparing milliseconds; where the bounds cannot settle it, the calendar converts the
 * time instead.
 */
#include "BucketDay.h"

BucketDay::BucketDay(const QDateTime& now, const Calendar& calendar)
    : m_calendar(calendar)
    , m_day(calendar.date(now))
{
    const Calendar::WeekOfYear week = calendar.weekOfYear(m_day);
    m_week = { week.yearForWeekOfYear, week.weekOfYear };
    m_start = calendar.startOfDay(m_day);
    if (m_start.isValid())
        m_startMs = m_start.toMSecsSinceEpoch();
    // A next day the zone skips has no start: its calendar answers instead.
    const QDateTime end = calendar.startOfDay(m_day.addDays(1));
    if (!m_start.isValid() || !end.isValid())
        return;
    m_endMs = end.toMSecsSinceEpoch();
    const QTimeZone zone = calendar.timeZone();
    if (zone.hasTransitions()) {
        // A transition exactly at the end does not matter, as the end belongs to the next day; an
        // invalid one means none follows.
        const QTimeZone::OffsetData next = zone.nextTransition(m_start);
        m_boundsDecide = !next.atUtc.isValid() || next.atUtc >= end;
    } else {
        m_boundsDecide = true;
    }
}

bool BucketDay::contains(const QDateTime& time) const
{
    if (m_boundsDecide && time.isValid()) {
        const qint64 at = time.toMSecsSinceEpoch();
        // Half-open: the first instant of the next day is outside.
        return at >= m_startMs && at < m_endMs;
    }
    return m_calendar.date(time) == m_day;
}

bool BucketDay::isBeforeStart(const QDateTime& time) const
{
    if (m_start.isValid() && time.isValid())
        return time.toMSecsSinceEpoch() < m_startMs;
    return time < m_start;
}
