#include "DialogMorph.h"

QTransform DialogMorph::transform(const QRectF& content) const
{
    const QPointF centre = content.center();
    const QPointF shift = offset();
    // Applied to a point in content coordinates: scale about the centre, then the offset.
    QTransform result;
    result.translate(centre.x() + shift.x(), centre.y() + shift.y());
    result.scale(scale(), scale());
    result.translate(-centre.x(), -centre.y());
    return result;
}
