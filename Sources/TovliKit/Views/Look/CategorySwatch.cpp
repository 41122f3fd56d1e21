/*
 * Draws a rounded square as a bare ring, or as a fill with the same ring over it. The widget's
 * paint event uses the static painter that other views can call, so both look alike.
 */
#include "CategorySwatch.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal cornerRadius = 4;
constexpr qreal ringWidth = 2;

} // namespace

CategorySwatch::CategorySwatch(QColor color, bool filled, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_filled(filled)
    , m_size(size)
{
    setSwatchSize(size);
}

void CategorySwatch::setFilled(bool filled)
{
    if (m_filled == filled)
        return;
    m_filled = filled;
    update();
}

void CategorySwatch::setSwatchSize(qreal size)
{
    m_size = size;
    // Rounds up so that a fractional size is not clipped: 12.5 gives a 13-pixel widget.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    update();
}

QSize CategorySwatch::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return { side, side };
}

void CategorySwatch::paint(QPainter& painter, const QRectF& rect, const QColor& color, bool filled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (filled) {
        QPainterPath square;
        square.addRoundedRect(rect, cornerRadius, cornerRadius);
        painter.fillPath(square, color);
    }
    // The ring lies inside the square: its path is inset by half the line width.
    QPen pen(color, ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With a ring 2 wide the inset is 1 and the radius drops from 4 to 3, which keeps the stroke's
    // outer edge on the filled square's corners.
    const qreal inset = ringWidth / 2;
    painter.drawRoundedRect(
        rect.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
    painter.restore();
}

void CategorySwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Centres the exact square in the rounded-up widget: 12.5 in 13 leaves 0.25 on each side.
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, square, m_color, m_filled);
}
