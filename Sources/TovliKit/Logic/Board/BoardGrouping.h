#pragma once

#include "Bucket.h"
#include "Calendar.h"

#include <QDateTime>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

class TaskItem;

// The board's tasks sorted into their buckets at one moment: each bucket by sortIndex
// descending, ties in the order the tasks came in. Holds non-owning pointers; rebuild it
// whenever the tasks, their fields or `now` change.
class BoardGrouping
{
public:
    BoardGrouping() = default;

    // Deleted records are left out.
    static BoardGrouping group(
        const std::vector<TaskItem*>& allTasks, const QDateTime& now, const Calendar& calendar);

    // Every task of the bucket, whatever its list; empty when the bucket has none.
    const std::vector<TaskItem*>& tasks(Bucket bucket) const;
    // The rows one column shows: the later column keeps only the selected list's tasks
    // (tasks without a list drop out); the other buckets are never filtered.
    std::vector<TaskItem*> shown(
        Bucket bucket, const std::optional<QUuid>& selectedCategoryId) const;
    bool isEmpty() const;

private:
    std::array<std::vector<TaskItem*>, 4> m_buckets;
};
