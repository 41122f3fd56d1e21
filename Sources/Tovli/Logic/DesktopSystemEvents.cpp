/*
 * Merges two event sources into the one SystemEvents interface, purely by signal connections made
 * in the constructor. Resume and zone signals go both outward and into the day watcher, which may
 * then report a day change of its own.
 */
#include "DesktopSystemEvents.h"

#include "DayChangeWatcher.h"
#include "SystemTimeEvents.h"

DesktopSystemEvents::DesktopSystemEvents(std::unique_ptr<DayChangeWatcher> dayChange,
    std::unique_ptr<SystemTimeEvents> timeEvents, QObject* parent)
    : SystemEvents(parent)
    , m_dayChange(std::move(dayChange))
    , m_timeEvents(std::move(timeEvents))
{
    // Without a watcher, dayChanged is not forwarded from anywhere.
    if (m_dayChange)
        connect(m_dayChange.get(), &DayChangeWatcher::dayChanged, this, &SystemEvents::dayChanged);
    if (m_timeEvents) {
        connect(m_timeEvents.get(), &SystemTimeEvents::resumed, this, &SystemEvents::woke);
        connect(m_timeEvents.get(), &SystemTimeEvents::timeZoneChanged, this,
            &SystemEvents::timeZoneChanged);
        // This cross-wiring needs both sources.
        if (m_dayChange) {
            connect(m_timeEvents.get(), &SystemTimeEvents::resumed, m_dayChange.get(),
                &DayChangeWatcher::resumed);
            connect(m_timeEvents.get(), &SystemTimeEvents::timeZoneChanged, m_dayChange.get(),
                &DayChangeWatcher::clockChanged);
        }
    }
}

// Defined here, where both owned types are complete; the header only forward-declares them, and
// unique_ptr cannot delete an incomplete type.
DesktopSystemEvents::~DesktopSystemEvents() = default;

std::unique_ptr<DesktopSystemEvents> DesktopSystemEvents::create(QObject* parent)
{
    return std::make_unique<DesktopSystemEvents>(
        std::make_unique<DayChangeWatcher>(), std::make_unique<SystemTimeEvents>(), parent);
}
