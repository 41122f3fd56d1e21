/*
 * Holds a flag that tests flip; set() signals even when the value stays the same.
 */
#pragma once

#include "PowerState.h"

// A power state the test switches.
class FakePowerState final : public PowerState
{
    Q_OBJECT

public:
    bool isLowPowerMode() const override { return m_lowPower; }
    void set(bool lowPower)
    {
        m_lowPower = lowPower;
        Q_EMIT lowPowerModeChanged();
    }

private:
    bool m_lowPower = false;
};
