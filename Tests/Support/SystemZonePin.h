#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets the machine's zone (TZ) for the pin's life. The panel, the rows and every other
// "user's calendar" read it; a test pins it to the zone its board runs in, so both sides of
// a day boundary agree whatever zone the machine has.
class SystemZonePin
{
public:
    explicit SystemZonePin(const QByteArray& zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
    }
    ~SystemZonePin()
    {
        if (m_wasSet)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
    }
    SystemZonePin(const SystemZonePin&) = delete;
    SystemZonePin& operator=(const SystemZonePin&) = delete;

private:
    bool m_wasSet;
    QByteArray m_previous;
};
