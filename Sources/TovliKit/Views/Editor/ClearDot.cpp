/*
 * Draws a cross that gains a translucent circle of the same ink while the pointer is over the
 * widget, tracked by the enter and leave handlers.
 */
#include "ClearDot.h"

#include "PanelStyle.h"

#include <QPainter>

ClearDot::ClearDot(bool onAccent, QWidget* parent)
    : QAbstractButton(parent)
    , m_onAccent(onAccent)
{
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ClearDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Off an accent fill, white could vanish into the background, so the palette's primary colour
    // is used.
    const QColor ink = m_onAccent ? QColor(Qt::white) : PanelStyle::primary(palette());
    if (m_hovered) {
        QColor fill = ink;
        fill.setAlphaF(0.25);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
    }
    PanelStyle::paintGlyph(painter, QStringLiteral("xmark"), QRectF(rect()), 11, ink);
}

void ClearDot::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void ClearDot::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

// Limits clicks to the circle within the 16 pixel square, so the corners do not press the button.
bool ClearDot::hitButton(const QPoint& pos) const
{
    return PanelStyle::insideCircle(pos, rect());
}
