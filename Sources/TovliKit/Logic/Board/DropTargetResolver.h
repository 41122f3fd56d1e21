#pragma once

#include "BoardDragState.h"
#include "CategoryTabFrame.h"
#include "TaskRowFrame.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <map>
#include <optional>

// Where a dragged task would land at a point of the board, worked out from the reported
// frames alone.
namespace DropTargetResolver {

struct Frames {
    const QHash<QUuid, TaskRowFrame>& rowFrames;
    const std::map<Bucket, QRectF>& columnFrames;
    const QList<CategoryTabFrame>& tabFrames;
    QRectF categoryStripFrame;
};

// A tab under the point assigns its list; otherwise the column under the point (by x only)
// takes the task before the first row, other than the dragged one, whose middle lies below
// the point, or at its end. A point over no column keeps `current`, so releasing in the gap
// between columns drops where the pointer last was.
std::optional<BoardDragState::DropTarget> resolve(QPointF point, const QUuid& draggedId,
    const Frames& frames, const std::optional<BoardDragState::DropTarget>& current);

} // namespace DropTargetResolver
