#pragma once

#include "UserNotificationCenter.h"

#include <deque>
#include <functional>

// A scriptable notification centre. Changes to the pending list happen in call order, as
// in the real one; every answer waits in a queue until the test delivers it, so tests decide
// what interleaves with what.
class FakeUserNotificationCenter final : public UserNotificationCenter
{
    Q_OBJECT

public:
    using UserNotificationCenter::UserNotificationCenter;

    void setCategories(const std::vector<Category>& categories) override;
    void getAuthorizationStatus(StatusHandler done) override;
    void requestAuthorization(AuthorizationHandler done) override;
    void add(const Request& request, AddHandler done) override;
    void removePendingRequests(const QStringList& identifiers) override;
    void getPendingRequests(PendingHandler done) override;
    void holdDelivery() override { ++m_deliveryHolds; }
    void releaseDelivery() override { --m_deliveryHolds; }

    // Script.
    void setAuthorizationStatus(AuthorizationStatus status) { m_status = status; }
    // What the user answers when asked; an error makes the request fail instead.
    void setUserGrants(bool grants) { m_userGrants = grants; }
    void setRequestError(std::optional<QString> error) { m_requestError = std::move(error); }
    void setAddError(std::optional<QString> error) { m_addError = std::move(error); }
    void setPending(std::vector<Request> pending) { m_pending = std::move(pending); }

    // Answers.
    int queuedAnswers() const { return int(m_answers.size()); }
    // Runs the oldest queued answer; false when there was none.
    bool deliverNext();
    // Runs answers, also those queued while running, until none is left.
    void deliverAll();

    // As the user clicking a button (or the notification, with defaultActionIdentifier).
    void respond(const QString& actionIdentifier, const Request& request);

    // Observations.
    AuthorizationStatus authorizationStatus() const { return m_status; }
    const std::vector<Category>& categories() const { return m_categories; }
    const std::vector<Request>& pending() const { return m_pending; }
    const Request* pendingRequest(const QString& identifier) const;
    int authorizationRequests() const { return m_authorizationRequests; }
    int addCalls() const { return m_addCalls; }
    // Holds not yet released; below zero when more were released than taken.
    int deliveryHolds() const { return m_deliveryHolds; }
    const std::vector<QStringList>& removals() const { return m_removals; }

private:
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    bool m_userGrants = true;
    std::optional<QString> m_requestError;
    std::optional<QString> m_addError;
    std::vector<Category> m_categories;
    std::vector<Request> m_pending;
    std::vector<QStringList> m_removals;
    std::deque<std::function<void()>> m_answers;
    int m_authorizationRequests = 0;
    int m_addCalls = 0;
    int m_deliveryHolds = 0;
};
