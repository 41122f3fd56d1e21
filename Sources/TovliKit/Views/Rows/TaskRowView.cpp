/*
 * Shows one task and turns pointer input into callbacks. Task and flag changes go through
 * invalidate() when the height may differ, or plain update() when it does not; the layout is then
 * rebuilt lazily by currentLayout(), which painting, hit testing and the popover share. A click is
 * put together from press, move and release, while moves are ignored so that the parent sees them
 * too. Hovering an icon goes through MetaIconHover, whose signal comes back to showPopover().
 */
#include "TaskRowView.h"

#include "Calendar.h"
#include "CheckboxMotion.h"
#include "Clock.h"
#include "MenuBuilder.h"
#include "MetaIconHover.h"
#include "MetaIconPopover.h"
#include "TaskCategory.h"
#include "TaskCheckbox.h"
#include "TaskItem.h"
#include "TaskRowMenu.h"
#include "TaskRowPainter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

TaskRowView::TaskRowView(QWidget* parent)
    : QWidget(parent)
    , m_checkbox(new CheckboxMotion(this))
    , m_hover(new MetaIconHover(this))
{
    // Without tracking, moves arrive only while a button is down, and neither the checkbox nor the
    // icons could react to hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set on the policy as well as through hasHeightForWidth(), since setting a new policy starts
    // without the flag.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // Repaints the checkbox alone while it animates, with 2 points to spare on each side for what
    // is drawn past its edge.
    connect(m_checkbox, &CheckboxMotion::changed, this,
        [this] { update(currentLayout().checkbox.toAlignedRect().adjusted(-2, -2, 2, 2)); });
    connect(m_hover, &MetaIconHover::shownChanged, this, &TaskRowView::showPopover);
}

TaskRowView::~TaskRowView() = default;

void TaskRowView::setTask(TaskItem* task)
{
    if (m_task == task)
        return;
    // Has to come before the new connection is stored, or changes of the previous task would go on
    // refreshing this row.
    disconnect(m_taskConnection);
    m_task = task;
    if (task) {
        m_taskConnection = connect(task, &TaskItem::changed, this, [this] {
            invalidate();
            updateTicked(isVisible());
        });
    }
    // The hovered index belongs to the previous task's icons. The tick below jumps without
    // animation for a like reason: a different task is shown, nothing was just ticked.
    m_hover->leave();
    invalidate();
    updateTicked(false);
}

void TaskRowView::setFlags(const Flags& flags)
{
    if (m_flags == flags)
        return;
    // Compared before the old flags are overwritten. Of the flags, compact is the one that enters
    // the layout; the others need a repaint and perhaps a new tick.
    const bool formChanged = flags.compact != m_flags.compact;
    m_flags = flags;
    if (formChanged) {
        m_hover->leave();
        invalidate();
    }
    updateTicked(isVisible());
    update();
}

void TaskRowView::setCategories(std::vector<TaskCategory*> categories)
{
    // Held as guarded pointers, so a list deleted later turns null and is left out when the menu
    // is built.
    m_categories.clear();
    for (TaskCategory* list : categories)
        m_categories.emplace_back(list);
}

QList<MenuEntry> TaskRowView::menuEntries() const
{
    if (!m_task)
        return {};
    std::vector<TaskCategory*> lists;
    for (const auto& list : m_categories) {
        if (list)
            lists.push_back(list.data());
    }
    // The callbacks are read when chosen, not when the menu is built.
    QPointer<const TaskRowView> self(this);
    // The row may be gone by the time an entry is chosen, so the callbacks hold a guarded pointer
    // to it and do nothing once it is null.
    TaskRowMenu::Actions actions;
    actions.onEdit = [self] {
        if (self && self->onEdit)
            self->onEdit();
    };
    actions.onDelete = [self] {
        if (self && self->onDelete)
            self->onDelete();
    };
    actions.onAssign = [self](TaskCategory* list) {
        if (self && self->onAssign)
            self->onAssign(list);
    };
    return TaskRowMenu::entries(*m_task, lists, actions);
}

