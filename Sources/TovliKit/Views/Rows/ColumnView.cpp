#include "ColumnView.h"

#include "BoardFrameCollector.h"
#include "Calendar.h"
#include "Clock.h"
#include "ColumnHeader.h"
#include "HeaderBand.h"
#include "Radix.h"
#include "SymbolIcon.h"
#include "TaskRowLayout.h"
#include "TaskRowView.h"
#include "TovliFont.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

// The scrolled stack: hosts the row widgets and paints the pictures of leaving rows under them.
class ColumnView::Content : public QWidget
{
public:
    explicit Content(ColumnView* column)
        : QWidget(nullptr)
        , m_column(column)
    {
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_column->m_leaving.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const Leaving& leaving : m_column->m_leaving) {
            // Shrinks to 0.96 about its top leading corner while it fades out.
            const double p = std::clamp(leaving.progress, 0.0, 1.0);
            painter.save();
            painter.translate(leaving.topLeft);
            painter.scale(1 - 0.04 * p, 1 - 0.04 * p);
            painter.setOpacity(1 - p);
            painter.drawPixmap(QPointF(0, 0), leaving.picture);
            painter.restore();
        }
    }

private:
    ColumnView* m_column;
};

ColumnView::ColumnView(BoardDragState* dragState, QWidget* parent)
    : QWidget(parent)
    , m_dragState(dragState)
    , m_header(new ColumnHeader(this))
    , m_band(new HeaderBand(this))
    , m_scroll(new QScrollArea(this))
    , m_content(new Content(this))
{
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    // setWidget() turns the background on; the column lies on the board's glass.
    m_content->setAutoFillBackground(false);
    m_scroll->viewport()->installEventFilter(this);
    m_band->raise();
    m_header->raise();

    m_clock.start();
    m_ticker.setInterval(16);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &ColumnView::tick);
    m_relayoutSoon.setSingleShot(true);
    m_relayoutSoon.setInterval(0);
    connect(&m_relayoutSoon, &QTimer::timeout, this, &ColumnView::relayout);

    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        ensureRows();
        updateBand();
        Q_EMIT framesChanged();
    });
    if (dragState) {
        connect(dragState, &BoardDragState::draggingIdChanged, this, &ColumnView::relayout);
        connect(dragState, &BoardDragState::targetChanged, this, &ColumnView::relayout);
        connect(dragState, &BoardDragState::committingChanged, this, &ColumnView::relayout);
    }
}

ColumnView::~ColumnView()
{
    for (const auto& watch : std::as_const(m_taskWatches))
        disconnect(watch);
}

void ColumnView::setInputs(const Inputs& inputs)
{
    // The board hands the same inputs on many occasions; a task's own changes arrive through
    // its row and its watch.
    if (m_hasInputs && inputs == m_inputs)
        return;
    if (m_hasInputs) {
        // A new time alone moves no row: the rows read the time when they paint, so a repaint
        // is all it takes, however long the column.
        const QDateTime previousNow = std::exchange(m_inputs.now, inputs.now);
        if (inputs == m_inputs) {
            m_content->update();
            return;
        }
        m_inputs.now = previousNow;
    }
    const bool scrollReset = m_hasInputs && inputs.scrollResetKey != m_inputs.scrollResetKey;
    if (inputs.compact != m_inputs.compact)
        m_heights.clear();
    m_inputs = inputs;
    m_hasInputs = true;
    m_header->setTitle(BucketInfo::title(inputs.bucket));
    m_header->setCount(countText());
    watchTasks();
    relayout();
    if (scrollReset)
        m_scroll->verticalScrollBar()->setValue(0);
}

void ColumnView::setHeaderAccessory(QWidget* accessory)
{
    m_header->setAccessory(accessory);
    resizeEvent(nullptr);
}

QString ColumnView::countText() const
{
    // Counts the tasks given, so a task dragged out of the column still counts.
    if (m_inputs.tasks.empty())
        return {};
    return QString::number(qlonglong(m_inputs.tasks.size()));
}

void ColumnView::watchTasks()
{
    // Only measured tasks are watched (see rowHeight()); tasks that left the column go.
    if (m_taskWatches.isEmpty())
        return;
    QSet<TaskItem*> current;
    current.reserve(qsizetype(m_inputs.tasks.size()));
    for (TaskItem* task : m_inputs.tasks)
        current.insert(task);
    for (auto it = m_taskWatches.begin(); it != m_taskWatches.end();) {
        if (!current.contains(it.key())) {
            disconnect(it.value());
            m_heights.remove(it.key());
            it = m_taskWatches.erase(it);
        } else {
            ++it;
        }
    }
}

