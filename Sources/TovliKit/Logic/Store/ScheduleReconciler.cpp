#include "ScheduleReconciler.h"

#include "Calendar.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "StoreError.h"
#include "TaskItem.h"

#include <QSettings>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

QSettings preferences()
{
    return QSettings(QStringLiteral("Tovli"), QStringLiteral("Tovli"));
}

// INI text keeps a date as a typed variant, but other values come back as text, which
// toDateTime() would happily parse: only a real date counts.
std::optional<QDateTime> storedLastDay()
{
    const QVariant value = preferences().value(ScheduleReconciler::lastDayKey);
    if (value.metaType().id() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime day = value.toDateTime();
    if (!day.isValid())
        return std::nullopt;
    return day;
}

void stamp(const QDateTime& today)
{
    preferences().setValue(ScheduleReconciler::lastDayKey, today);
}

} // namespace

void ScheduleReconciler::reconcile(ModelContext& context, const QDateTime& now)
{
    const Calendar calendar = Calendar::iso8601();
    const QDateTime today = calendar.startOfDay(now);
    const std::optional<QDateTime> lastDay = storedLastDay();
    if (lastDay && calendar.isSameDay(*lastDay, today))
        return;

    std::vector<TaskItem*> tasks;
    try {
        tasks = context.fetchTasks();
    } catch (const StoreError&) {
        return; // not stamped: the next call tries again
    }
    if (tasks.empty()) {
        stamp(today);
        return;
    }

    qint64 top = std::numeric_limits<qint64>::min();
    for (const TaskItem* task : tasks)
        top = std::max(top, task->sortIndex());
    const std::optional<QDateTime> lastDayStart
        = lastDay ? std::optional(calendar.startOfDay(*lastDay)) : std::nullopt;

    bool changed = false;
    for (TaskItem* task : tasks) {
        const std::optional<QDateTime> due = task->dueDate();
        if (task->completed() || !due || *due >= today)
            continue;
        if (task->scheduledExplicitly()) {
            // Moved up once, on the first run after its day; later runs leave it where it is.
            if (!lastDayStart || *due >= *lastDayStart) {
                task->setSortIndex(++top);
                task->setUpdatedAt(now);
                changed = true;
            }
        } else {
            task->setDueDate(std::nullopt);
            task->setUpdatedAt(now);
            changed = true;
        }
    }

    // Stamped before posting, so a receiver that reconciles again stops at the gate.
    stamp(today);
    if (changed)
        NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
}
