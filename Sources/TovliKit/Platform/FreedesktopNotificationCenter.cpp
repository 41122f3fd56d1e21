/*
 * Keeps pending reminder requests in a schedule backed by a file and shows each one through the
 * desktop's notification server over the session bus once its minute has begun. Every change to
 * the schedule, the clock, the time zone or the delivery hold ends in checkDue, which shows what
 * is due and sets one timer for the next request. After each schedule change retryWriteIfBehind
 * looks whether the file lags behind memory and keeps a retry timer running while it does. A shown
 * notification is remembered under the server's id, so that a later click can be turned back into
 * the request's identifier and user info.
 */
#include "FreedesktopNotificationCenter.h"

#include "Calendar.h"
#include "Clock.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcNotify, "tovli.notifications")

const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(FreedesktopNotificationCenter::serviceName,
        FreedesktopNotificationCenter::objectPath, interfaceName, method);
}

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(
    QDBusConnection sessionBus, QString storePath, QObject* parent)
    : UserNotificationCenter(parent)
    , m_bus(sessionBus)
    , m_zone(Calendar::current().timeZone())
    , m_schedule(storePath.isEmpty() ? defaultStorePath() : storePath)
    , m_ownerWatcher(serviceName, sessionBus, QDBusServiceWatcher::WatchForOwnerChange)
{
    // A request can become due without the timer running out: the clock may be set forward, or the
    // machine may sleep past the minute. All of these lead to the same check.
    connect(&m_timer, &WallClockTimer::timeout, this, &FreedesktopNotificationCenter::checkDue);
    connect(
        &m_timer, &WallClockTimer::clockChanged, this, &FreedesktopNotificationCenter::checkDue);
    connect(
        &m_timeEvents, &SystemTimeEvents::resumed, this, &FreedesktopNotificationCenter::checkDue);
    connect(&m_timeEvents, &SystemTimeEvents::timeZoneChanged, this,
        &FreedesktopNotificationCenter::systemTimeZoneChanged);
    // Single shot, because retryWriteIfBehind decides after each attempt whether another is
    // needed; failed writes are thus spaced by at least writeRetryMs.
    m_writeRetry.setSingleShot(true);
    m_writeRetry.setInterval(writeRetryMs);
    connect(&m_writeRetry, &QTimer::timeout, this, [this] {
        if (const auto error = m_schedule.catchUp())
            qCWarning(lcNotify) << "still cannot write pending notifications:" << *error;
        retryWriteIfBehind();
    });

    // When the server leaves the bus, newOwner is empty. m_owner is then empty too, and
    // onActionInvoked ignores every signal until an owner is known again.
    connect(&m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString&, const QString&, const QString& newOwner) {
            // Ids belong to the server that issued them.
            m_owner = newOwner;
            m_shown.clear();
        });
    if (m_bus.isConnected()) {
        // The signals are matched here, not by service name, so that the sender can be
        // checked against the owner we track.
        m_bus.connect(QString(), objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
            SLOT(onActionInvoked(QDBusMessage)));
        m_bus.connect(QString(), objectPath, interfaceName, QStringLiteral("NotificationClosed"),
            this, SLOT(onNotificationClosed(QDBusMessage)));
        // The watcher reports only changes of owner, so a server that is already running has to be
        // asked for once. With no owner yet, m_owner stays empty until the watcher or the first
        // Notify reply fills it.
        const QDBusReply<QString> owner = m_bus.interface()->serviceOwner(serviceName);
        if (owner.isValid())
            m_owner = owner.value();
    }
    // Queued, so nothing fires inside the constructor: the creator can still connect signals, set
    // categories or hold delivery before control returns to the event loop.
    later([this] { checkDue(); });
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter()
{
    // A last attempt, so that a restart does not bring back what was withdrawn or shown.
    m_schedule.catchUp();
}

QString FreedesktopNotificationCenter::defaultStorePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("notifications.json"));
}

