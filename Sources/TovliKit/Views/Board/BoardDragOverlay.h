#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class BoardDragState;
class TaskDragPreview;
class TaskItem;

// The top layer of the board while a task is dragged: the floating copy of the grabbed row,
// moving with the pointer, or, over a list tab, a tag badge beside the pointer. It covers
// the whole board and takes no pointer input.
class BoardDragOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr double badgeSide = 30;
    static constexpr double badgeRadius = 8;
    static constexpr double badgeOffset = 18;

    // Reads the shared drag state (not owned); `findTask` resolves the dragged id.
    BoardDragOverlay(BoardDragState* dragState, std::function<TaskItem*(const QUuid&)> findTask,
        QWidget* parent = nullptr);

    void setCompact(bool compact);

    // What is drawn now, for the board's tests and pictures.
    bool cardShown() const;
    bool badgeShown() const;
    QRect cardGeometry() const;
    QRectF badgeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<BoardDragState> m_dragState;
    std::function<TaskItem*(const QUuid&)> m_findTask;
    TaskDragPreview* m_card;
    bool m_badge = false;
};
