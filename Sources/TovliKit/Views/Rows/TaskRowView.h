#pragma once

#include "MenuEntry.h"
#include "TaskRowLayout.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "TaskCategory.h"
#include "TaskItem.h"

class CheckboxMotion;
class MetaIconHover;
class MetaIconPopover;

// One task in a column: checkbox, title, note and chips (or the compact strip), the dashed rule,
// and the editing, focus, dragged and completing looks. It paints itself and answers clicks by
// hit area; it changes nothing and hands every action to its callbacks. Drags are the board's:
// pointer moves are passed on to the parent, and a press that travels 8 points is no click.
class TaskRowView : public QWidget
{
    Q_OBJECT

public:
    struct Flags {
        bool isLastOpen = false;
        bool isDragging = false;
        bool dragActive = false;
        bool isEditing = false;
        bool focused = false;
        bool isCompleting = false;
        bool compact = false;
        bool operator==(const Flags&) const = default;
    };

    // As far as a press may travel and still count as a click: the board's drag begins there.
    static constexpr double clickSlop = 8;

    explicit TaskRowView(QWidget* parent = nullptr);
    ~TaskRowView() override;

    // The task shown; the row follows its changes. Not owned.
    void setTask(TaskItem* task);
    TaskItem* task() const { return m_task; }
    void setFlags(const Flags& flags);
    const Flags& flags() const { return m_flags; }
    // The lists the context menu offers, in order.
    void setCategories(std::vector<TaskCategory*> categories);

    std::function<void()> onToggle;
    std::function<void()> onDelete;
    std::function<void(TaskCategory*)> onAssign;
    std::function<void()> onEdit;

    // The context menu as data (what contextMenuEvent shows).
    QList<MenuEntry> menuEntries() const;

    // Fades the whole row, for the column's entering rows.
    void setContentOpacity(double opacity);
    double contentOpacity() const { return m_contentOpacity; }

    // The layout at the current width; hit areas and chips for tests and the column.
    const TaskRowLayout& currentLayout() const;
    MetaIconHover* iconHover() const { return m_hover; }
    // The open icon popover, or nullptr.
    MetaIconPopover* iconPopover() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The row may need another height (the task or the form changed).
    void contentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Part { none, checkbox, text };
    Part partAt(QPointF point) const;
    int iconAt(QPointF point) const;
    void invalidate();
    void updateTicked(bool animate);
    void showPopover(int index);

    QPointer<TaskItem> m_task;
    QMetaObject::Connection m_taskConnection;
    Flags m_flags;
    std::vector<QPointer<TaskCategory>> m_categories;
    double m_contentOpacity = 1;

    mutable TaskRowLayout m_layout;
    mutable bool m_layoutValid = false;

    CheckboxMotion* m_checkbox;

    Part m_pressed = Part::none;
    QPointF m_pressPosition;

    MetaIconHover* m_hover = nullptr;
    MetaIconPopover* m_popover = nullptr;
};
