/*
 * Works out the panel's colours from the palette it is handed and paints its shared shapes: glass,
 * glyphs and dashed rules. The neutral inks go through one helper that picks white on dark and
 * black on light, then sets the opacity. Nothing is cached, so a caller that paints with its
 * current palette follows a theme change, while a colour stored in a widget has to be set again.
 */
#include "PanelStyle.h"

#include "DashedRule.h"
#include "DynamicColor.h"
#include "Radix.h"
#include "SymbolIcon.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

bool isDark(const QPalette& palette)
{
    return DynamicColor::appearance(palette) == Appearance::dark;
}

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
    // The opacity scales the primary ink's own 0.85, so 0.06 ends up as an alpha of 0.051. A
    // caller that wants an exact alpha divides by 0.85 first.
    return ink(palette, 0.85 * opacity);
}

QFont PanelStyle::font(int pixelSize, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QLabel* PanelStyle::plainLabel(
    const QString& text, int pixelSize, QWidget* parent, QFont::Weight weight)
{
    auto* label = new QLabel(parent);
    // The format is set before the text so that markup in it is never interpreted, not even
    // briefly.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font(pixelSize, weight));
    return label;
}

void PanelStyle::setInk(QWidget* widget, QPalette::ColorRole role, const QColor& ink)
{
    QPalette palette = widget->palette();
    palette.setColor(role, ink);
    widget->setPalette(palette);
}

QColor PanelStyle::glassFill(const QPalette& palette)
{
    return isDark(palette) ? QColor(0x2A, 0x29, 0x27) : QColor(0xFC, 0xFC, 0xFB);
}

void PanelStyle::paintGlass(
    QPainter& painter, const QRectF& shape, qreal radius, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(palette);
    // A soft drop shadow from a stack of widening, fainter outlines.
    painter.setPen(Qt::NoPen);
    // Drawn from the widest outline inwards. The fills overlap, so their alphas add up towards the
    // card and the shadow darkens there.
    for (int i = shadowMargin; i >= 1; --i) {
        const qreal t = qreal(i) / shadowMargin;
        QColor shade(0, 0, 0);
        // The fade is quadratic: in light mode step 7 gives 0.022 * 0.25 = 0.0055, and step 14
        // gives zero.
        shade.setAlphaF((dark ? 0.05 : 0.022) * (1.0 - t) * (1.0 - t));
        painter.setBrush(shade);
        // The bottom grows by 1.1 a step and the top by 0.5, which makes the shadow seem to fall
        // downwards.
        const QRectF spread = shape.adjusted(-i * 0.8, -i * 0.5, i * 0.8, i * 1.1);
        painter.drawRoundedRect(spread, radius + i * 0.8, radius + i * 0.8);
    }
    // Opaque: nothing can blur what lies behind, and rows showing through the card would be
    // read as part of it. The shadow and rims still give the glass its edge.
    painter.setBrush(glassFill(palette));
    painter.drawRoundedRect(shape, radius, radius);
    // Hairline outside, light rim inside: the edge of the glass.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Radix::sandA6().resolved(palette), 1));
    // Half a pixel of inset centres the 1 pixel pen inside the shape's edge; the rim below sits
    // one pixel further in, with a radius smaller by one to stay concentric.
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor rim(255, 255, 255);
    rim.setAlphaF(dark ? 0.08 : 0.7);
    painter.setPen(QPen(rim, 1));
    painter.drawRoundedRect(shape.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    painter.restore();
}

void PanelStyle::paintGlyph(
    QPainter& painter, const QString& name, const QRectF& box, qreal size, const QColor& colour)
{
    const QPointF c = box.center();
    SymbolIcon::paint(
        painter, QRectF(c.x() - size / 2, c.y() - size / 2, size, size), name, colour);
}

void PanelStyle::paintDashedRule(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    painter.save();
    // The rule runs from x = 0 of its own space.
    painter.translate(rect.left(), rect.top());
    DashedRule::stroke(painter, QRectF(0, 0, rect.width(), rect.height()),
        Radix::sandA6().resolved(palette), 1.5, 3, 7);
    painter.restore();
}

bool PanelStyle::insideCircle(const QPoint& point, const QRect& box)
{
    // The centre is taken as QRectF because QRect::center rounds to whole pixels. For a 16 pixel
    // box at the origin it is (8, 8) with r = 8: (8, 0) is inside, the corner (0, 0) is not.
    const QPointF offset = QPointF(point) - QRectF(box).center();
    const qreal r = qMin(box.width(), box.height()) / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= r * r;
}
