/*
 * Turns a widget's hover events into an animated amount that its paint code can read. The event
 * filter and followPointer() both end in setHovered(), which drops repeats, so the signal fires
 * only on a real change.
 */
#include "HoverFade.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

HoverFade::HoverFade(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_amount = value.toDouble();
        m_widget->update();
    });
}

bool HoverFade::eventFilter(QObject* watched, QEvent* event)
{
    const bool enter = event->type() == QEvent::HoverEnter;
    // The event is only observed: it goes on to the widget afterwards.
    if (watched == m_widget && (enter || event->type() == QEvent::HoverLeave))
        setHovered(enter);
    return QObject::eventFilter(watched, event);
}

void HoverFade::followPointer()
{
    const bool over = m_widget->isVisible()
        && m_widget->rect().contains(m_widget->mapFromGlobal(QCursor::pos(m_widget->screen())));
    setHovered(over);
}

void HoverFade::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_animation.stop();
    // Starts from the current amount, so a pointer leaving at 0.6 fades from 0.6 to 0 without a
    // jump.
    m_animation.setStartValue(m_amount);
    m_animation.setEndValue(hovered ? 1.0 : 0.0);
    m_animation.start();
    Q_EMIT hoveredChanged(hovered);
}
