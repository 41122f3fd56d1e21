#include "Clock.h"

namespace {
const Clock* installedClock = nullptr;
}

Clock::~Clock()
{
    if (installedClock == this)
        installedClock = nullptr;
}

QDateTime Clock::currentDateTime() const
{
    return QDateTime::currentDateTimeUtc();
}

QDateTime Clock::now()
{
    // In UTC: a local-time value keeps its wall-clock reading when the zone changes and so
    // moves in time, and a snooze or stamp taken from it would move with it.
    return (installedClock ? installedClock->currentDateTime() : QDateTime::currentDateTimeUtc())
        .toUTC();
}

void Clock::install(const Clock* clock)
{
    installedClock = clock;
}
