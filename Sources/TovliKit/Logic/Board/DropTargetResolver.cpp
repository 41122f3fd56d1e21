/*
 * Tries the tabs in the strip first, then the columns, then the rows of the column it found, and
 * returns at the first answer. Nothing is kept between calls.
 */
#include "DropTargetResolver.h"

#include <algorithm>
#include <vector>

namespace DropTargetResolver {

std::optional<BoardDragState::DropTarget> resolve(QPointF point, const QUuid& draggedId,
    const Frames& frames, const std::optional<BoardDragState::DropTarget>& current)
{
    if (frames.categoryStripFrame.contains(point)) {
        for (const CategoryTabFrame& tab : frames.tabFrames) {
            if (tab.rect.contains(point))
                return BoardDragState::AssignCategory { tab.categoryId };
        }
        // Beside the tabs: the column below the strip decides.
    }

    std::optional<Bucket> column;
    // Both edges count, so a point on an edge shared by two columns goes to the one earlier in the
    // map's key order.
    for (const auto& [bucket, rect] : frames.columnFrames) {
        if (rect.left() <= point.x() && point.x() <= rect.right()) {
            column = bucket;
            break;
        }
    }
    if (!column)
        return current;

    std::vector<const TaskRowFrame*> rows;
    for (const TaskRowFrame& row : frames.rowFrames) {
        if (row.bucket == *column && row.id != draggedId)
            rows.push_back(&row);
    }
    // The hash yields rows in no fixed order. With middles at 20, 60 and 100, a point at y 60
    // lands before the row at 100, because an equal middle is not below it.
    std::stable_sort(rows.begin(), rows.end(),
        [](const TaskRowFrame* a, const TaskRowFrame* b) { return a->midY() < b->midY(); });

    std::optional<QUuid> beforeId;
    for (const TaskRowFrame* row : rows) {
        if (row->midY() > point.y()) {
            beforeId = row->id;
            break;
        }
    }
    return BoardDragState::Reorder { *column, beforeId };
}

} // namespace DropTargetResolver
