#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

// How a dialog centred on the board looks part-way through growing out of a source point:
// at progress 0 a 30 % copy at the source, transparent; at 1 in place, full size and opaque.
// A pure function of progress, not clamped, so an overshooting spring drives it past 1.
// DialogMorphAnimator draws a dialog through it.
struct DialogMorph {
    qreal progress = 1;
    // Both in the same coordinates; `boardCenter` is where the dialog's centre sits in place.
    QPointF srcCenter;
    QPointF boardCenter;

    qreal scale() const { return 0.3 + 0.7 * progress; }
    QPointF offset() const { return (srcCenter - boardCenter) * (1 - progress); }
    qreal opacity() const { return progress; }
    // Scales about the centre of `content` (the dialog's place), then moves by the offset.
    QTransform transform(const QRectF& content) const;

    // The two ends of the transition: before insertion (and after removal), and in place.
    static DialogMorph active(const QPointF& srcCenter, const QPointF& boardCenter)
    {
        return { 0, srcCenter, boardCenter };
    }
    static DialogMorph identity(const QPointF& srcCenter, const QPointF& boardCenter)
    {
        return { 1, srcCenter, boardCenter };
    }
};
