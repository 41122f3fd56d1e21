#pragma once

#include <QDateTime>

#include <vector>

class TaskItem;

// Manual order inside a column: a larger sortIndex stands higher.
namespace TaskReorder {

inline constexpr qint64 gap = 1024;

// Gives `task` a sortIndex that puts it directly above `before` (the end when absent or not
// among `rows`). `rows` is the column in display order without the task itself.
void place(TaskItem& task, const TaskItem* before, const std::vector<TaskItem*>& rows,
    const QDateTime& now);

} // namespace TaskReorder
