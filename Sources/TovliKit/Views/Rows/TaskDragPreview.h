#pragma once

#include "TaskItem.h"

#include <QPointer>
#include <QWidget>

// The card that follows the pointer during a drag: the task's row, painted by the same painter
// as the row, on a rounded card with a hairline rim and a soft shadow. It takes no pointer
// input. The board frames it to the grabbed row's size; the shadow falls outside that frame.
class TaskDragPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TaskDragPreview(QWidget* parent = nullptr);

    void setTask(TaskItem* task);
    TaskItem* task() const { return m_task; }
    void setCompact(bool compact);
    bool compact() const { return m_compact; }

    // Paints the card into `rect` (its own shadow excluded), for tests and other hosts.
    static void paintCard(QPainter& painter, const QRectF& rect, const TaskItem& task, bool compact,
        const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TaskItem> m_task;
    bool m_compact = false;
};