void TaskRowView::setContentOpacity(double opacity)
{
    if (m_contentOpacity == opacity)
        return;
    m_contentOpacity = opacity;
    update();
}

const TaskRowLayout& TaskRowView::currentLayout() const
{
    // The returned reference is to the cached member, so a later call can change what it refers
    // to.
    if (!m_task) {
        m_layout = TaskRowLayout();
        return m_layout;
    }
    const QDateTime now = Clock::now();
    const Calendar calendar = Calendar::current();
    // A changed width is noticed here, so resizing need not clear the flag. Time passing is not;
    // paintEvent() checks for that.
    if (!m_layoutValid || m_layout.width != width()) {
        m_layout = TaskRowLayout::make(*m_task, width(), m_flags.compact, now, calendar);
        m_layoutValid = true;
    }
    return m_layout;
}

int TaskRowView::heightForWidth(int w) const
{
    if (!m_task)
        return 0;
    // The cache answers for its own width. Other widths are measured without being stored, so a
    // parent trying several does not throw the current layout away.
    if (m_layoutValid && m_layout.width == w)
        return int(m_layout.height);
    return int(
        TaskRowLayout::heightFor(*m_task, w, m_flags.compact, Clock::now(), Calendar::current()));
}

QSize TaskRowView::sizeHint() const
{
    const int w = width() > 0 ? width() : 320;
    return { w, heightForWidth(w) };
}

QSize TaskRowView::minimumSizeHint() const
{
    // 2 * 18 + 17 + 40 = 93 wide. The height is left at 0 because it follows from the width.
    return { int(TaskRowLayout::horizontalPadding * 2 + TaskRowLayout::checkboxSide + 40), 0 };
}

void TaskRowView::invalidate()
{
    // Cleared before the signal goes out, so a listener that asks for the height at once gets the
    // new one.
    m_layoutValid = false;
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

void TaskRowView::updateTicked(bool animate)
{
    // A completing row shows its tick before the task itself is completed; without a task the box
    // is empty.
    m_checkbox->setTicked(m_task && (m_task->completed() || m_flags.isCompleting), animate);
}

void TaskRowView::paintEvent(QPaintEvent*)
{
    if (!m_task)
        return;
    // The chips read the clock when drawn: a reminder that passed turns red on the next paint.
    const QDateTime now = Clock::now();
    const Calendar calendar = Calendar::current();
    const TaskRowLayout& layout = currentLayout();
    if (m_flags.compact ? TaskMetaChips::icons(*m_task, now, calendar) != layout.iconModel
                        : TaskMetaChips::chips(*m_task, now, calendar) != layout.chipModel) {
        // Clearing the flag alone makes the currentLayout() call at the end rebuild with the new
        // chips in this same paint. `layout` still holds the old height, which the next test
        // relies on.
        m_layoutValid = false;
        if (TaskRowLayout::heightFor(*m_task, width(), m_flags.compact, now, calendar)
            != layout.height) {
            // Reached when the height changed too, for instance when the last chip went away; the
            // parent then has to lay out again.
            invalidate();
        }
    }
    QPainter painter(this);
    painter.setOpacity(m_contentOpacity);
    TaskRowPainter::State state;
    state.isDragging = m_flags.isDragging;
    state.dragActive = m_flags.dragActive;
    state.isEditing = m_flags.isEditing;
    state.focused = m_flags.focused;
    state.ticked = m_checkbox->tickedValue();
    state.checkboxHover = m_checkbox->hoverValue();
    TaskRowPainter::paint(painter, currentLayout(), *m_task, state, palette());
}

void TaskRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The icons move with the right edge, so an open popover would point at the wrong place.
    m_hover->leave();
}

