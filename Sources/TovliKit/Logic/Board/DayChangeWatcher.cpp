#include "DayChangeWatcher.h"

#include "Calendar.h"
#include "Clock.h"
#include "SystemTimeZone.h"

#include <algorithm>

DayChangeWatcher::DayChangeWatcher(QObject* parent)
    : DayChangeWatcher(
        [] { return Clock::now(); }, [] { return SystemTimeZone::current(); }, parent)
{ }

DayChangeWatcher::DayChangeWatcher(NowSource now, ZoneSource zone, QObject* parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_zone(std::move(zone))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DayChangeWatcher::check);
    m_day = Calendar::iso8601(m_zone()).date(m_now());
    arm();
}

void DayChangeWatcher::resumed()
{
    check();
}

void DayChangeWatcher::clockChanged()
{
    check();
}

void DayChangeWatcher::check()
{
    const QDate today = Calendar::iso8601(m_zone()).date(m_now());
    const bool changed = today != m_day;
    m_day = today;
    // Armed again before anyone hears of the change, so a handler that reads the watcher
    // sees the next midnight.
    arm();
    if (changed)
        Q_EMIT dayChanged();
}

void DayChangeWatcher::arm()
{
    const Calendar calendar = Calendar::iso8601(m_zone());
    m_nextMidnight = calendar.startOfDay(m_day.addDays(1));
    // A timer that fires a little early finds the same day and simply waits for the rest.
    const qint64 wait = std::clamp<qint64>(m_now().msecsTo(m_nextMidnight), 1, 25 * 3600 * 1000);
    m_timer.start(std::chrono::milliseconds(wait));
}
