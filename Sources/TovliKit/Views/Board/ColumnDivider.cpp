/*
 * Paints a thin vertical line that fades at both ends, and gives the fade at a single height as a
 * number through strengthAt().
 */
#include "ColumnDivider.h"

#include "Radix.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

ColumnDivider::ColumnDivider(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// At a height of 544 the line is 500 long; y = 68 is 24 points along it, so the strength is 24 /
// 48 = 0.5.
double ColumnDivider::strengthAt(double y) const
{
    const double length = height() - topInset;
    const double along = y - topInset;
    if (length <= 0 || along < 0 || along > length)
        return 0;
    // Shorter than both fades together: the two ramps meet in the middle.
    return std::clamp(std::min(along, length - along) / fadeLength, 0.0, 1.0);
}

void ColumnDivider::paintEvent(QPaintEvent*)
{
    const double length = height() - topInset;
    if (length <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor solid = Radix::sandA6().resolved(palette());
    // The same colour at zero alpha, so the fade changes only the opacity and not the tint.
    QColor clear = solid;
    clear.setAlpha(0);
    QLinearGradient mask(0, topInset, 0, height());
    // Gradient stops are fractions: 48 of 480 points is 0.1. The cap at 0.5 keeps the two solid
    // stops from crossing on a short line.
    const double fade = std::min(0.5, fadeLength / length);
    mask.setColorAt(0, clear);
    mask.setColorAt(fade, solid);
    mask.setColorAt(1 - fade, solid);
    mask.setColorAt(1, clear);
    painter.fillRect(QRectF(width() / 2.0 - lineWidth / 2, topInset, lineWidth, length), mask);
}
