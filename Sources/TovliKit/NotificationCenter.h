#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// The process's in-process notification centre: named posts with a user-info map, delivered
// synchronously to every observer of the name, in the order they were added. Main thread only.
class NotificationCenter
{
public:
    struct Notification {
        QString name;
        QVariantMap userInfo;
    };
    using Handler = std::function<void(const Notification&)>;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Observes `name` for as long as `context` lives (or until removeObservers(context)).
    void addObserver(const QString& name, QObject* context, Handler handler);
    void removeObservers(QObject* context);

    // Delivers now. A post made while delivering is delivered too (nested); an observer
    // removed during delivery is not called afterwards, one added is not called for this post.
    void post(const QString& name, const QVariantMap& userInfo = {});

private:
    struct Observer {
        QString name;
        QPointer<QObject> context;
        Handler handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> m_observers;
};
