/*
 * Paints a square button whose rounded background depends on two states: the accent colour while
 * open, otherwise a tint as strong as HoverFade's amount. Clicks come from QAbstractButton, and
 * hitButton() limits them to the rounded shape that paintEvent() fills.
 */
#include "CompletedButton.h"

#include "HoverFade.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double glyphSize = 15;

} // namespace

CompletedButton::CompletedButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_hover(new HoverFade(this))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("已完成的任务"));
    connect(m_hover, &HoverFade::hoveredChanged, this, &CompletedButton::hoveredChanged);
}

void CompletedButton::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    // Its popover held the pointer meanwhile; the leave event went there.
    if (!open)
        m_hover->followPointer();
    update();
}

bool CompletedButton::hovered() const
{
    return m_hover->hovered();
}

bool CompletedButton::hitButton(const QPoint& pos) const
{
    // The same rounded rectangle as in paintEvent(), so a press in a cut-off corner does not
    // count.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape.contains(pos);
}

void CompletedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    if (m_open) {
        painter.fillPath(shape, PanelStyle::accent(palette()));
    } else if (m_hover->amount() > 0) {
        QColor fill = Radix::sandA3().resolved(palette());
        // Scales the colour's own alpha instead of replacing it: at an amount of 0.5 the tint has
        // half its full strength.
        fill.setAlphaF(fill.alphaF() * float(m_hover->amount()));
        painter.fillPath(shape, fill);
    }
    const QColor ink = m_open ? QColor(Qt::white) : PanelStyle::secondary(palette());
    // Centred: (32 - 15) / 2 leaves 8.5 points on each side.
    const QRectF glyph((width() - glyphSize) / 2, (height() - glyphSize) / 2, glyphSize, glyphSize);
    SymbolIcon::paint(painter, glyph, QStringLiteral("checklist"), ink);
}
