#pragma once

#include <QObject>

// Whether the machine runs in its power-saving mode, and a signal when that changes.
class PowerState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isLowPowerMode() const = 0;

Q_SIGNALS:
    void lowPowerModeChanged();
};
