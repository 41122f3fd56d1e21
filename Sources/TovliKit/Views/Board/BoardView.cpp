#include "BoardView.h"

#include "AnchoredPopover.h"
#include "BoardColumnRow.h"
#include "BoardDragOverlay.h"
#include "BoardModel.h"
#include "ColumnView.h"
#include "CompactCategoryStrip.h"
#include "CompletedButton.h"
#include "CreateTaskPanel.h"
#include "DoneListView.h"
#include "GlassWindowBackground.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "UpdatePill.h"
#include "ViewModeButton.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>

namespace {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

BoardView::BoardView(ModelContext& context, ReminderSink& reminders, const QStringList& arguments,
    QSettings* settings, NotificationCenter* notifications, QWidget* parent)
    : QWidget(parent)
    , m_notifications(notifications ? *notifications : NotificationCenter::defaultCenter())
    , m_model(new BoardModel(context, reminders, arguments, settings, notifications, this))
{
    BoardDragState* drag = &m_model->dragState();

    m_background = new GlassWindowBackground(this);
    m_row = new BoardColumnRow(drag, this);
    m_strip = new CompactCategoryStrip(drag, this);
    column(Bucket::later)->setHeaderAccessory(m_strip->headerSlot());
    m_strip->setOverlayHost(m_row);

    m_panel = new CreateTaskPanel(this);
    m_updatePill = new UpdatePill(this);
    m_viewMode = new ViewModeButton(
        m_model->compactRows(), [this] { toggleViewMode(); }, this);
    m_completed = new CompletedButton(this);
    m_donePopover = new AnchoredPopover(this);
    // The board's popovers hang below their controls.
    m_donePopover->setPreferredEdge(Qt::BottomEdge);
    m_doneList = new DoneListView;
    m_donePopover->setContent(m_doneList);
    m_overlay = new BoardDragOverlay(
        drag, [this](const QUuid& id) { return m_model->task(id); }, this);
    m_overlay->setCompact(m_model->compactRows());

    // The column row: its columns, keys, focus and the click nobody took.
    for (ColumnView* view : m_row->columns()) {
        view->onToggle = [this](TaskItem* task) { m_model->toggle(task->id()); };
        view->onDelete = [this](TaskItem* task) { m_model->deleteTask(task->id()); };
        view->onAssign = [this](TaskItem* task, TaskCategory* category) {
            m_model->assignTaskCategory(
                task->id(), category ? std::optional<QUuid>(category->id()) : std::nullopt);
        };
        view->onEdit = [this](TaskItem* task) { m_model->beginEditing(task->id()); };
        view->findTask = [this](const QUuid& id) { return m_model->task(id); };
        connect(view, &ColumnView::framesChanged, this, &BoardView::scheduleFramePass);
    }
    m_row->onKey = [this](int key, Qt::KeyboardModifiers modifiers) {
        const bool handled = m_model->handleBoardKey(key, modifiers);
        // Keyboard mode ends when the pointer leaves where it was last seen; a pointer not
        // seen since launch stands where the cursor is.
        if (handled && !m_lastPointer)
            m_lastPointer = QCursor::pos();
        return handled;
    };
    connect(m_row, &BoardColumnRow::boardFocusChanged, m_model, &BoardModel::setBoardFocused);
    connect(m_row, &BoardColumnRow::clickedUnclaimed, m_model, &BoardModel::columnRowClicked);

    // The list strip.
    m_strip->onSelect
        = [this](const std::optional<QUuid>& id) { m_model->setSelectedCategoryId(id); };
    m_strip->onCreate = [this](const QString& name, const QString& colorHex) {
        m_model->createCategory(name, colorHex);
    };
    m_strip->onDelete = [this](TaskCategory* category) { m_model->deleteCategory(category->id()); };
    connect(m_strip, &CompactCategoryStrip::framesChanged, this, &BoardView::scheduleFramePass);

    // The create/edit panel: it hands drafts back, the board turns them into tasks.
    m_panel->setOnCreate([this](const EnhancedDraft& draft) { m_model->createEnhanced(draft); });
    m_panel->setOnSave([this](TaskItem* task, const EnhancedDraft& draft) {
        if (task)
            m_model->saveEdit(task->id(), draft);
    });
    m_panel->setOnDelete([this](TaskItem* task) {
        if (task)
            m_model->deleteTask(task->id());
    });
    m_panel->setOnEndEditing([this] { m_model->endEditing(); });
    // The editor counts today and tomorrow in the zone the columns use.
    m_panel->model()->setCalendar(m_model->userCalendar());
    connect(m_model, &BoardModel::calendarChanged, this,
        [this] { m_panel->model()->setCalendar(m_model->userCalendar()); });
    // A closed card hands the keyboard back to the board, unless the user has put it elsewhere.
    connect(m_panel, &CreateTaskPanel::cardClosed, this, [this] {
        QWidget* focused = window()->focusWidget();
        if (!focused || focused == m_panel || m_panel->isAncestorOf(focused))
            m_row->setFocus(Qt::OtherFocusReason);
    });
    // The panel raises itself when it moves; the controls and the drag card stay above it.
    m_panel->installEventFilter(this);

    // The top-right controls and the done popover.
    connect(m_updatePill, &QAbstractButton::clicked, this,
        [this] { m_notifications.post(NotificationName::tovliCheckForUpdates); });
    connect(m_completed, &QAbstractButton::clicked, this,
        [this] { m_model->setShowDone(!m_model->showDone()); });
    connect(m_completed, &CompletedButton::hoveredChanged, m_model, &BoardModel::setDoneHovered);
    connect(m_donePopover, &AnchoredPopover::dismissed, this, [this] {
        // Closed by the window system before it reached the screen: the request stands, and
        // the board's next expose opens it.
        if (m_donePopover->reachedScreen())
            m_model->setShowDone(false);
    });
    m_doneList->onToggle = [this](TaskItem* task) { m_model->toggle(task->id()); };
    m_doneList->onDelete = [this](TaskItem* task) { m_model->deleteTask(task->id()); };

    // The board's state drives every piece.
    for (auto signal : { &BoardModel::tasksChanged, &BoardModel::nowChanged,
             &BoardModel::selectedCategoryIdChanged, &BoardModel::completingIdsChanged,
             &BoardModel::editingTaskChanged, &BoardModel::focusChanged,
             &BoardModel::categoriesChanged, &BoardModel::compactRowsChanged })
        connect(m_model, signal, this, &BoardView::refreshColumns);
    connect(m_model, &BoardModel::categoriesChanged, this, &BoardView::refreshStrip);
    connect(m_model, &BoardModel::selectedCategoryIdChanged, this, &BoardView::refreshStrip);
    connect(m_model, &BoardModel::categoriesChanged, this, &BoardView::refreshPanel);
    connect(m_model, &BoardModel::selectedCategoryIdChanged, this, &BoardView::refreshPanel);
    connect(m_model, &BoardModel::editingTaskChanged, this, &BoardView::refreshPanel);
    connect(m_model, &BoardModel::tasksChanged, this, &BoardView::refreshDone);
    connect(m_model, &BoardModel::showDoneChanged, this, &BoardView::refreshDone);
    connect(m_model, &BoardModel::compactRowsChanged, this, [this] {
        m_viewMode->setCompact(m_model->compactRows());
        m_overlay->setCompact(m_model->compactRows());
    });
    connect(m_model, &BoardModel::updateAvailableChanged, this, [this] {
        m_updatePill->setPresent(m_model->updateAvailable());
        layoutControls();
    });

    // The window's scene phase: leaving the active state ends a drag.
    connect(
        qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            const bool active = state == Qt::ApplicationActive;
            if (!active)
                m_gesture = {};
            m_model->sceneActiveChanged(active);
            if (active)
                m_model->applicationBecameActive();
        });

