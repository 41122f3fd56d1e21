#pragma once

#include "CloudError.h"
#include "CloudSyncEvent.h"
#include "TovliContainer.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CloudSyncEvents;
class ModelContext;
class PowerState;

// The store's cloud sync as the user sees it: off (with an optional reason), failed (with a
// short Chinese text), idle or syncing; when the last sync ended; and whether the machine
// saves power, which holds syncs back. After each import it tells the shell that tasks changed
// and re-syncs every reminder, so tasks from another device reach the board, the count and
// the reminder schedule. Main thread only.
class CloudSyncMonitor : public QObject
{
    Q_OBJECT

public:
    class State
    {
    public:
        enum class Kind { off, error, idle, syncing };

        static State off(std::optional<QString> reason = std::nullopt)
        {
            return { Kind::off, std::move(reason) };
        }
        static State error(QString text) { return { Kind::error, std::move(text) }; }
        static State idle() { return { Kind::idle, std::nullopt }; }
        static State syncing() { return { Kind::syncing, std::nullopt }; }

        Kind kind() const { return m_kind; }
        // The reason of off (when given) or the error text; none for the others.
        const std::optional<QString>& text() const { return m_text; }

        bool operator==(const State&) const = default;

    private:
        State(Kind kind, std::optional<QString> text)
            : m_kind(kind)
            , m_text(std::move(text))
        { }

        Kind m_kind;
        std::optional<QString> m_text;
    };

    // Re-syncs every reminder over the container.
    using ReminderResync = std::function<void(ModelContext& container)>;

    static inline const QString unavailableReason
        = QStringLiteral("iCloud 不可用，数据仅保存在本机");

    // Starts from how the store was opened; only an active sync listens to `events` and
    // `power` (not owned; power may be absent: no low-power mode). The container is not kept
    // alive by the monitor.
    CloudSyncMonitor(ModelContext* container, const TovliContainer::SyncAvailability& availability,
        CloudSyncEvents& events, PowerState* power, ReminderResync resyncReminders,
        QObject* parent = nullptr);

    const State& state() const { return m_state; }
    const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }
    bool lowPowerMode() const { return m_lowPowerMode; }
    // Whether the monitor follows events at all (only when sync is active).
    bool isSubscribed() const { return m_subscribed; }

    // The short text the user sees for a failed sync.
    static QString shortDescription(const CloudError& error);

Q_SIGNALS:
    // After any of state, lastSyncedAt and lowPowerMode changed.
    void changed();

private:
    void handle(const CloudSyncEvent& event);
    void setState(State state);
    void setLowPowerMode(bool lowPower);

    State m_state = State::off();
    std::optional<QDateTime> m_lastSyncedAt;
    bool m_lowPowerMode = false;
    bool m_subscribed = false;
    QPointer<ModelContext> m_container;
    QPointer<PowerState> m_power;
    ReminderResync m_resyncReminders;
};