TaskItem* ColumnView::draggedTask() const
{
    if (!m_dragState || !m_dragState->draggingId())
        return nullptr;
    const QUuid id = *m_dragState->draggingId();
    for (TaskItem* task : m_inputs.tasks) {
        if (task->id() == id)
            return task;
    }
    return findTask ? findTask(id) : nullptr;
}

double ColumnView::clockSeconds() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

double ColumnView::rowHeight(
    TaskItem* task, int width, const QDateTime& now, const Calendar& calendar)
{
    const auto found = m_heights.constFind(task);
    if (found != m_heights.constEnd() && found->first == width)
        return found->second;
    const double h = TaskRowLayout::heightFor(*task, width, m_inputs.compact, now, calendar);
    m_heights.insert(task, { width, h });
    if (!m_taskWatches.contains(task)) {
        // A row not built yet still needs its new height: forget it and lay out soon.
        m_taskWatches.insert(task, connect(task, &TaskItem::changed, this, [this, task] {
            m_heights.remove(task);
            scheduleRelayout();
        }));
    }
    return h;
}

double ColumnView::nearBottom() const
{
    // A viewport's height below what is on screen, as ensureRows() builds them.
    return m_scroll->verticalScrollBar()->value() + 2.0 * std::max(1, height());
}

void ColumnView::scheduleRelayout()
{
    m_relayoutSoon.start();
}

