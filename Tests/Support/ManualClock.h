#pragma once

#include "Clock.h"

// A clock that tests set and advance; it installs itself for its lifetime.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime start)
        : m_time(std::move(start))
    {
        Clock::install(this);
    }
    ~ManualClock() override { Clock::install(nullptr); }

    QDateTime currentDateTime() const override { return m_time; }
    void set(QDateTime time) { m_time = std::move(time); }
    void advanceSeconds(qint64 seconds) { m_time = m_time.addSecs(seconds); }

private:
    QDateTime m_time;
};
