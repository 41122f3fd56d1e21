/*
 * Maps a reminder button to a change of its task. Each snooze first becomes a target time, then
 * both kinds of action share one path: find the task, change it, save, sync the reminder, notify.
 * The order matters, because the sync and the observers must see the changed task.
 */
#include "ReminderActions.h"

#include "Clock.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "ReminderScheduler.h"
#include "StoreError.h"
#include "TaskItem.h"

#include <functional>

namespace {

// The next time of day at `hour`: today while that is still ahead (when allowed), else the
// next calendar day at the same wall-clock hour.
QDateTime nextTime(int hour, bool allowToday, const QDateTime& now, const Calendar& calendar)
{
    QDateTime candidate = calendar.dateTime(calendar.date(now), QTime(hour, 0));
    if (!candidate.isValid())
        candidate = now;
    // The comparison is strict: an evening snooze at exactly 18:00 or later goes to 18:00 the next
    // day.
    if (allowToday && candidate > now)
        return candidate;
    const QDateTime tomorrow = calendar.addingDays(candidate, 1);
    return tomorrow.isValid() ? tomorrow : candidate;
}

void mutateTask(const std::optional<QString>& taskId, ModelContext& container,
    ReminderSink& reminders, const std::function<void(TaskItem&)>& change)
{
    // A missing or malformed id, a failed fetch or an unknown task ends the action without a sync
    // or a notification.
    if (!taskId)
        return;
    const std::optional<QUuid> id = ReminderScheduler::parseTaskId(*taskId);
    if (!id)
        return;
    std::vector<TaskItem*> tasks;
    try {
        tasks = container.fetchTasks();
    } catch (const StoreError&) {
        return;
    }
    TaskItem* found = nullptr;
    for (TaskItem* task : tasks) {
        if (task->id() == *id) {
            found = task;
            break;
        }
    }
    if (!found)
        return;
    change(*found);
    try {
        container.save();
    } catch (const StoreError&) {
        // The change stays in the context; the shell's next save writes it.
    }
    // Runs after a failed save too, so the reminder follows the task in memory.
    reminders.sync(*found);
    NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
}

void snoozeTask(const std::optional<QString>& taskId, ModelContext& container,
    ReminderSink& reminders, const QDateTime& to, const Calendar& calendar)
{
    mutateTask(taskId, container, reminders, [&](TaskItem& task) {
        // The task's day follows the snoozed time: ten minutes from 23:55 puts it on the next day,
        // with the reminder at 00:05.
        const QDateTime day = calendar.startOfDay(to);
        task.schedule(day, Clock::now(), Calendar::iso8601(calendar.timeZone()));
        task.setReminderAt(to);
    });
}

} // namespace

bool ReminderActions::perform(const QString& action, const std::optional<QString>& taskId,
    ModelContext& container, ReminderSink& reminders, const Calendar& calendar)
{
    using A = ReminderScheduler::Action;
    const QDateTime now = Clock::now();
    if (action == A::complete) {
        mutateTask(taskId, container, reminders,
            [](TaskItem& task) { task.setCompleted(true, Clock::now()); });
    } else if (action == A::snooze10m) {
        snoozeTask(taskId, container, reminders, now.addSecs(600), calendar);
    } else if (action == A::snooze1h) {
        snoozeTask(taskId, container, reminders, now.addSecs(3600), calendar);
    } else if (action == A::snoozeEvening) {
        snoozeTask(taskId, container, reminders, nextTime(18, true, now, calendar), calendar);
    } else if (action == A::snoozeTomorrow) {
        // Today is ruled out even before nine: at 01:00 on Tuesday this gives 09:00 on Wednesday.
        snoozeTask(taskId, container, reminders, nextTime(9, false, now, calendar), calendar);
    } else {
        // An unknown action returns before any task is fetched or changed.
        return false;
    }
    return true;
}
