/*
 * Places windows by plain rectangle arithmetic, fitting each axis on its own with one shared step
 * and picking a screen by overlap area.
 */
#include "WindowFrameFit.h"

#include <QtGlobal>

namespace WindowFrameFit {

namespace {

struct Span {
    int start;
    int length;
};

Span fittedSpan(Span frame, int minimum, Span area)
{
    // Moved in first: the far edge back onto the area, then the near edge, which wins.
    int start = qMin(frame.start, area.start + area.length - frame.length);
    // A 2500 long frame at 100 on an area of 1920 from 0 gets -580 from the line above and 0 here.
    start = qMax(start, area.start);
    const int length = qMax(qMin(frame.length, area.length), minimum);
    return { start, length };
}

} // namespace

QRect fitted(const QRect& frame, const QSize& minimum, const QRect& available)
{
    // An empty area would otherwise cut the frame down to its minimum size.
    if (available.isEmpty())
        return frame;
    const Span x = fittedSpan(
        { frame.x(), frame.width() }, minimum.width(), { available.x(), available.width() });
    const Span y = fittedSpan(
        { frame.y(), frame.height() }, minimum.height(), { available.y(), available.height() });
    return { x.start, y.start, x.length, y.length };
}

qsizetype screenFor(const QRect& frame, const QList<QRect>& screens, qsizetype fallback)
{
    qsizetype best = fallback;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect common = frame.intersected(screens.at(i));
        // Widened before multiplying so the product cannot overflow int; a screen the frame misses
        // gives 0 and never beats the starting value.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

} // namespace WindowFrameFit