    qApp->installEventFilter(this);
    refreshColumns();
    refreshStrip();
    refreshPanel();
    refreshDone();
    restack();
}

BoardView::~BoardView()
{
    qApp->removeEventFilter(this);
    // Hidden while still whole: a shown board closed by ~QWidget would hide its children and
    // move the focus only then, and their signals would reach a board that is half gone.
    hide();
}

ColumnView* BoardView::column(Bucket bucket) const
{
    return m_row->column(bucket);
}

void BoardView::toggleViewMode()
{
    m_model->setCompactRows(!m_model->compactRows());
}

void BoardView::refreshColumns()
{
    const std::optional<QUuid> selected = m_model->selectedCategoryId();
    for (Bucket bucket : BoardModel::columns) {
        ColumnView::Inputs inputs;
        inputs.bucket = bucket;
        inputs.tasks = m_model->tasks(bucket);
        inputs.now = m_model->now();
        inputs.categories = m_model->categories();
        inputs.editingTaskId = m_model->editingTaskId();
        inputs.editingRowHeight = m_model->editingRowHeight();
        inputs.focusedTaskId = m_model->shownFocusId();
        inputs.completingIds = m_model->completingIds();
        inputs.compact = m_model->compactRows();
        // Choosing another tab scrolls the later column back to its top.
        if (bucket == Bucket::later)
            inputs.scrollResetKey = selected ? uuidText(*selected) : QStringLiteral("all");
        column(bucket)->setInputs(inputs);
    }
}

void BoardView::refreshStrip()
{
    m_strip->setCategories(m_model->categories());
    m_strip->setSelectedId(m_model->selectedCategoryId());
}

void BoardView::refreshPanel()
{
    const auto& categories = m_model->categories();
    m_panel->setCategories(QList<TaskCategory*>(categories.begin(), categories.end()));
    m_panel->setDefaultListId(m_model->selectedCategoryId());
    m_panel->setEditingTask(m_model->editingTask());
}

