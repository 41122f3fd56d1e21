/*
 * Draws a rounded square from two animated values and turns a left click on it into a call of
 * `action`. Hover events and setCompleted() pass their state to the CheckboxMotion; its changed
 * signal schedules a repaint, which reads the current values back for paint(). A click does not
 * tick the box by itself: the mark changes once setCompleted() is called.
 */
#include "TaskCheckbox.h"

#include "CheckboxMotion.h"
#include "Radix.h"
#include "SymbolIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QColor mix(const QColor& a, const QColor& b, double t)
{
    // An overshooting spring would otherwise push a channel past its end colour: 0.2 to 1.0 at 1.1
    // gives 1.08.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

TaskCheckbox::TaskCheckbox(QWidget* parent)
    : QWidget(parent)
    , m_motion(new CheckboxMotion(this))
{
    setFixedSize(int(side), int(side));
    setCursor(Qt::PointingHandCursor);
    connect(m_motion, &CheckboxMotion::changed, this, qOverload<>(&QWidget::update));
}

bool TaskCheckbox::completed() const
{
    return m_motion->ticked();
}

void TaskCheckbox::setCompleted(bool completed)
{
    m_motion->setTicked(completed, isVisible());
}

bool TaskCheckbox::hovered() const
{
    return m_motion->hovered();
}

QSize TaskCheckbox::sizeHint() const
{
    return { int(side), int(side) };
}

void TaskCheckbox::paint(
    QPainter& painter, const QRectF& rect, const QPalette& palette, double ticked, double hover)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor empty
        = mix(Radix::sandA3().resolved(palette), Radix::sandA4().resolved(palette), hover);
    const QColor accent = palette.color(QPalette::Highlight);
    QPainterPath box;
    box.addRoundedRect(rect, 5, 5);
    painter.fillPath(box, mix(empty, accent, ticked));
    if (ticked > 0.01) {
        // The mark grows from 0.4 of its size and fades in with the fill.
        const double scale = 0.4 + 0.6 * ticked;
        // Half ticked gives a scale of 0.7 and a mark 7 wide; an overshoot to 1.1 gives 10.6.
        const double mark = 10 * scale;
        const QRectF markRect(
            rect.center().x() - mark / 2, rect.center().y() - mark / 2, mark, mark);
        // Multiplied into the painter's own opacity, so a caller that is already fading its
        // content keeps that fade.
        painter.setOpacity(painter.opacity() * std::clamp(ticked, 0.0, 1.0));
        SymbolIcon::paint(painter, markRect, QStringLiteral("checkmark"), Qt::white);
    }
    painter.restore();
}

void TaskCheckbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, side, side), palette(), m_motion->tickedValue(),
        m_motion->hoverValue());
}

void TaskCheckbox::enterEvent(QEnterEvent*)
{
    m_motion->setHovered(true);
}

void TaskCheckbox::leaveEvent(QEvent*)
{
    m_motion->setHovered(false);
}

void TaskCheckbox::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so its release cannot count as a click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TaskCheckbox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // Cleared before the callback, so whatever that runs finds no press pending.
    m_pressed = false;
    if (click && action)
        action();
}
