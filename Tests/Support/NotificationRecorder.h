/*
 * Subscribes to each given name with one shared handler, so posts of different names land in a
 * single list in the order they arrived.
 */
#pragma once

#include "NotificationCenter.h"

#include <QObject>
#include <QStringList>

// Records the posts of the given names on a notification centre, in order, while it lives.
class NotificationRecorder : public QObject
{
public:
    NotificationRecorder(NotificationCenter& center, const QStringList& names)
    {
        for (const QString& name : names) {
            center.addObserver(name, this,
                [this](const NotificationCenter::Notification& note) { m_posts.append(note); });
        }
    }

    const QList<NotificationCenter::Notification>& posts() const { return m_posts; }
    // Tells names apart when several are recorded; a name that was not passed to the constructor
    // counts 0.
    qsizetype count(const QString& name) const
    {
        return std::count_if(m_posts.begin(), m_posts.end(),
            [&](const NotificationCenter::Notification& note) { return note.name == name; });
    }
    void reset() { m_posts.clear(); }

private:
    QList<NotificationCenter::Notification> m_posts;
};
