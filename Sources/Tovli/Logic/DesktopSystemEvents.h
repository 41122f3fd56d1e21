#pragma once

#include "SystemEvents.h"

#include <memory>

class DayChangeWatcher;
class SystemTimeEvents;

// The day change from a midnight watcher, waking from logind. A wake or a zone change also
// makes the watcher look at the day, since its timer stood still or aimed at the old zone.
class DesktopSystemEvents final : public SystemEvents
{
    Q_OBJECT

public:
    // Either may be absent (tests, or a machine without a system bus).
    DesktopSystemEvents(std::unique_ptr<DayChangeWatcher> dayChange,
        std::unique_ptr<SystemTimeEvents> timeEvents, QObject* parent = nullptr);
    ~DesktopSystemEvents() override;

    // The real ones: Clock::now() and the system zone, and the system bus.
    static std::unique_ptr<DesktopSystemEvents> create(QObject* parent = nullptr);

private:
    std::unique_ptr<DayChangeWatcher> m_dayChange;
    std::unique_ptr<SystemTimeEvents> m_timeEvents;
};