TaskRowView::Part TaskRowView::partAt(QPointF point) const
{
    const TaskRowLayout& layout = currentLayout();
    // The 10 points between checkbox and text belong to neither and give none. Icons of a compact
    // row lie inside the text area, so clicking one opens the editor.
    if (layout.checkbox.contains(point))
        return Part::checkbox;
    if (layout.textArea.contains(point))
        return Part::text;
    return Part::none;
}

int TaskRowView::iconAt(QPointF point) const
{
    const TaskRowLayout& layout = currentLayout();
    for (int i = 0; i < layout.icons.size(); ++i) {
        if (layout.icons.at(i).rect.contains(point))
            return i;
    }
    // Also the answer for a full row, whose layout has no icons.
    return -1;
}

void TaskRowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = partAt(event->position());
    m_pressPosition = event->position();
    m_hover->leave();
    // Accepted so the release comes back here; the moves go on to the board.
    event->accept();
}

void TaskRowView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    m_checkbox->setHovered(currentLayout().checkbox.contains(p));
    if (event->buttons() == Qt::NoButton) {
        const int icon = iconAt(p);
        if (icon >= 0)
            m_hover->enter(icon);
        else
            m_hover->leave();
    } else if (m_pressed != Part::none && QLineF(m_pressPosition, p).length() >= clickSlop) {
        // Forgotten for good once the pointer has gone too far: coming back to the starting point
        // does not make it a click again.
        m_pressed = Part::none;
    }
    event->ignore();
}

void TaskRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied and cleared first, so no way out of this function leaves a press behind.
    const Part pressed = m_pressed;
    m_pressed = Part::none;
    // A click must end on the part where it began, less than 8 points away in a straight line: 5
    // across and 5 down is 7.07 and counts, 6 and 6 is 8.49 and does not.
    if (event->button() != Qt::LeftButton || pressed == Part::none
        || QLineF(m_pressPosition, event->position()).length() >= clickSlop
        || partAt(event->position()) != pressed) {
        event->ignore();
        return;
    }
    // A drag on the board is no click, wherever it ends.
    if (m_flags.dragActive) {
        event->ignore();
        return;
    }
    if (pressed == Part::checkbox) {
        if (onToggle)
            onToggle();
    } else if (onEdit) {
        onEdit();
    }
}

void TaskRowView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_checkbox->setHovered(false);
    m_hover->leave();
}

void TaskRowView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A row can be hidden under a resting pointer, so the hover is ended here as well.
    m_hover->leave();
}

void TaskRowView::contextMenuEvent(QContextMenuEvent* event)
{
    // Empty without a task, and then no menu opens.
    const QList<MenuEntry> entries = menuEntries();
    if (entries.isEmpty())
        return;
    m_hover->leave();
    QPointer<QMenu> menu = MenuBuilder::build(entries, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once instead of waiting for a choice, so the menu deletes itself on closing and
    // its entries run after this function has ended.
    menu->popup(event->globalPos());
}

MetaIconPopover* TaskRowView::iconPopover() const
{
    // The popover is kept for reuse after it closes, so having one does not mean that it is open.
    return m_popover && m_popover->isVisible() ? m_popover : nullptr;
}

void TaskRowView::showPopover(int index)
{
    const TaskRowLayout& layout = currentLayout();
    // An index outside the current icons, such as -1 or one from an earlier layout, closes the
    // popover.
    if (index < 0 || index >= layout.icons.size()) {
        if (m_popover)
            m_popover->dismiss();
        return;
    }
    // Created on first use and owned by the row. The connection is made here once, so reuse does
    // not add a second one.
    if (!m_popover) {
        m_popover = new MetaIconPopover(this);
        connect(
            m_popover, &MetaIconPopover::closedElsewhere, m_hover, &MetaIconHover::closedElsewhere);
    }
    // Rounded outwards to whole pixels, then moved to screen coordinates for the popover.
    const QRect iconRect = layout.icons.at(index).rect.toAlignedRect();
    m_popover->showFor(
        layout.icons.at(index).icon, QRect(mapToGlobal(iconRect.topLeft()), iconRect.size()));
}
