#include "ScheduleReconciler.h"

#include "Calendar.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "StoreError.h"
#include "TaskItem.h"
#include "TaskReorder.h"

#include <QSettings>

#include <algorithm>
#include <functional>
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

// No room above the highest sort index: every task is numbered again downward from around 0
// with the usual gap, equal values staying equal, so that every column keeps its order.
// Returns the new highest value.
qint64 renumber(const std::vector<TaskItem*>& tasks, const QDateTime& now)
{
    std::vector<qint64> values;
    values.reserve(tasks.size());
    for (const TaskItem* task : tasks)
        values.push_back(task->sortIndex());
    std::sort(values.begin(), values.end(), std::greater<>());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    const qint64 highest = qint64(values.size() - 1) / 2 * TaskReorder::gap;
    for (TaskItem* task : tasks) {
        const auto rank
            = std::lower_bound(values.begin(), values.end(), task->sortIndex(), std::greater<>());
        const qint64 value = highest - qint64(rank - values.begin()) * TaskReorder::gap;
        if (value != task->sortIndex()) {
            task->setSortIndex(value);
            task->setUpdatedAt(now);
        }
    }
    return highest;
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
    std::vector<TaskItem*> rising;
    for (TaskItem* task : tasks) {
        const std::optional<QDateTime> due = task->dueDate();
        if (task->completed() || !due || *due >= today)
            continue;
        if (task->scheduledExplicitly()) {
            // Moved up once, on the first run after its day; later runs leave it where it is.
            if (!lastDayStart || *due >= *lastDayStart)
                rising.push_back(task);
        } else {
            task->setDueDate(std::nullopt);
            task->setUpdatedAt(now);
            changed = true;
        }
    }
    if (!rising.empty() && top > std::numeric_limits<qint64>::max() - qint64(rising.size()))
        top = renumber(tasks, now);
    for (TaskItem* task : rising) {
        task->setSortIndex(++top);
        task->setUpdatedAt(now);
        changed = true;
    }

    // Stamped before posting, so a receiver that reconciles again stops at the gate.
    stamp(today);
    if (changed)
        NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
}
