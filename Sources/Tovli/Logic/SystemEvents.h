#pragma once

#include <QObject>

// Events of the machine that make the today count stale.
class SystemEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // The local calendar day changed (midnight, a zone change, a clock jump).
    void dayChanged();
    // The machine woke from sleep.
    void woke();
    // The system's time zone changed (whether or not the day changed with it).
    void timeZoneChanged();
};
