#pragma once

#include <QObject>
#include <QTimer>

// The hover delay of the compact row's meta icons: resting on an icon for 350 ms opens its
// popover, leaving closes it at once. Idle, waiting (the delay runs) or open; a new enter always
// waits the full delay again, and a popover closed from outside stays closed until the pointer
// leaves and comes back.
class MetaIconHover : public QObject
{
    Q_OBJECT

public:
    static constexpr int delayMilliseconds = 350;

    explicit MetaIconHover(QObject* parent = nullptr);

    // The pointer entered icon `index` (leaving any other one).
    void enter(int index);
    // The pointer left the icons.
    void leave();
    // The popover was closed by something other than the pointer.
    void closedElsewhere();

    // The icon under the pointer, or -1.
    int hoveredIndex() const { return m_hovered; }
    // The icon whose popover is open, or -1.
    int shownIndex() const { return m_shown; }
    bool waiting() const { return m_delay.isActive(); }

Q_SIGNALS:
    // The popover of `shownIndex()` opened, or the open one closed (then -1).
    void shownChanged(int index);

private:
    void setShown(int index);

    QTimer m_delay;
    int m_hovered = -1;
    int m_shown = -1;
};
