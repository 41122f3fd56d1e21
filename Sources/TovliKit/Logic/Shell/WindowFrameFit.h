#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a window's first or restored frame goes so that the whole of it can be reached on a
// screen smaller than the frame, without a widget. Every rectangle is a window's outer frame
// (its decoration included) or a screen's area, all in one coordinate space (global pixels).
namespace WindowFrameFit {

// `frame` moved inward until it lies inside `available`, then shrunk to the area on each
// axis where it is still larger, but never below `minimum`. A frame that cannot shrink far
// enough keeps its left and top edges on the area, where the title bar and the board's
// leading column are. A frame already inside comes back unchanged.
QRect fitted(const QRect& frame, const QSize& minimum, const QRect& available);

// Of `screens`, the index of the one `frame` opens on: the one it covers most, the first of
// equals; `fallback` when it covers none (a frame saved on a screen since unplugged).
qsizetype screenFor(const QRect& frame, const QList<QRect>& screens, qsizetype fallback);

} // namespace WindowFrameFit
