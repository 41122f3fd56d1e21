#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

// A control's hover fill: 0 away, 1 under the pointer, eased out over 0.12 s. It watches the
// widget's hover events (and turns them on) and repaints it on every step.
class HoverFade : public QObject
{
    Q_OBJECT

public:
    static constexpr int durationMs = 120;

    explicit HoverFade(QWidget* widget);

    bool hovered() const { return m_hovered; }
    // Where the fill stands now, 0…1.
    double amount() const { return m_amount; }
    // Takes the hover from where the pointer is now. A popup window that held the pointer
    // swallows the widget's leave event, so its owner asks again once the popup has gone.
    void followPointer();

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovered(bool hovered);

    QWidget* m_widget;
    QVariantAnimation m_animation;
    bool m_hovered = false;
    double m_amount = 0;
};
