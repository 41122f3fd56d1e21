/*
 * Keeps pending requests in memory and holds back answers until a test delivers them, in the order
 * of the calls. Adding and removing requests take effect at once; only the handlers wait.
 */
#include "FakeUserNotificationCenter.h"

#include <algorithm>

void FakeUserNotificationCenter::setCategories(const std::vector<Category>& categories)
{
    m_categories = categories;
}

void FakeUserNotificationCenter::getAuthorizationStatus(StatusHandler done)
{
    // The status is read when the answer is delivered, as the service reads it then.
    m_answers.push_back([this, done = std::move(done)] { done(m_status); });
}

void FakeUserNotificationCenter::requestAuthorization(AuthorizationHandler done)
{
    ++m_authorizationRequests;
    // Grant and error are read at delivery, so a test may still set them after the request. An
    // error leaves the status unchanged.
    m_answers.push_back([this, done = std::move(done)] {
        if (m_requestError) {
            done(false, m_requestError);
            return;
        }
        m_status = m_userGrants ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
        done(m_userGrants, std::nullopt);
    });
}

void FakeUserNotificationCenter::add(const Request& request, AddHandler done)
{
    ++m_addCalls;
    if (!m_addError) {
        // A request with a known identifier replaces the old one in place, so identifiers stay
        // unique.
        const auto same = std::find_if(m_pending.begin(), m_pending.end(),
            [&](const Request& r) { return r.identifier == request.identifier; });
        if (same != m_pending.end())
            *same = request;
        else
            m_pending.push_back(request);
    }
    // The error is copied now, unlike the status above, so the answer matches what happened to the
    // list.
    m_answers.push_back([error = m_addError, done = std::move(done)] {
        if (done)
            done(error);
    });
}

void FakeUserNotificationCenter::removePendingRequests(const QStringList& identifiers)
{
    m_removals.push_back(identifiers);
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                        [&](const Request& r) { return identifiers.contains(r.identifier); }),
        m_pending.end());
}

void FakeUserNotificationCenter::getPendingRequests(PendingHandler done)
{
    m_answers.push_back([this, done = std::move(done)] { done(m_pending); });
}

bool FakeUserNotificationCenter::deliverNext()
{
    if (m_answers.empty())
        return false;
    // Taken off the queue before it runs, because a handler may call back and queue further
    // answers.
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    answer();
    return true;
}

void FakeUserNotificationCenter::deliverAll()
{
    while (deliverNext()) { }
}

// Emits at once, without the queue; the request need not be pending and is not removed.
void FakeUserNotificationCenter::respond(const QString& actionIdentifier, const Request& request)
{
    Q_EMIT responseReceived({ actionIdentifier, request.identifier, request.content.userInfo });
}

// The pointer refers to the stored element, so adding or removing requests can invalidate it; null
// when none matches.
const UserNotificationCenter::Request* FakeUserNotificationCenter::pendingRequest(
    const QString& identifier) const
{
    for (const Request& request : m_pending) {
        if (request.identifier == identifier)
            return &request;
    }
    return nullptr;
}
