/*
 * Keeps a list of named observers and calls the matching ones directly from post(). Records are
 * shared pointers, so a post under way keeps its own snapshot alive, and the removed flag tells it
 * to skip a record dropped meanwhile.
 */
#include "NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const QString& name, QObject* context, Handler handler)
{
    // An empty handler would throw when called, and without a context nothing would end the
    // observation.
    if (!context || !handler)
        return;
    auto observer = std::make_shared<Observer>(Observer { name, context, std::move(handler) });
    m_observers.push_back(observer);
    // The lambda captures this centre, which must therefore still exist when a context is
    // destroyed. A record already dropped by removeObservers() is simply not found.
    QObject::connect(
        context, &QObject::destroyed, [this, weak = std::weak_ptr<Observer>(observer)] {
            if (auto gone = weak.lock()) {
                gone->removed = true;
                m_observers.erase(
                    std::remove(m_observers.begin(), m_observers.end(), gone), m_observers.end());
            }
        });
}

void NotificationCenter::removeObservers(QObject* context)
{
    for (const auto& observer : m_observers) {
        if (observer->context == context)
            observer->removed = true;
    }
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                          [](const auto& observer) { return observer->removed; }),
        m_observers.end());
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    // Deliver from a snapshot so observers may add or remove observers while being called.
    const std::vector<std::shared_ptr<Observer>> snapshot = m_observers;
    const Notification notification { name, userInfo };
    for (const auto& observer : snapshot) {
        if (observer->removed || observer->name != name || !observer->context)
            continue;
        observer->handler(notification);
    }
}
