#pragma once

#include "DynamicColor.h"

#include <QPainterPath>
#include <QRectF>
#include <QVector>
#include <QWidget>

class QPainter;

// The dashed separator under a row's text and in the editors: a horizontal line through the
// middle of its rectangle. The shape is shared; each user strokes it with its own colour and
// dashes. As a widget it strokes itself across its width.
class DashedRule : public QWidget
{
    Q_OBJECT

public:
    explicit DashedRule(QWidget* parent = nullptr);

    // From x = 0 of the shape's own space to the rectangle's right edge, at its vertical
    // middle; nothing to fill.
    static QPainterPath path(const QRectF& rect);
    // Strokes the path: butt caps, miter joins (limit 10), dashes of `on` and `off` points.
    static void stroke(QPainter& painter, const QRectF& rect, const QColor& color, double lineWidth,
        double on, double off, double phase = 0);

    // The row's look: Radix sandA6, 1.5 wide, 3 on and 7 off.
    void setColor(const DynamicColor& color);
    void setLineWidth(double lineWidth);
    void setDashes(double on, double off);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DynamicColor m_color;
    double m_lineWidth = 1.5;
    double m_on = 3;
    double m_off = 7;
};
