#pragma once

#include "BoardDragState.h"
#include "Bucket.h"

#include <QString>

#include <optional>
#include <vector>

class TaskItem;

// One element of a column's list: a real row, or the ghost that marks where a dragged task
// would land. The column keys its rows by `id()`.
struct ColumnEntry {
    enum class Kind { task, ghost };
    Kind kind = Kind::task;
    TaskItem* task = nullptr;

    // The task id as upper-case 8-4-4-4-12 text, or "drag-ghost" (one ghost per column at most).
    QString id() const;

    // The column's tasks in order without the dragged one; plus the ghost when the drop target
    // is a place in this column: before the row it names, or at the end when that row is not
    // in the list or none is named.
    static std::vector<ColumnEntry> entries(const std::vector<TaskItem*>& tasks, Bucket bucket,
        const TaskItem* dragged, const std::optional<BoardDragState::DropTarget>& target);

    // Text that changes whenever the drag situation does; every column computes the same one.
    static QString dragKey(const std::optional<QUuid>& draggingId,
        const std::optional<BoardDragState::DropTarget>& target);

    bool operator==(const ColumnEntry&) const = default;
};