// Runs the work from the event loop, after the current call has returned. Work still queued when
// this object is destroyed is dropped, so it may capture `this`.
void FreedesktopNotificationCenter::later(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// Replaces the whole set. The actions are looked up when a request is shown, not when it is added,
// so a change here also affects requests already pending.
void FreedesktopNotificationCenter::setCategories(const std::vector<Category>& categories)
{
    m_categories = categories;
}

void FreedesktopNotificationCenter::getAuthorizationStatus(StatusHandler done)
{
    requestAuthorization([done = std::move(done)](bool granted, const std::optional<QString>&) {
        done(granted ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
    });
}

// Nobody is prompted: a server that answers GetCapabilities counts as permission, an error reply
// or a missing bus as refusal. The handler is not called before this returns, and gets no error
// text either way.
void FreedesktopNotificationCenter::requestAuthorization(AuthorizationHandler done)
{
    if (!m_bus.isConnected()) {
        later([done = std::move(done)] { done(false, std::nullopt); });
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            done(!finished->isError(), std::nullopt);
        });
}

void FreedesktopNotificationCenter::add(const Request& request, AddHandler done)
{
    const std::optional<QString> error = m_schedule.add(request);
    retryWriteIfBehind();
    later([done = std::move(done), error] {
        if (done)
            done(error);
    });
    // A minute that has begun fires now, not never.
    checkDue();
}

void FreedesktopNotificationCenter::showDue()
{
    if (m_deliveryHolds > 0)
        return;
    const std::vector<Request> due = m_schedule.takeDue(Clock::now(), m_zone);
    retryWriteIfBehind();
    for (const Request& request : due)
        show(request);
}

// A retry already running is left alone; restarting it on each call would let frequent changes put
// the write off again and again.
void FreedesktopNotificationCenter::retryWriteIfBehind()
{
    if (!m_schedule.isFileBehind())
        m_writeRetry.stop();
    else if (!m_writeRetry.isActive())
        m_writeRetry.start();
}

void FreedesktopNotificationCenter::removePendingRequests(const QStringList& identifiers)
{
    // A request whose minute has begun counts as delivered, as it would have been had its
    // wake-up come a moment sooner.
    showDue();
    m_schedule.remove(identifiers);
    retryWriteIfBehind();
    // The removed request may have been the one the timer was set for, so the next wake-up is
    // worked out anew.
    checkDue();
}

void FreedesktopNotificationCenter::updatePendingRequests(
    const QStringList& removed, const std::vector<Request>& requests, AddHandler done)
{
    // A re-sync says what should be pending: a request it withdraws or replaces does not
    // fire first. What is due among the rest fires after it.
    const std::optional<QString> error = m_schedule.apply(removed, requests);
    retryWriteIfBehind();
    later([done = std::move(done), error] {
        if (done)
            done(error);
    });
    checkDue();
}

void FreedesktopNotificationCenter::getPendingRequests(PendingHandler done)
{
    // The list is read when the queued call runs, so it includes changes made between the request
    // and the answer.
    later([this, done = std::move(done)] { done(m_schedule.pending()); });
}

void FreedesktopNotificationCenter::holdDelivery()
{
    ++m_deliveryHolds;
}

void FreedesktopNotificationCenter::releaseDelivery()
{
    // Holds nest: after two holds the first release only lowers the count from 2 to 1, and the
    // second reaches 0 and checks. A release without a hold does nothing.
    if (m_deliveryHolds > 0 && --m_deliveryHolds == 0)
        checkDue();
}

void FreedesktopNotificationCenter::systemTimeZoneChanged()
{
    // The zone is replaced before the signal, since a receiver may change the schedule and so
    // reach checkDue at once, which must already reckon in the new zone.
    m_zone = Calendar::current().timeZone();
    Q_EMIT timeZoneChanged();
    checkDue();
}

void FreedesktopNotificationCenter::checkDue()
{
    if (m_deliveryHolds > 0) {
        // The release checks again; a wake-up meanwhile would find nothing to do.
        m_timer.stop();
        return;
    }
    showDue();
    if (const auto next = m_schedule.nextFireTime(m_zone))
        m_timer.start(*next);
    else
        m_timer.stop();
}

void FreedesktopNotificationCenter::show(const Request& request)
{
    if (!m_bus.isConnected())
        return;
    // A flat list of identifier and title pairs, the default action first with an empty title. A
    // category with one action "a" titled "B" gives: default, "", "a", "B".
    QStringList actions { defaultActionIdentifier, QString() };
    for (const Category& category : m_categories) {
        if (category.identifier != request.content.categoryIdentifier)
            continue;
        for (const Action& action : category.actions)
            actions << action.identifier << action.title;
    }

    // Asked for each notification, so the body is prepared for the server running now, even if
    // another one has taken over since the last.
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, request, actions](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QStringList> capabilities = *finished;
            if (capabilities.isError()) {
                qCWarning(lcNotify) << "no notification server:" << capabilities.error().message();
                return;
            }
            QString body = request.content.body.value_or(QString());
            // The body is the user's own text; a server that reads markup must not read it.
            if (capabilities.value().contains(QStringLiteral("body-markup")))
                body = body.toHtmlEscaped();
            // The installed desktop entry's name: the server shows our name and icon from it.
            QVariantMap hints { { QStringLiteral("desktop-entry"), desktopEntry } };
            if (request.content.defaultSound)
                hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

            QDBusMessage notify = call(QStringLiteral("Notify"));
            // The casts fix the D-Bus argument types, which Qt derives from the C++ ones. The 0
            // replaces no earlier notification, and -1 leaves the display time to the server.
            notify << QStringLiteral("Tovli") << uint(0) << iconName << request.content.title
                   << body << actions << hints << int(-1);
            auto* sent = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
            connect(sent, &QDBusPendingCallWatcher::finished, this,
                [this, request](QDBusPendingCallWatcher* reply) {
                    reply->deleteLater();
                    const QDBusPendingReply<uint> id = *reply;
                    if (id.isError()) {
                        qCWarning(lcNotify) << "Notify failed:" << id.error().message();
                        return;
                    }
                    // Only the owner of the name can answer a call to it.
                    const QString from = reply->reply().service();
                    if (m_owner.isEmpty())
                        m_owner = from;
                    // A reply from a server that has since been replaced is not recorded: its id
                    // could equal one the new server gives to another notification.
                    if (from == m_owner)
                        m_shown.insert(
                            id.value(), { request.identifier, request.content.userInfo });
                });
        });
}

void FreedesktopNotificationCenter::onActionInvoked(const QDBusMessage& message)
{
    // The match accepts any sender, so a signal counts only when it comes from the tracked owner
    // and carries both an id and an action key.
    if (m_owner.isEmpty() || message.service() != m_owner || message.arguments().size() < 2)
        return;
    const uint id = message.arguments().at(0).toUInt();
    // Other programs' notifications are announced on the same bus; an id not recorded here is not
    // ours to answer.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.constEnd())
        return;
    // Answered: it leaves the screen now, not when it times out. A server that closed it
    // already answers with an error, which is of no interest.
    QDBusMessage close = call(QStringLiteral("CloseNotification"));
    close << id;
    m_bus.send(close);
    Q_EMIT responseReceived(
        { message.arguments().at(1).toString(), shown->identifier, shown->userInfo });
}

void FreedesktopNotificationCenter::onNotificationClosed(const QDBusMessage& message)
{
    if (message.service() != m_owner || message.arguments().isEmpty())
        return;
    // Once closed, the id no longer maps to a request, so a later action signal with it is
    // ignored. Removing an unknown id changes nothing.
    m_shown.remove(message.arguments().at(0).toUInt());
}
