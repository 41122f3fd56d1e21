#pragma once

#include "TaskMetaChips.h"

#include <QWidget>

// The small window that hangs from a meta icon with its detail: the note, the schedule or the
// list. A tool-tip window: it never takes the mouse grab or the focus, so the pointer keeps
// moving over the row underneath and leaving the icon closes it.
class MetaIconPopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr double noteMaxWidth = 280;
    static constexpr double arrowHeight = 6;

    explicit MetaIconPopover(QWidget* parent = nullptr);

    // Shows `icon`'s detail below `iconRect` (global coordinates), the arrow on its bottom edge.
    void showFor(const TaskMetaChips::Icon& icon, const QRect& iconRect);
    // Closes it on the row's behalf (the pointer left), without closedElsewhere().
    void dismiss();
    const TaskMetaChips::Icon& icon() const { return m_icon; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Closed by the window system rather than by the row.
    void closedElsewhere();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSizeF contentSize() const;
    void paintNote(QPainter& painter, QPointF origin) const;

    TaskMetaChips::Icon m_icon;
    bool m_dismissing = false;
};