void ColumnView::relayout()
{
    m_relayoutSoon.stop();
    const QScopedValueRollback<bool> inRelayout(m_inRelayout, true);
    TaskItem* dragged = draggedTask();
    const std::optional<BoardDragState::DropTarget> target
        = m_dragState ? m_dragState->target() : std::nullopt;
    m_entries = ColumnEntry::entries(m_inputs.tasks, m_inputs.bucket, dragged, target);
    const QString dragKey
        = ColumnEntry::dragKey(m_dragState ? m_dragState->draggingId() : std::nullopt, target);
    // Tasks by identity: their id texts are made only for rows that need them.
    const std::vector<const TaskItem*> taskIds(m_inputs.tasks.begin(), m_inputs.tasks.end());

    // Which change animates: a new drag situation on the drag spring, a new order of tasks on
    // the list spring; anything else (a width, an edited title) lays out at once.
    std::optional<Spring> spring;
    if (m_laidOut) {
        if (taskIds != m_taskIds)
            spring = listSpring();
        else if (dragKey != m_dragKey)
            spring = dragSpring();
    }
    m_dragKey = dragKey;
    m_taskIds = taskIds;

    // The scroll area fills the column without frame or bars: its viewport is the column's size,
    // also before a pending resize has reached it.
    const int width = this->width();
    const double now = clockSeconds();
    double y = m_header->chromeHeight() + headerListSpacing;
    // Rows down to a viewport below the screen are measured; those further down stand in
    // with the mean height of the measured ones until they come near, so a long column
    // costs what is shown.
    const QDateTime clockNow = Clock::now();
    const Calendar calendar = Calendar::current();
    const double measureBottom = nearBottom();
    double measuredSum = 0;
    int measuredCount = 0;

    std::vector<Slot> next;
    next.reserve(m_entries.size());
    // A slot is its task's, or the ghost's (one per column at most).
    const auto key = [](const ColumnEntry& entry) {
        return QPair<const TaskItem*, bool>(
            entry.kind == ColumnEntry::Kind::ghost ? nullptr : entry.task,
            entry.kind == ColumnEntry::Kind::ghost);
    };
    // Most relayouts keep the order: an entry's slot is looked for at its own place first, and
    // the table of all previous slots is built only once that misses.
    std::optional<QHash<QPair<const TaskItem*, bool>, int>> previous;
    const auto previousSlot = [&](const ColumnEntry& entry, size_t at) -> int {
        if (at < m_slots.size() && key(m_slots[at].entry) == key(entry))
            return int(at);
        if (!previous) {
            previous.emplace();
            previous->reserve(qsizetype(m_slots.size()));
            for (int i = 0; i < int(m_slots.size()); ++i)
                previous->insert(key(m_slots[i].entry), i);
        }
        return previous->value(key(entry), -1);
    };
    std::vector<bool> kept(m_slots.size(), false);

    for (const ColumnEntry& entry : m_entries) {
        Slot slot;
        const int found = previousSlot(entry, next.size());
        if (found >= 0) {
            slot = m_slots[size_t(found)];
            kept[size_t(found)] = true;
        } else {
            slot.shownY = y;
            slot.toY = y;
            if (spring && entry.kind == ColumnEntry::Kind::task) {
                slot.opacity = 0;
                slot.fadeStart = now;
                slot.spring = *spring;
            }
        }
        slot.entry = entry;
        const auto known = m_heights.constFind(entry.task);
        if (std::min(slot.shownY, y) <= measureBottom
            || (known != m_heights.constEnd() && known->first == width)) {
            slot.height = rowHeight(entry.task, width, clockNow, calendar);
            slot.measured = true;
            measuredSum += slot.height;
            ++measuredCount;
        } else {
            slot.height = measuredCount > 0 ? measuredSum / measuredCount : 44;
            slot.measured = false;
        }
        if (slot.toY != y) {
            if (spring) {
                slot.fromY = slot.shownY;
                slot.spring = *spring;
                slot.moveStart = now;
            } else {
                slot.shownY = y;
                slot.moveStart = -1;
            }
            slot.toY = y;
        }
        y += slot.height;
        next.push_back(slot);
    }

    for (int i = 0; i < int(m_slots.size()); ++i) {
        if (kept[i])
            continue;
        Slot& gone = m_slots[i];
        if (!gone.row)
            continue;
        // Task rows leave as their last picture; the ghost just goes.
        if (spring && gone.entry.kind == ColumnEntry::Kind::task && gone.row->isVisible()) {
            Leaving leaving;
            leaving.picture = gone.row->grab();
            leaving.topLeft = QPointF(0, gone.shownY);
            leaving.spring = *spring;
            leaving.start = now;
            m_leaving.append(leaving);
        }
        gone.row->hide();
        gone.row->deleteLater();
    }
    m_slots = std::move(next);
    m_laidOut = true;

    // The rows without the drag: the slots' own heights, and the dragged row back in its place.
    m_restingRows.clear();
    m_restingDraggedId = m_dragState ? m_dragState->draggingId() : std::nullopt;
    if (m_restingDraggedId) {
        m_restingRows.reserve(m_inputs.tasks.size());
        double restingY = m_header->chromeHeight() + headerListSpacing;
        size_t at = 0;
        for (TaskItem* task : m_inputs.tasks) {
            while (at < m_slots.size() && m_slots[at].entry.kind == ColumnEntry::Kind::ghost)
                ++at;
            double h = 0;
            if (at < m_slots.size() && m_slots[at].entry.task == task)
                h = m_slots[at++].height;
            else
                h = rowHeight(task, width, clockNow, calendar);
            m_restingRows.push_back({ task, restingY, h });
            restingY += h;
        }
    }

    const int contentHeight = int(std::ceil(y + bottomPadding));
    m_content->resize(width, std::max(contentHeight, height()));
    for (Slot& slot : m_slots) {
        if (slot.row)
            configureRow(slot);
    }
    ensureRows();
    m_header->setCount(countText());
    updateBand();
    if (spring || !m_leaving.isEmpty())
        startTicker();
    m_content->update();
    update();
    Q_EMIT framesChanged();
}

void ColumnView::configureRow(Slot& slot)
{
    TaskRowView* row = slot.row;
    const bool ghost = slot.entry.kind == ColumnEntry::Kind::ghost;
    TaskItem* task = slot.entry.task;
    const bool dragActive = m_dragState && m_dragState->draggingId().has_value();
    TaskRowView::Flags flags;
    flags.compact = m_inputs.compact;
    if (ghost) {
        flags.isDragging = !(m_dragState && m_dragState->committing());
        flags.dragActive = true;
    } else {
        flags.isLastOpen = m_inputs.tasks.size() == 1;
        flags.dragActive = dragActive;
        flags.isEditing = m_inputs.editingTaskId == task->id();
        flags.focused = m_inputs.focusedTaskId == task->id();
        flags.isCompleting = m_inputs.completingIds.contains(task->id());
    }
    row->setTask(task);
    row->setFlags(flags);
    row->setAttribute(Qt::WA_TransparentForMouseEvents, ghost);
    if (ghost) {
        row->setCategories({});
        row->onToggle = row->onDelete = row->onEdit = {};
        row->onAssign = {};
    } else {
        row->setCategories(m_inputs.categories);
        QPointer<ColumnView> self(this);
        row->onToggle = [self, task] {
            if (self && self->onToggle)
                self->onToggle(task);
        };
        row->onDelete = [self, task] {
            if (self && self->onDelete)
                self->onDelete(task);
        };
        row->onEdit = [self, task] {
            if (self && self->onEdit)
                self->onEdit(task);
        };
        row->onAssign = [self, task](TaskCategory* list) {
            if (self && self->onAssign)
                self->onAssign(task, list);
        };
    }
    placeRow(slot);
}

