/*
 * Runs two animations that turn the ticked and hovered flags into gradual values, where a setter
 * called with the state it already has does nothing and every new value is announced through
 * changed().
 */
#include "CheckboxMotion.h"

CheckboxMotion::CheckboxMotion(QObject* parent)
    : QObject(parent)
{
    const Spring spring = tickSpring();
    // The animation runs the clock; the spring gives the curve.
    m_tick.setStartValue(0.0);
    m_tick.setEndValue(spring.settlingDuration());
    m_tick.setDuration(int(spring.settlingDuration() * 1000));
    connect(&m_tick, &QVariantAnimation::valueChanged, this, [this, spring](const QVariant& v) {
        const double from = m_ticked ? 0.0 : 1.0;
        const double to = m_ticked ? 1.0 : 0.0;
        // Unticking at progress 0.25 gives 1 + (0 - 1) * 0.25 = 0.75; a progress above 1 carries
        // the value past its end.
        m_tickedValue = from + (to - from) * spring.progress(v.toDouble());
        Q_EMIT changed();
    });
    m_hover.setDuration(hoverMilliseconds);
    m_hover.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_hoverValue = v.toDouble();
        Q_EMIT changed();
    });
}

void CheckboxMotion::setTicked(bool ticked, bool animate)
{
    if (m_ticked == ticked)
        return;
    m_ticked = ticked;
    m_tick.stop();
    if (animate) {
        m_tick.start();
    } else {
        m_tickedValue = ticked ? 1 : 0;
        Q_EMIT changed();
    }
}

void CheckboxMotion::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover.stop();
    // Starting from the value on show lets a reversal midway turn back without a jump.
    m_hover.setStartValue(m_hoverValue);
    m_hover.setEndValue(hovered ? 1.0 : 0.0);
    m_hover.start();
}
