#pragma once

#include "PowerState.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

// The power profile from power-profiles-daemon on the system bus: "power-saver" is the
// low-power mode. Without the daemon the mode is off. The first answer is asked for without
// waiting, so the mode reads off until it comes.
class PowerProfilesState final : public PowerState
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("net.hadess.PowerProfiles");
    static inline const QString objectPath = QStringLiteral("/net/hadess/PowerProfiles");
    static inline const QString interfaceName = QStringLiteral("net.hadess.PowerProfiles");
    static inline const QString lowPowerProfile = QStringLiteral("power-saver");

    explicit PowerProfilesState(
        QDBusConnection systemBus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    bool isLowPowerMode() const override { return m_lowPower; }

private Q_SLOTS:
    void onPropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void ask();
    void setProfile(const QString& profile);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    bool m_lowPower = false;
};
