#pragma once

#include <QString>

class TaskItem;

// What the board needs of reminders: re-sync one task's pending reminder after a change,
// and drop the pending reminder of a task being deleted. The reminder scheduler implements
// it; tests use a recording fake.
class ReminderSink
{
public:
    ReminderSink() = default;
    ReminderSink(const ReminderSink&) = delete;
    ReminderSink& operator=(const ReminderSink&) = delete;
    virtual ~ReminderSink() = default;

    virtual void sync(const TaskItem& task) = 0;
    virtual void removePending(const QString& taskIdText) = 0;
};