void BoardView::refreshDone()
{
    m_completed->setOpen(m_model->showDone());
    if (!m_model->showDone()) {
        if (m_donePopover->isVisible())
            m_donePopover->hide();
        return;
    }
    m_doneList->setTasks(m_model->doneTasks());
    // A popover needs the board on screen to hang from its button: one opened while the
    // board's window is still being shown is closed again by that showing. The window's
    // expose brings it (eventFilter()).
    const QWindow* handle = window()->windowHandle();
    if (!m_donePopover->isVisible() && m_completed->isVisible() && handle && handle->isExposed())
        m_donePopover->popUp(m_completed);
}

void BoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    m_row->setGeometry(rect());
    m_overlay->setGeometry(rect());
    layoutControls();
    scheduleFramePass();
}

void BoardView::layoutControls()
{
    // Right to left from the top-trailing corner, centred on one line.
    const int lineHeight = CompletedButton::side;
    int right = width() - controlsInset;
    auto place = [&](QWidget* control) {
        const QSize size = control->sizeHint();
        control->setGeometry(right - size.width(), controlsInset + (lineHeight - size.height()) / 2,
            size.width(), size.height());
        right -= size.width() + controlsSpacing;
    };
    place(m_completed);
    place(m_viewMode);
    if (m_updatePill->isPresent() || m_updatePill->isVisible())
        place(m_updatePill);
}

void BoardView::restack()
{
    m_background->lower();
    m_row->stackUnder(m_panel);
    m_updatePill->raise();
    m_viewMode->raise();
    m_completed->raise();
    m_overlay->raise();
}

void BoardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_model->appeared();
    refreshColumns();
    scheduleFramePass();
}

void BoardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_gesture = {};
    m_model->disappeared();
}

void BoardView::scheduleFramePass()
{
    if (m_framePassPending)
        return;
    m_framePassPending = true;
    QMetaObject::invokeMethod(this, &BoardView::collectFrames, Qt::QueuedConnection);
}

void BoardView::collectFrames()
{
    m_framePassPending = false;
    BoardFrameCollector& frames = m_model->frames();
    frames.beginPass();
    for (ColumnView* view : m_row->columns())
        view->reportFrames(frames, this);
    m_strip->reportFrames(frames, this);
    frames.reportBoardSize(QSizeF(size()));
    frames.endPass();
}

void BoardView::finishAnimations()
{
    for (ColumnView* view : m_row->columns())
        view->finishAnimations();
    m_strip->finishAnimations();
    m_updatePill->finishAnimations();
    layoutControls();
    collectFrames();
}

bool BoardView::insideColumnRow(QPointF location) const
{
    // The topmost widget there: an overlay above the row (panel, controls) is not the row.
    const QWidget* widget = childAt(location.toPoint());
    return widget && (widget == m_row || m_row->isAncestorOf(widget));
}

bool BoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::ZOrderChange) {
        restack();
        return false;
    }
    switch (event->type()) {
    case QEvent::Expose:
        // The done list asked for before the window was on screen (--debug-done-open).
        if (QWidget* top = window(); top && watched == top->windowHandle() && m_model->showDone()
            && !m_donePopover->isVisible())
            QMetaObject::invokeMethod(this, &BoardView::refreshDone, Qt::QueuedConnection);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Taken where the window receives it, before Qt picks a widget: once a drag begins,
        // the grabbed row leaves its column and would take the rest of the gesture with it.
        if (QWidget* top = window(); top && watched == top->windowHandle())
            return filterPointer(event);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool BoardView::filterPointer(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    const QPointF location = mapFromGlobal(mouse->globalPosition());

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_lastPointer = global;
        // Only presses inside the column row start the board's drag; the panel, the controls
        // and popovers are not part of it.
        if (mouse->button() == Qt::LeftButton && insideColumnRow(location)) {
            collectFrames();
            m_gesture = { true, false, location };
        }
        return false;
    case QEvent::MouseMove: {
        const bool moved = !m_lastPointer || *m_lastPointer != global;
        m_lastPointer = global;
        // Rows that move under a resting pointer bring moves to the same spot: not a move.
        if (moved && insideColumnRow(location))
            m_model->pointerMoved();
        if (!m_gesture.tracking || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF delta = location - m_gesture.start;
        if (!m_gesture.began && std::hypot(delta.x(), delta.y()) < dragMinimumDistance)
            return false;
        m_gesture.began = true;
        m_model->dragChanged(m_gesture.start, location, QSizeF(delta.x(), delta.y()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton || !m_gesture.tracking)
            return false;
        const bool began = m_gesture.began;
        m_gesture = {};
        if (!began)
            return false;
        m_model->dragEnded();
        // The drag's release is nobody's click.
        return true;
    }
    default:
        return false;
    }
}
