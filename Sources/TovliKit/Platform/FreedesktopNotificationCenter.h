#pragma once

#include "NotificationSchedule.h"
#include "SystemTimeEvents.h"
#include "UserNotificationCenter.h"
#include "WallClockTimer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QTimer>

#include <memory>

// The desktop notification layer on Linux: our own schedule of pending requests that fires
// each at its minute, shown through org.freedesktop.Notifications on the session bus.
// Permission means that a notification server answers. Responses are taken only from the
// current owner of the service name and only for notifications this object showed.
class FreedesktopNotificationCenter final : public UserNotificationCenter
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    // The desktop entry the program installs, named after its identifier.
    static inline const QString desktopEntry = QStringLiteral(TOVLI_BUNDLE_ID);
    // The icon installed beside it, by name: servers such as dunst do not read the entry's.
    static inline const QString iconName = QStringLiteral(TOVLI_BUNDLE_ID);

    // `storePath`: the file of pending requests (empty: defaultStorePath()). Register the
    // categories in the same event-loop turn: requests already due fire on the next one,
    // unless delivery is held by then (an owner that re-syncs them first holds it).
    explicit FreedesktopNotificationCenter(
        QDBusConnection sessionBus = QDBusConnection::sessionBus(), QString storePath = {},
        QObject* parent = nullptr);
    ~FreedesktopNotificationCenter() override;

    // "notifications.json" in the application's data folder.
    static QString defaultStorePath();

    void setCategories(const std::vector<Category>& categories) override;
    void getAuthorizationStatus(StatusHandler done) override;
    void requestAuthorization(AuthorizationHandler done) override;
    void add(const Request& request, AddHandler done) override;
    void removePendingRequests(const QStringList& identifiers) override;
    void getPendingRequests(PendingHandler done) override;
    // One write of the pending file for the whole batch.
    void updatePendingRequests(
        const QStringList& removed, const std::vector<Request>& requests, AddHandler done) override;
    void holdDelivery() override;
    void releaseDelivery() override;

    const NotificationSchedule& schedule() const { return m_schedule; }

    // Fires what is due and sets the wake-up for the next request. Runs by itself on the
    // wall clock, after resume and after clock or zone changes; does nothing while delivery
    // is held.
    void checkDue();
    // The machine's zone changed (SystemTimeEvents tells it): the zone is read again, the
    // owner hears of it (timeZoneChanged()), and then what is due is checked.
    void systemTimeZoneChanged();

    // How long a pending file that could not be written waits for the next attempt.
    static constexpr int writeRetryMs = 5000;

private Q_SLOTS:
    void onActionInvoked(const QDBusMessage& message);
    void onNotificationClosed(const QDBusMessage& message);

private:
    struct Shown {
        QString identifier;
        QVariantMap userInfo;
    };

    void show(const Request& request);
    void showDue();
    void later(std::function<void()> work);
    // After every change of the schedule: a file left behind is written again later.
    void retryWriteIfBehind();

    QDBusConnection m_bus;
    // The machine's zone, looked up once and again only when it changes: asking the system
    // reads its zone files.
    QTimeZone m_zone;
    NotificationSchedule m_schedule;
    std::vector<Category> m_categories;
    WallClockTimer m_timer;
    QTimer m_writeRetry;
    int m_deliveryHolds = 0;
    SystemTimeEvents m_timeEvents;
    QDBusServiceWatcher m_ownerWatcher;
    QString m_owner; // unique bus name of the notification server
    QHash<uint, Shown> m_shown;
};
