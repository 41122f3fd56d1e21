/*
 * Sorts the live tasks into one row list per bucket and answers the columns from those lists.
 * group() fills and orders the buckets in one go. shown() applies the list filter at read time, so
 * a new selection needs no regrouping.
 */
#include "BoardGrouping.h"

#include "TaskCategory.h"
#include "TaskClassifier.h"
#include "TaskItem.h"

#include <algorithm>

BoardGrouping BoardGrouping::group(
    const std::vector<TaskItem*>& allTasks, const QDateTime& now, const Calendar& calendar)
{
    BoardGrouping result;
    const BucketDay today(now, calendar);
    for (TaskItem* task : allTasks) {
        if (!task || task->isDeleted())
            continue;
        // The bucket's numeric value is the index, so the values of Bucket must fit the array's
        // four slots.
        result.m_buckets[static_cast<size_t>(TaskClassifier::bucket(*task, today))].push_back(task);
    }
    // Strictly greater, as the sort algorithms require; equal indices count as in order, so ties
    // alone do not trigger a sort.
    const auto before
        = [](const TaskItem* a, const TaskItem* b) { return a->sortIndex() > b->sortIndex(); };
    for (auto& rows : result.m_buckets) {
        // The board hands its tasks over in this order already: then one look suffices.
        if (!std::is_sorted(rows.begin(), rows.end(), before))
            std::stable_sort(rows.begin(), rows.end(), before);
    }
    return result;
}

const std::vector<TaskItem*>& BoardGrouping::tasks(Bucket bucket) const
{
    return m_buckets[static_cast<size_t>(bucket)];
}

std::vector<TaskItem*> BoardGrouping::shown(
    Bucket bucket, const std::optional<QUuid>& selectedCategoryId) const
{
    const auto& rows = tasks(bucket);
    if (bucket != Bucket::later || !selectedCategoryId)
        return rows;
    std::vector<TaskItem*> kept;
    for (TaskItem* task : rows) {
        if (task->category() && task->category()->id() == *selectedCategoryId)
            kept.push_back(task);
    }
    return kept;
}

bool BoardGrouping::isEmpty() const
{
    return std::all_of(m_buckets.begin(), m_buckets.end(),
        [](const std::vector<TaskItem*>& rows) { return rows.empty(); });
}
