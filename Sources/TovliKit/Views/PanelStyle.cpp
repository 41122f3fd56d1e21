/*
 * Supplies colours, a font and stateless painting helpers for panels. Colours are worked out from
 * the palette at each call, so callers should ask again when they repaint rather than keep them.
 * Each painting helper saves and restores the painter, so its pen, brush and hints do not leak
 * into the caller's drawing.
 */
#include "PanelStyle.h"

#include "DynamicColor.h"
#include "Radix.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

bool isDark(const QPalette& palette)
{
    return DynamicColor::appearance(palette) == Appearance::dark;
}

// White on dark and black on light, with the given opacity as its alpha; the text shades below
// differ only in that number.
QColor ink(const QPalette& palette, qreal opacity)
{
    QColor colour = isDark(palette) ? QColor(255, 255, 255) : QColor(0, 0, 0);
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace

QColor PanelStyle::primary(const QPalette& palette)
{
    return ink(palette, 0.85);
}

QColor PanelStyle::secondary(const QPalette& palette)
{
    return ink(palette, isDark(palette) ? 0.55 : 0.5);
}

QColor PanelStyle::tertiary(const QPalette& palette)
{
    return ink(palette, isDark(palette) ? 0.25 : 0.26);
}

QColor PanelStyle::accent(const QPalette& palette)
{
    return Radix::blue9().resolved(palette);
}

QColor PanelStyle::primaryAt(const QPalette& palette, qreal opacity)
{
    // Scales the primary shade rather than replacing its alpha: 1 equals primary(), and 0.14 gives
    // 0.119.
    return ink(palette, 0.85 * opacity);
}

QFont PanelStyle::font(int pixelSize, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// Layers go from back to front: shadow, translucent fill, hairline, rim. The shadow is drawn
// outside `shape`, so the painter's target needs room around it.
void PanelStyle::paintGlass(
    QPainter& painter, const QRectF& shape, qreal radius, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(palette);
    // A soft drop shadow from a stack of widening, fainter outlines.
    painter.setPen(Qt::NoPen);
    // Goes from the widest shape inwards. The widest has t = 1 and so alpha 0; halfway, t = 0.5
    // leaves a quarter of the full strength. As the shapes overlap, the shadow builds up towards
    // the panel.
    for (int i = shadowMargin; i >= 1; --i) {
        const qreal t = qreal(i) / shadowMargin;
        QColor shade(0, 0, 0);
        shade.setAlphaF((dark ? 0.05 : 0.022) * (1.0 - t) * (1.0 - t));
        painter.setBrush(shade);
        // Grows more below (1.1) than above (0.5), so the shadow seems to fall downwards.
        const QRectF spread = shape.adjusted(-i * 0.8, -i * 0.5, i * 0.8, i * 1.1);
        painter.drawRoundedRect(spread, radius + i * 0.8, radius + i * 0.8);
    }
    QColor fill = dark ? QColor(0x2A, 0x29, 0x27) : QColor(0xFC, 0xFC, 0xFB);
    fill.setAlphaF(dark ? 0.94 : 0.93);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);
    // Hairline outside, light rim inside: the edge of the glass.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Radix::sandA6().resolved(palette), 1));
    // The half-pixel inset keeps a 1-pixel line within the shape's edge, and sharp when the shape
    // lies on whole pixels.
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor rim(255, 255, 255);
    rim.setAlphaF(dark ? 0.08 : 0.7);
    painter.setPen(QPen(rim, 1));
    // One pixel further in than the hairline, so the two lie side by side; the radius shrinks by
    // the same pixel.
    painter.drawRoundedRect(shape.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    painter.restore();
}

// The glyph is centred in `box` and sized by `size` alone, so it can reach beyond a smaller box. A
// name that matches no branch draws nothing.
void PanelStyle::paintGlyph(QPainter& painter, const QString& name, const QRectF& box, qreal size,
    const QColor& colour, qreal strokeWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // Offsets below are mostly fractions of this half size, with y growing downwards.
    const qreal h = size / 2.0;
    const QRectF square(c.x() - h, c.y() - h, size, size);

    if (name == u"plus") {
        painter.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    } else if (name == u"xmark") {
        // Diagonals look longer than straight strokes, so the arms are cut back: size 10 gives h =
        // 5 and d = 4, an arm of about 5.7.
        const qreal d = h * 0.8;
        painter.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
        painter.drawLine(QPointF(c.x() + d, c.y() - d), QPointF(c.x() - d, c.y() + d));
    } else if (name == u"chevron.down" || name == u"chevron.up") {
        // The sign of dy flips the arrow. At size 10, "chevron.down" has its ends 2.25 above the
        // centre and its tip 2.25 below; "chevron.up" swaps them.
        const qreal dy = (name == u"chevron.down") ? h * 0.45 : -h * 0.45;
        QPainterPath path;
        path.moveTo(c.x() - h * 0.9, c.y() - dy);
        path.lineTo(c.x(), c.y() + dy);
        path.lineTo(c.x() + h * 0.9, c.y() - dy);
        painter.drawPath(path);
    } else if (name == u"checkmark") {
        QPainterPath path;
        path.moveTo(c.x() - h * 0.85, c.y() + h * 0.05);
        path.lineTo(c.x() - h * 0.25, c.y() + h * 0.65);
        path.lineTo(c.x() + h * 0.9, c.y() - h * 0.7);
        painter.drawPath(path);
    } else if (name == u"ellipsis") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // The dots are filled, so strokeWidth has no effect here. Size 16 gives a radius of 1.76;
        // below about 9.1 the minimum of 1 takes over.
        const qreal r = qMax(1.0, size * 0.11);
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(c.x() + i * h * 0.75, c.y()), r, r);
    } else if (name == u"calendar") {
        // The body starts 12% down while the two pins run from the top to 24%, so half of each pin
        // stands above the page. At size 16 that is 1.92 and 3.84.
        const QRectF body = square.adjusted(0.5, size * 0.12, -0.5, 0);
        painter.drawRoundedRect(body, size * 0.18, size * 0.18);
        const qreal barY = body.top() + body.height() * 0.32;
        painter.drawLine(QPointF(body.left(), barY), QPointF(body.right(), barY));
        painter.drawLine(QPointF(c.x() - h * 0.45, square.top()),
            QPointF(c.x() - h * 0.45, square.top() + size * 0.24));
        painter.drawLine(QPointF(c.x() + h * 0.45, square.top()),
            QPointF(c.x() + h * 0.45, square.top() + size * 0.24));
    } else if (name == u"alarm") {
        const qreal r = h * 0.78;
        // The face sits 0.12 h low, which leaves room for the two bell strokes; its lower edge
        // reaches 0.12 + 0.78 = 0.9 h.
        const QPointF face(c.x(), c.y() + h * 0.12);
        painter.drawEllipse(face, r, r);
        painter.drawLine(face, QPointF(face.x(), face.y() - r * 0.55));
        painter.drawLine(face, QPointF(face.x() + r * 0.4, face.y() + r * 0.2));
        painter.drawLine(QPointF(c.x() - h * 0.95, c.y() - h * 0.6),
            QPointF(c.x() - h * 0.55, c.y() - h * 0.95));
        painter.drawLine(QPointF(c.x() + h * 0.95, c.y() - h * 0.6),
            QPointF(c.x() + h * 0.55, c.y() - h * 0.95));
    } else if (name == u"trash") {
        // The lid line lies 22% down, and the three short lines above it form the handle.
        const qreal top = square.top() + size * 0.22;
        painter.drawLine(QPointF(square.left(), top), QPointF(square.right(), top));
        painter.drawLine(QPointF(c.x() - h * 0.3, top), QPointF(c.x() - h * 0.3, square.top()));
        painter.drawLine(
            QPointF(c.x() - h * 0.3, square.top()), QPointF(c.x() + h * 0.3, square.top()));
        painter.drawLine(QPointF(c.x() + h * 0.3, square.top()), QPointF(c.x() + h * 0.3, top));
        // The can is left open at the top because the lid line already closes it. It narrows from
        // 12% in on each side to 20% at the bottom.
        QPainterPath can;
        can.moveTo(square.left() + size * 0.12, top);
        can.lineTo(square.left() + size * 0.2, square.bottom());
        can.lineTo(square.right() - size * 0.2, square.bottom());
        can.lineTo(square.right() - size * 0.12, top);
        painter.drawPath(can);
    }
    painter.restore();
}

