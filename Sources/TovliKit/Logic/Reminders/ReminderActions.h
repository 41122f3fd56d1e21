#pragma once

#include "Calendar.h"

#include <QString>

#include <optional>

class ModelContext;
class ReminderSink;

// What a reminder's buttons do to their task. Main thread, on the main context.
namespace ReminderActions {

// Completes or snoozes the task whose id text is `taskId`, saves (a failure is ignored),
// re-syncs its reminder and posts tovliTasksChanged. True when `action` is one of the five
// button identifiers, whether or not the task was found. Snooze times use `calendar`.
bool perform(const QString& action, const std::optional<QString>& taskId, ModelContext& container,
    ReminderSink& reminders, const Calendar& calendar = Calendar::current());

} // namespace ReminderActions
