#pragma once

#include "Bucket.h"
#include "Calendar.h"
#include "ModelContext.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <memory>

// Inserts a task placed in `bucket` at `now` (completed for done), in `list` when given.
inline TaskItem* insertPlacedTask(ModelContext& context, const QString& title, qint64 sortIndex,
    Bucket bucket, TaskCategory* list, const QDateTime& now, const Calendar& calendar)
{
    auto task = std::make_unique<TaskItem>(title, sortIndex);
    if (bucket == Bucket::done)
        task->setCompleted(true, now);
    else
        task->move(bucket, now, calendar);
    task->setCategory(list);
    return context.insert(std::move(task));
}
