/*
 * Strokes a dashed horizontal line, either as a widget or through the static stroke() on another
 * view's painter. The widget's setters store the look and schedule a repaint; the colour is
 * resolved against the palette at paint time, so it follows a palette change.
 */
#include "DashedRule.h"

#include "Radix.h"

#include <QPainter>
#include <QPen>

DashedRule::DashedRule(QWidget* parent)
    : QWidget(parent)
    , m_color(Radix::sandA6())
{
    // Clicks and hovers pass through to the widget beneath the rule.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QPainterPath DashedRule::path(const QRectF& rect)
{
    QPainterPath p;
    p.moveTo(0, rect.center().y());
    p.lineTo(rect.right(), rect.center().y());
    return p;
}

void DashedRule::stroke(QPainter& painter, const QRectF& rect, const QColor& color,
    double lineWidth, double on, double off, double phase)
{
    // The line width must not be zero, since the dash lengths and the phase are divided by it. At
    // width 1.5, 3 on and 7 off become 2 and about 4.67 pen widths.
    QPen pen(color, lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt measures dashes in multiples of the pen width.
    pen.setDashPattern({ on / lineWidth, off / lineWidth });
    pen.setDashOffset(phase / lineWidth);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(rect));
    painter.restore();
}

void DashedRule::setColor(const DynamicColor& color)
{
    m_color = color;
    update();
}

void DashedRule::setLineWidth(double lineWidth)
{
    m_lineWidth = lineWidth;
    update();
}

void DashedRule::setDashes(double on, double off)
{
    m_on = on;
    m_off = off;
    update();
}

QSize DashedRule::sizeHint() const
{
    return { 40, 2 };
}

void DashedRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    stroke(painter, QRectF(rect()), m_color.resolved(palette()), m_lineWidth, m_on, m_off);
}