void ColumnView::placeRow(Slot& slot)
{
    slot.row->setContentOpacity(slot.opacity);
    slot.row->setGeometry(0, int(std::round(slot.shownY)), m_content->width(), int(slot.height));
}

void ColumnView::ensureRows()
{
    // Rows are built only near what is on screen: a viewport's height above and below.
    const int scrollY = m_scroll->verticalScrollBar()->value();
    const int viewHeight = std::max(1, height());
    const double top = scrollY - viewHeight;
    const double bottom = nearBottom();
    for (Slot& slot : m_slots) {
        if (slot.row)
            continue;
        const double a = std::min(slot.shownY, slot.toY);
        const double b = std::max(slot.shownY, slot.toY) + slot.height;
        if (b < top || a > bottom)
            continue;
        // Scrolled near rows whose height is an estimate: measure them first.
        if (!slot.measured && !m_inRelayout) {
            relayout();
            return;
        }
        slot.row = new TaskRowView(m_content);
        connect(slot.row, &TaskRowView::contentChanged, this, [this, row = slot.row] {
            m_heights.remove(row->task());
            scheduleRelayout();
        });
        configureRow(slot);
        slot.row->show();
    }
}

void ColumnView::startTicker()
{
    if (!m_ticker.isActive())
        m_ticker.start();
}

void ColumnView::tick()
{
    const double now = clockSeconds();
    bool running = false;
    for (Slot& slot : m_slots) {
        bool changed = false;
        if (slot.moveStart >= 0) {
            const double t = now - slot.moveStart;
            const double p = slot.spring.progress(t);
            slot.shownY = slot.fromY + (slot.toY - slot.fromY) * p;
            if (t >= slot.spring.settlingDuration()) {
                slot.shownY = slot.toY;
                slot.moveStart = -1;
            } else {
                running = true;
            }
            changed = true;
        }
        if (slot.fadeStart >= 0) {
            const double t = now - slot.fadeStart;
            slot.opacity = std::clamp(slot.spring.progress(t), 0.0, 1.0);
            if (t >= slot.spring.settlingDuration()) {
                slot.opacity = 1;
                slot.fadeStart = -1;
            } else {
                running = true;
            }
            changed = true;
        }
        if (changed && slot.row)
            placeRow(slot);
    }
    for (int i = int(m_leaving.size()) - 1; i >= 0; --i) {
        Leaving& leaving = m_leaving[i];
        const double t = now - leaving.start;
        leaving.progress = leaving.spring.progress(t);
        if (t >= leaving.spring.settlingDuration())
            m_leaving.removeAt(i);
        else
            running = true;
    }
    m_content->update();
    ensureRows();
    if (!running)
        m_ticker.stop();
    Q_EMIT framesChanged();
}

void ColumnView::finishAnimations()
{
    for (Slot& slot : m_slots) {
        slot.shownY = slot.toY;
        slot.moveStart = -1;
        slot.opacity = 1;
        slot.fadeStart = -1;
        if (slot.row)
            placeRow(slot);
    }
    m_leaving.clear();
    m_ticker.stop();
    ensureRows();
    m_content->update();
    Q_EMIT framesChanged();
}

bool ColumnView::contentUnderHeader() const
{
    // The stack's top against the header's bottom, strictly more than a point above it.
    const double chromeBottom = m_header->chromeHeight();
    const double contentTop
        = m_header->chromeHeight() + headerListSpacing - m_scroll->verticalScrollBar()->value();
    return contentTop < chromeBottom - 1;
}

bool ColumnView::headerBandShown() const
{
    return m_band->shown();
}

void ColumnView::updateBand()
{
    m_band->setShown(contentUnderHeader());
}

void ColumnView::resizeEvent(QResizeEvent*)
{
    const int chrome = m_header->chromeHeight();
    m_header->setGeometry(0, 0, width(), chrome);
    m_band->setChromeHeight(chrome);
    m_band->setGeometry(0, 0, width(), chrome + int(HeaderBand::overhang));
    m_scroll->setGeometry(rect());
    if (m_hasInputs) {
        if (m_content->width() != width())
            m_heights.clear();
        relayout();
    }
}

