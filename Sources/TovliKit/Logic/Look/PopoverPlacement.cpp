/*
 * Places a popover window in two steps: wanted computes the ideal spot from the visible card, and
 * fit corrects that spot for the usable area. Both must be given the same side, since fit measures
 * the distance to the control from it.
 */
#include "PopoverPlacement.h"

#include <QtGlobal>

QRect PopoverPlacement::wanted(
    const QRect& control, const QSize& size, int gap, int margin, Qt::Edge side)
{
    const int cardWidth = size.width() - 2 * margin;
    const int cardHeight = size.height() - 2 * margin;
    const int cardX = control.x() + (control.width() - cardWidth) / 2;
    // QRect::bottom() is the last row inside the control, so + 1 gives the first row below it.
    const int cardY = side == Qt::BottomEdge ? control.bottom() + 1 + gap
                                             : control.top() - gap - cardHeight;
    return { QPoint(cardX - margin, cardY - margin), size };
}

namespace {

// Rows the area holds on that side of the control, from the edge nearest the control outwards.
int room(const QRect& frame, bool below, const QRect& available)
{
    return below ? available.bottom() - frame.top() + 1 : frame.bottom() - available.top() + 1;
}

int clampedStart(int start, int length, int areaStart, int areaLength)
{
    // The area's start is applied last, so it wins when the length exceeds the area.
    return qMax(areaStart, qMin(start, areaStart + areaLength - length));
}

} // namespace

PopoverPlacement PopoverPlacement::fit(
    const QRect& wanted, const QRect& control, Qt::Edge side, const QRect& available)
{
    PopoverPlacement result;
    const bool below = side == Qt::BottomEdge;
    QRect frame = wanted;
    // The same distance from the control on the other side.
    const int distance
        = below ? wanted.top() - control.bottom() - 1 : control.top() - wanted.bottom() - 1;
    QRect mirrored = wanted;
    if (below)
        mirrored.moveBottom(control.top() - 1 - distance);
    else
        mirrored.moveTop(control.bottom() + 1 + distance);
    const int own = room(frame, below, available);
    const int other = room(mirrored, !below, available);
    // A 200 high window with room for 150 below and 180 above flips, though neither side fits;
    // with equal room it stays.
    if (own < frame.height() && other > own) {
        frame = mirrored;
        result.flipped = true;
    }
    frame.moveLeft(
        clampedStart(frame.left(), frame.width(), available.left(), available.width()));
    // Runs after the flip, so a window too tall for either side may end up covering the control.
    frame.moveTop(clampedStart(frame.top(), frame.height(), available.top(), available.height()));
    result.frame = frame;
    return result;
}
