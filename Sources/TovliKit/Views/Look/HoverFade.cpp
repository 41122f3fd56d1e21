#include "HoverFade.h"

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
    if (watched == m_widget && (enter || event->type() == QEvent::HoverLeave)
        && enter != m_hovered) {
        m_hovered = enter;
        m_animation.stop();
        m_animation.setStartValue(m_amount);
        m_animation.setEndValue(enter ? 1.0 : 0.0);
        m_animation.start();
        Q_EMIT hoveredChanged(enter);
    }
    return QObject::eventFilter(watched, event);
}
