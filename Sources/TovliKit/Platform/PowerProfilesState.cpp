/*
 * Follows the active power profile over D-Bus and reduces it to one flag, low power or not. The
 * value arrives by two asynchronous ways, the reply to ask() and the PropertiesChanged signal, and
 * both end in setProfile(), which alone changes the flag here and announces it.
 */
#include "PowerProfilesState.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString activeProfile = QStringLiteral("ActiveProfile");

} // namespace

PowerProfilesState::PowerProfilesState(QDBusConnection systemBus, QObject* parent)
    : PowerState(parent)
    , m_bus(std::move(systemBus))
{
    // Without a bus nothing is subscribed or asked, and the flag keeps its initial value.
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first ask(), so a change made while the reply is under way is not
    // missed.
    m_bus.connect(serviceName, objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"),
        this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_watcher.setConnection(m_bus);
    m_watcher.addWatchedService(serviceName);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    // A service that appears or changes owner later is asked afresh; one that leaves has its
    // profile cleared.
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { ask(); });
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
        [this] { setProfile(QString()); });
    ask();
}

void PowerProfilesState::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        serviceName, objectPath, propertiesInterface, QStringLiteral("Get"));
    get.setArguments({ interfaceName, activeProfile });
    // No activation: a machine without the daemon simply has no low-power mode.
    get.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            // Deferred, because the watcher is still emitting its own signal.
            call->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *call;
            if (reply.isError())
                return;
            setProfile(reply.value().variant().toString());
        });
}

void PowerProfilesState::onPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    // The signal carries the name of the interface it concerns, and other interfaces can share the
    // object.
    if (interface != interfaceName)
        return;
    if (changed.contains(activeProfile))
        setProfile(changed.value(activeProfile).toString());
    else if (invalidated.contains(activeProfile))
        ask();
}

void PowerProfilesState::setProfile(const QString& profile)
{
    const bool lowPower = profile == lowPowerProfile;
    // A switch between two profiles that are both not low power emits nothing.
    if (lowPower == m_lowPower)
        return;
    m_lowPower = lowPower;
    Q_EMIT lowPowerModeChanged();
}
