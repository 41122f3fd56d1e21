#pragma once

#include <QDateTime>

// The one place that reads the wall clock. Rules take `now` from their caller; the few
// places that need "the current time" ask Clock::now(), which tests replace.
class Clock
{
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock();

    // The time this clock reads; the base class reads the system clock.
    virtual QDateTime currentDateTime() const;

    // The current time through the installed clock, as a UTC instant.
    static QDateTime now();

    // Installs a clock for the whole process (not owned); nullptr returns to the system clock.
    static void install(const Clock* clock);
};
