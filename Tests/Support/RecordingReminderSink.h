#pragma once

#include "ReminderSink.h"
#include "TaskItem.h"

#include <QList>
#include <QUuid>

// A reminder sink that remembers which tasks were re-synced and which requests removed.
class RecordingReminderSink final : public ReminderSink
{
public:
    void sync(const TaskItem& task) override { m_synced.append(task.id()); }
    void removePending(const QString& taskIdText) override { m_removed.append(taskIdText); }

    const QList<QUuid>& synced() const { return m_synced; }
    const QStringList& removed() const { return m_removed; }
    void reset()
    {
        m_synced.clear();
        m_removed.clear();
    }

private:
    QList<QUuid> m_synced;
    QStringList m_removed;
};
