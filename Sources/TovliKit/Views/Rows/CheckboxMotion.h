#pragma once

#include "Spring.h"

#include <QObject>
#include <QVariantAnimation>

// The two animated values of a task checkbox: how ticked it is (a spring with a slight bounce
// as the box fills and the mark pops in) and how hovered (eased out over 0.12 s). Shared by the
// checkbox widget and the row that paints its own checkbox.
class CheckboxMotion : public QObject
{
    Q_OBJECT

public:
    static Spring tickSpring() { return { 0.3, 0.55 }; }
    static constexpr int hoverMilliseconds = 120;

    explicit CheckboxMotion(QObject* parent = nullptr);

    bool ticked() const { return m_ticked; }
    // Animated when `animate`, else jumps (a row that is not on screen yet).
    void setTicked(bool ticked, bool animate);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);

    // 0 empty … 1 ticked; overshoots while the spring bounces.
    double tickedValue() const { return m_tickedValue; }
    double hoverValue() const { return m_hoverValue; }

Q_SIGNALS:
    void changed();

private:
    bool m_ticked = false;
    bool m_hovered = false;
    double m_tickedValue = 0;
    double m_hoverValue = 0;
    QVariantAnimation m_tick;
    QVariantAnimation m_hover;
};
