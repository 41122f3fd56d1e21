/*
 * Turns the stream of sync events into one displayable state and passes on the news of an import.
 * The constructor picks the starting state and subscribes only when sync is active; from then on
 * each event goes through handle, and the change signal is emitted only when a value really
 * differs. A successful import also posts a notification and then runs the reminder callback.
 */
#include "CloudSyncMonitor.h"

#include "CloudSyncEvents.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "PowerState.h"

CloudSyncMonitor::CloudSyncMonitor(ModelContext* container,
    const TovliContainer::SyncAvailability& availability, CloudSyncEvents& events,
    PowerState* power, ReminderResync resyncReminders, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_power(power)
    , m_resyncReminders(std::move(resyncReminders))
{
    // Read before the switch, so it is set even when sync is off; in that case it is not updated
    // later.
    m_lowPowerMode = power && power->isLowPowerMode();
    switch (availability.kind()) {
    case TovliContainer::SyncAvailability::Kind::active:
        m_state = State::idle();
        break;
    case TovliContainer::SyncAvailability::Kind::localOnly:
        m_state = State::off();
        return;
    case TovliContainer::SyncAvailability::Kind::unavailable:
        // The failure's own text is for the log, not for the settings window.
        m_state = State::off(unavailableReason);
        return;
    }

    m_subscribed = true;
    connect(&events, &CloudSyncEvents::eventChanged, this, &CloudSyncMonitor::handle);
    if (power) {
        // m_power empties itself if the power object is destroyed, which then reads as no
        // low-power mode.
        connect(power, &PowerState::lowPowerModeChanged, this,
            [this] { setLowPowerMode(m_power && m_power->isLowPowerMode()); });
    }
}

QString CloudSyncMonitor::shortDescription(const CloudError& error)
{
    switch (error.kind) {
    case CloudError::Kind::quotaExceeded:
        return QStringLiteral("iCloud 储存空间已满");
    case CloudError::Kind::notAuthenticated:
    case CloudError::Kind::accountTemporarilyUnavailable:
        return QStringLiteral("未登录 iCloud — 在系统设置登录后会自动恢复同步");
    case CloudError::Kind::networkUnavailable:
    case CloudError::Kind::networkFailure:
        return QStringLiteral("网络不可用，恢复后会自动重试");
    case CloudError::Kind::service:
    case CloudError::Kind::store:
        return QStringLiteral("同步暂时失败，稍后会自动重试");
    case CloudError::Kind::other:
        break;
    }
    return error.description;
}

void CloudSyncMonitor::handle(const CloudSyncEvent& event)
{
    if (!event.endDate) {
        setState(State::syncing());
        return;
    }
    if (event.error) {
        setState(State::error(shortDescription(*event.error)));
        return;
    }
    setState(State::idle());
    // The state is already announced here, so a sync that ends well can emit twice: first idle
    // with the old time, then the new time. A failure returns earlier and keeps the old time.
    if (m_lastSyncedAt != event.endDate) {
        m_lastSyncedAt = event.endDate;
        Q_EMIT changed();
    }
    if (event.type != CloudSyncEvent::Type::import)
        return;
    NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
    if (m_container && m_resyncReminders)
        m_resyncReminders(*m_container);
}

void CloudSyncMonitor::setState(State state)
{
    // The text counts too: a second error with a different text is a change, the same one is not.
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT changed();
}

void CloudSyncMonitor::setLowPowerMode(bool lowPower)
{
    if (lowPower == m_lowPowerMode)
        return;
    m_lowPowerMode = lowPower;
    Q_EMIT changed();
}
