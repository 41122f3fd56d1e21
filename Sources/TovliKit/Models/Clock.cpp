/*
 * Serves the current time through a process-wide, unowned clock pointer, which a clock clears on
 * destruction if it is still installed.
 */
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
    return QDateTime::currentDateTime();
}

QDateTime Clock::now()
{
    return installedClock ? installedClock->currentDateTime() : QDateTime::currentDateTime();
}

void Clock::install(const Clock* clock)
{
    installedClock = clock;
}
