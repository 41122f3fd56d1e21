#pragma once

#include <QRect>
#include <QSize>

// Where a popover's window goes beside the control it hangs from, without a widget: centred
// on the control above or below it, then moved to lie wholly inside the area the window may
// use. All rectangles are in one coordinate space (global pixels, say).
struct PopoverPlacement {
    QRect frame;
    // The popover went to the other side of the control than the one asked for.
    bool flipped = false;

    bool operator==(const PopoverPlacement&) const = default;

    // The window of `size` centred on `control` on `side` (Qt::TopEdge: above, Qt::BottomEdge:
    // below), with its card `gap` from the control. `margin` is the transparent border around
    // the card that the window's size includes.
    static QRect wanted(
        const QRect& control, const QSize& size, int gap, int margin, Qt::Edge side);

    // `wanted` (lying on `side` of `control`) kept inside `available`: it moves sideways as far
    // as needed, goes to the other side of the control only when its own side lacks the room
    // and the other has more, and is then held inside the area on both axes (against the
    // left and top edges when it is larger than the area).
    static PopoverPlacement fit(
        const QRect& wanted, const QRect& control, Qt::Edge side, const QRect& available);
};
