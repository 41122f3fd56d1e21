/*
 * Draws a capsule button and sizes it to its glyph and text. setContent() stores both and resizes
 * the button through sizeHint(), whose paddings paintEvent() repeats to place glyph and text, so
 * the two must change together. Hover and press alter the fill alone.
 */
#include "GlassCapsuleButton.h"

#include "PanelStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int capsuleHeight = 24;
constexpr int hPadding = 9;
constexpr int spacing = 4;
constexpr int textSize = 14;

} // namespace

GlassCapsuleButton::GlassCapsuleButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reachable with Tab, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void GlassCapsuleButton::setContent(const QString& glyph, int glyphSize, const QString& text)
{
    m_glyph = glyph;
    m_glyphSize = glyphSize;
    setText(text);
    // updateGeometry() tells a surrounding layout about the new size; resize() covers a button
    // placed without one.
    updateGeometry();
    resize(sizeHint());
    update();
}

void GlassCapsuleButton::setInk(const QColor& ink)
{
    m_ink = ink;
    update();
}

QSize GlassCapsuleButton::sizeHint() const
{
    // Without text the size is fixed at 24 × 24 and the glyph size plays no part.
    if (text().isEmpty())
        return { capsuleHeight, capsuleHeight };
    const QFontMetrics metrics(PanelStyle::font(textSize));
    // With a glyph of 12 and a text 40 wide: 9 + 12 + 4 + 40 + 9 = 74.
    return { hPadding + m_glyphSize + spacing + metrics.horizontalAdvance(text()) + hPadding,
        capsuleHeight };
}

void GlassCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen width so that the one-pixel outline falls inside the widget and on
    // whole pixels; a height of 24 leaves a shape of 23 and a radius of 11.5.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = shape.height() / 2;
    painter.setPen(QPen(PanelStyle::primaryAt(palette(), 0.1), 1));
    // Pressed wins over hovered.
    painter.setBrush(PanelStyle::primaryAt(palette(), isDown() ? 0.14 : m_hovered ? 0.09 : 0.05));
    painter.drawRoundedRect(shape, radius, radius);

    // Until setInk() supplies a valid colour, the palette's secondary ink is used.
    const QColor ink = m_ink.isValid() ? m_ink : PanelStyle::secondary(palette());
    if (text().isEmpty()) {
        PanelStyle::paintGlyph(painter, m_glyph, QRectF(rect()), m_glyphSize, ink);
        return;
    }
    const QRectF glyphBox(hPadding, (capsuleHeight - m_glyphSize) / 2.0, m_glyphSize, m_glyphSize);
    PanelStyle::paintGlyph(painter, m_glyph, glyphBox, m_glyphSize, ink);
    painter.setFont(PanelStyle::font(textSize));
    painter.setPen(ink);
    // The extra pixel gives the text slack against rounding: in the 74-pixel button above it gets
    // 41 for its 40.
    const QRectF textBox(hPadding + m_glyphSize + spacing, 0,
        width() - hPadding - m_glyphSize - spacing - hPadding + 1, capsuleHeight);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void GlassCapsuleButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlassCapsuleButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Tests the full rectangle's capsule, not the inset outline. In a 24 × 24 button the point (1, 1)
// lies about 15.6 from the centre, beyond the radius of 12, and misses.
bool GlassCapsuleButton::hitButton(const QPoint& pos) const
{
    QPainterPath shape;
    const qreal radius = capsuleHeight / 2.0;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    return shape.contains(pos);
}
