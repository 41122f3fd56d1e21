#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

// The desktop notification layer: categories of action buttons, permission, pending requests
// that fire at a wall-clock minute, and the user's responses. Not the in-process post centre.
// Every answer arrives later on the main thread, never inside the call that asked for it.
class UserNotificationCenter : public QObject
{
    Q_OBJECT

public:
    enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

    struct Action {
        QString identifier;
        QString title;
        bool operator==(const Action&) const = default;
    };

    struct Category {
        QString identifier;
        std::vector<Action> actions;
        bool operator==(const Category&) const = default;
    };

    struct Content {
        QString title;
        std::optional<QString> body;
        bool defaultSound = false;
        QString categoryIdentifier;
        QVariantMap userInfo;
        bool operator==(const Content&) const = default;
    };

    // A one-shot wall-clock minute with no zone attached: it fires when the local clock of
    // whatever zone the machine is in reaches that minute.
    struct Trigger {
        QDate date;
        int hour = 0;
        int minute = 0;
        bool operator==(const Trigger&) const = default;
    };

    struct Request {
        QString identifier;
        Content content;
        Trigger trigger;
        bool operator==(const Request&) const = default;
    };

    struct Response {
        // An action's identifier, or defaultActionIdentifier when the notification itself
        // was clicked.
        QString actionIdentifier;
        QString requestIdentifier;
        QVariantMap userInfo;
    };

    static inline const QString defaultActionIdentifier = QStringLiteral("default");

    using StatusHandler = std::function<void(AuthorizationStatus)>;
    // granted, and the reason when asking failed.
    using AuthorizationHandler = std::function<void(bool, std::optional<QString>)>;
    // The reason when adding failed.
    using AddHandler = std::function<void(std::optional<QString>)>;
    using PendingHandler = std::function<void(std::vector<Request>)>;

    using QObject::QObject;

    // Replaces the whole set of categories.
    virtual void setCategories(const std::vector<Category>& categories) = 0;
    virtual void getAuthorizationStatus(StatusHandler done) = 0;
    // Asks for alerts with sound.
    virtual void requestAuthorization(AuthorizationHandler done) = 0;
    // A request with the identifier of a pending one replaces it. The change takes effect in
    // call order; only the answer comes later.
    virtual void add(const Request& request, AddHandler done) = 0;
    virtual void removePendingRequests(const QStringList& identifiers) = 0;
    virtual void getPendingRequests(PendingHandler done) = 0;
    // Many changes as one, in this order: removes the requests named in `removed`, then adds
    // or replaces each of `requests`. The answer carries the first reason a change failed.
    // This one makes them one by one; a centre that stores its requests does better.
    virtual void updatePendingRequests(
        const QStringList& removed, const std::vector<Request>& requests, AddHandler done);

    // A centre that delivers due requests by itself delivers none while delivery is held. The
    // requests' owner holds it while it brings them in line with its own records (at launch,
    // after a zone change), so that nothing fires from a request it is about to replace or
    // withdraw. Holds nest; the last release delivers what is due by then.
    virtual void holdDelivery() { }
    virtual void releaseDelivery() { }

Q_SIGNALS:
    void responseReceived(const UserNotificationCenter::Response& response);
    // The zone that triggers are read in changed: each pending trigger is a minute of the old
    // zone's clock. Sent before the centre looks at what is due, so that an owner that renews
    // its requests can hold delivery from inside this signal.
    void timeZoneChanged();
};
