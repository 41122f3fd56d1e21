#pragma once

#include "TaskRowLayout.h"

#include <QPalette>

class QPainter;
class TaskItem;

// Paints one task row from its layout: the row widget and the drag card both come here, so the
// card is the row pixel for pixel.
namespace TaskRowPainter {

struct State {
    bool isDragging = false;
    bool dragActive = false;
    bool isEditing = false;
    bool focused = false;
    // The checkbox: 0 empty … 1 ticked (overshoots while it springs), and its hover blend.
    double ticked = 0;
    double checkboxHover = 0;
};

// The secondary text colour: the primary one at half strength.
QColor secondary(const QPalette& palette);

// Paints at the painter's origin, `layout.width` by `layout.height`.
void paint(QPainter& painter, const TaskRowLayout& layout, const TaskItem& task, const State& state,
    const QPalette& palette);

} // namespace TaskRowPainter