void ColumnView::paintEvent(QPaintEvent*)
{
    if (!emptyStateShown())
        return;
    // "全部完成" under the symbol, centred over the list area; it takes no pointer.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QFont font = TovliFont::system(14);
    const QFontMetricsF metrics(font);
    const double symbol = 42;
    const double spacing = 10;
    const double total = symbol + spacing + metrics.height();
    const QRectF area(rect());
    const double top = area.center().y() - total / 2;
    SymbolIcon::paint(painter, QRectF(area.center().x() - symbol / 2, top, symbol, symbol),
        QStringLiteral("cloud.sun"), Radix::sandA4().resolved(pal));
    painter.setFont(font);
    painter.setPen(Radix::sandA6().resolved(pal));
    const QString text = QStringLiteral("全部完成");
    painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(text) / 2,
                         top + symbol + spacing + metrics.ascent()),
        text);
}

bool ColumnView::eventFilter(QObject* watched, QEvent* event)
{
    // No scrolling while a task is dragged: the gap must stay where the pointer put it.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel && m_dragState
        && m_dragState->draggingId()) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QRect ColumnView::mapToBoard(const QWidget* from, const QRectF& rect, const QWidget* board) const
{
    const QRect r = rect.toAlignedRect();
    if (board && (board == from || board->isAncestorOf(from)))
        return QRect(from->mapTo(board, r.topLeft()), r.size());
    const QPoint origin = board ? board->mapFromGlobal(from->mapToGlobal(QPoint(0, 0)))
                                : from->mapToGlobal(QPoint(0, 0));
    return r.translated(origin);
}

QRectF ColumnView::visibleListRect() const
{
    // The part of the viewport below the header, in viewport coordinates.
    const QWidget* viewport = m_scroll->viewport();
    const int chrome = m_header->mapTo(this, QPoint(0, m_header->chromeHeight())).y()
        - viewport->mapTo(this, QPoint(0, 0)).y();
    return QRectF(0, chrome, viewport->width(), viewport->height() - chrome);
}

ColumnFrame ColumnView::columnFrame(const QWidget* board) const
{
    return { m_inputs.bucket, QRectF(mapToBoard(m_scroll, QRectF(m_scroll->rect()), board)) };
}

QList<TaskRowFrame> ColumnView::rowFrames(const QWidget* board) const
{
    QList<TaskRowFrame> frames;
    const double scrollY = m_scroll->verticalScrollBar()->value();
    const QRectF visible = visibleListRect();
    // Returns false once the first row below what is shown has been reported.
    const auto report = [&](const TaskItem* task, double top, double height) {
        const QRectF inViewport(0, top - scrollY, m_content->width(), height);
        if (inViewport.top() >= visible.bottom()) {
            // The first row below what is shown: a line on the bottom edge, which no pick finds.
            const QRectF edge(inViewport.left(), visible.bottom(), inViewport.width(), 0);
            frames.append({ task->id(), m_inputs.bucket,
                QRectF(QRectF(mapToBoard(m_scroll->viewport(), edge, board)).topLeft(),
                    QSizeF(inViewport.width(), 0)) });
            return false;
        }
        const QRectF shown = inViewport.intersected(visible);
        if (!shown.isEmpty()) {
            frames.append({ task->id(), m_inputs.bucket,
                QRectF(mapToBoard(m_scroll->viewport(), shown, board)) });
        }
        return true;
    };
    if (m_restingDraggedId) {
        for (const RestingRow& row : m_restingRows) {
            // The dragged row is not on screen; its place still counts for the rows below.
            if (row.task->id() == *m_restingDraggedId)
                continue;
            if (!report(row.task, std::round(row.top), row.height))
                break;
        }
        return frames;
    }
    for (const Slot& slot : m_slots) {
        // The ghost reports nothing: hit tests see only real rows.
        if (slot.entry.kind != ColumnEntry::Kind::task)
            continue;
        if (!report(slot.entry.task, std::round(slot.shownY), slot.height))
            break;
    }
    return frames;
}

void ColumnView::reportFrames(BoardFrameCollector& collector, const QWidget* board) const
{
    for (const TaskRowFrame& frame : rowFrames(board))
        collector.reportRow(frame);
    collector.reportColumn(columnFrame(board));
}

TaskRowView* ColumnView::rowFor(const QString& entryId) const
{
    for (const Slot& slot : m_slots) {
        if (slot.entry.id() == entryId)
            return slot.row;
    }
    return nullptr;
}