// Uses the same radius and ring measures as CategorySwatch::paint(), so a change to one has to be
// made in both to keep the marks alike.
void PanelStyle::paintSwatch(
    QPainter& painter, const QRectF& square, const QColor& colour, bool filled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(square, 4, 4);
    }
    // A 2-pixel border inside the edge: stroke 1 pixel in from it.
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), 3, 3);
    painter.restore();
}

// Has the default look of DashedRule, but starts at the rectangle's left edge and leaves the
// painter's antialiasing as the caller set it.
void PanelStyle::paintDashedRule(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    painter.save();
    QPen pen(
        Radix::sandA6().resolved(palette), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in multiples of the pen width: 3 on, 7 off.
    pen.setDashPattern({ 3.0 / 1.5, 7.0 / 1.5 });
    pen.setMiterLimit(10);
    painter.setPen(pen);
    const qreal y = rect.center().y();
    painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    painter.restore();
}

bool PanelStyle::insideCircle(const QPoint& point, const QRect& box)
{
    // QRect::center() would round to whole pixels: for a 20-pixel box at 0 it gives 9, while the
    // QRectF centre is 10.
    const QPointF offset = QPointF(point) - QRectF(box).center();
    const qreal r = qMin(box.width(), box.height()) / 2.0;
    // Comparing squares avoids a root, and the edge counts as inside. In that box (0, 10) gives
    // 100 <= 100 and hits, while the corner (0, 0) gives 200 and misses.
    return offset.x() * offset.x() + offset.y() * offset.y() <= r * r;
}
