#include "TaskReorder.h"

#include "TaskItem.h"

#include <limits>

namespace {

__extension__ typedef __int128 Wide; // exact sums and differences of two 64-bit values

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

bool fits(Wide value)
{
    return value >= Wide(kMin) && value <= Wide(kMax);
}

// Last resort when the values around the slot have run out of room: number the whole column,
// task included, downward from around 0 with the usual gap, keeping the display order.
void renumberColumn(
    TaskItem& task, size_t slot, const std::vector<TaskItem*>& rows, const QDateTime& now)
{
    std::vector<TaskItem*> order(rows.begin(), rows.end());
    order.insert(order.begin() + qsizetype(slot), &task);
    const Wide count = Wide(order.size());
    Wide value = (count - 1) / 2 * TaskReorder::gap;
    for (TaskItem* row : order) {
        row->setSortIndex(qint64(value));
        row->setUpdatedAt(now);
        value -= TaskReorder::gap;
    }
}

} // namespace

void TaskReorder::place(TaskItem& task, const TaskItem* before, const std::vector<TaskItem*>& rows,
    const QDateTime& now)
{
    size_t slot = rows.size();
    if (before) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->id() == before->id()) {
                slot = i;
                break;
            }
        }
    }
    const TaskItem* prev = slot > 0 ? rows[slot - 1] : nullptr;
    const TaskItem* next = slot < rows.size() ? rows[slot] : nullptr;

    if (!prev && !next) {
        task.setSortIndex(0);
    } else if (!prev) {
        const Wide value = Wide(next->sortIndex()) + gap;
        if (!fits(value)) {
            renumberColumn(task, slot, rows, now);
            return;
        }
        task.setSortIndex(qint64(value));
    } else if (!next) {
        const Wide value = Wide(prev->sortIndex()) - gap;
        if (!fits(value)) {
            renumberColumn(task, slot, rows, now);
            return;
        }
        task.setSortIndex(qint64(value));
    } else if (Wide(prev->sortIndex()) - Wide(next->sortIndex()) >= 2) {
        // Division of the wide sum truncates toward zero, as the column order expects.
        task.setSortIndex(qint64((Wide(prev->sortIndex()) + Wide(next->sortIndex())) / 2));
    } else {
        const Wide lowest = Wide(prev->sortIndex()) - Wide(rows.size() - slot + 1) * gap;
        if (!fits(lowest)) {
            renumberColumn(task, slot, rows, now);
            return;
        }
        qint64 value = prev->sortIndex();
        value -= gap;
        task.setSortIndex(value);
        task.setUpdatedAt(now);
        for (size_t i = slot; i < rows.size(); ++i) {
            value -= gap;
            rows[i]->setSortIndex(value);
            rows[i]->setUpdatedAt(now);
        }
    }
    task.setUpdatedAt(now);
}
