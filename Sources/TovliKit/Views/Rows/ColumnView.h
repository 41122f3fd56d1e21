#pragma once

#include "BoardDragState.h"
#include "Bucket.h"
#include "ColumnEntry.h"
#include "ColumnFrame.h"
#include "Spring.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TaskRowFrame.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BoardFrameCollector;
class Calendar;
class ColumnHeader;
class HeaderBand;
class QScrollArea;
class TaskRowView;

// One column of the board: the header with title and count, and under it the scrolling rows.
// Rows are kept by task id and reused; they slide to their new place on springs when the order
// or the drag target changes, fade in when they arrive and leave as their last picture. During
// a drag the dragged row is hidden, a ghost opens the gap at the target and scrolling stops.
// The column changes nothing: every row action goes to a callback.
class ColumnView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double headerTopInset = 44;
    static constexpr double headerListSpacing = 12;
    static constexpr double bottomPadding = 82;
    // The ghost's gap opens, moves and closes on this one; reorders of real rows on the other.
    static Spring dragSpring() { return { 0.18, 0.85 }; }
    static Spring listSpring() { return { 0.28, 1.0 }; }

    struct Inputs {
        Bucket bucket = Bucket::later;
        // Top to bottom, as the board orders them. Not owned.
        std::vector<TaskItem*> tasks;
        QDateTime now;
        std::vector<TaskCategory*> categories;
        std::optional<QUuid> editingTaskId;
        double editingRowHeight = 44;
        std::optional<QUuid> focusedTaskId;
        QSet<QUuid> completingIds;
        bool compact = false;
        // A change (not the first value) scrolls the list back to its top.
        QString scrollResetKey;

        bool operator==(const Inputs&) const = default;
    };

    // Reads the shared drag state (not owned) and follows its changes.
    explicit ColumnView(BoardDragState* dragState, QWidget* parent = nullptr);
    ~ColumnView() override;

    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return m_inputs; }
    // Placed at the header's trailing end, 20 points high (the list strip on the later column).
    void setHeaderAccessory(QWidget* accessory);

    std::function<void(TaskItem*)> onToggle;
    std::function<void(TaskItem*)> onDelete;
    // The chosen list, or nullptr to take the task out of its list.
    std::function<void(TaskItem*, TaskCategory*)> onAssign;
    std::function<void(TaskItem*)> onEdit;
    // The dragged task when it lives in another column; the board knows every task.
    std::function<TaskItem*(const QUuid&)> findTask;

    // Reports the list area and every real row in the board's coordinates. A row partly under
    // the header is reported with that part cut off, a row out of sight not at all, so picking
    // a row never finds one the user cannot see; only the first row below the visible part
    // stands as a line on its bottom edge, so that a drop over the lower half of the last
    // visible row lands next to that row, not at the column's end.
    // While a task is dragged the rows are reported where they lie without the drag (no gap,
    // the dragged row in its place): the gap follows the target, so measuring the rows it
    // pushes aside, or out of sight, would let the gap move the target by itself.
    void reportFrames(BoardFrameCollector& collector, const QWidget* board) const;
    ColumnFrame columnFrame(const QWidget* board) const;
    QList<TaskRowFrame> rowFrames(const QWidget* board) const;

    // What is shown, for the board's tests and the screenshots.
    const std::vector<ColumnEntry>& entries() const { return m_entries; }
    QString dragKey() const { return m_dragKey; }
    QString countText() const;
    bool emptyStateShown() const { return m_entries.empty(); }
    bool contentUnderHeader() const;
    bool headerBandShown() const;
    // The row of an entry id (task id text or "drag-ghost"), when built.
    TaskRowView* rowFor(const QString& entryId) const;
    QScrollArea* scrollArea() const { return m_scroll; }
    bool animating() const { return m_ticker.isActive(); }
    // Ends every running animation at its end, for tests and pictures.
    void finishAnimations();

Q_SIGNALS:
    // Something a frame report depends on moved: layout, scrolling or an animation step.
    void framesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        ColumnEntry entry;
        TaskRowView* row = nullptr;
        double height = 0;
        // False while the height is an estimate: rows far below what is shown are measured
        // when they come near.
        bool measured = false;
        double shownY = 0;
        double fromY = 0;
        double toY = 0;
        Spring spring;
        double moveStart = -1;
        // Entering rows fade in on the same spring; -1 when the row is not fading.
        double fadeStart = -1;
        double opacity = 1;
    };
    // A row's place in the column as it lies without a drag, in content coordinates.
    struct RestingRow {
        const TaskItem* task = nullptr;
        double top = 0;
        double height = 0;
    };
    struct Leaving {
        QPixmap picture;
        QPointF topLeft;
        Spring spring;
        double start = 0;
        double progress = 0;
    };
    class Content;

    void relayout();
    void scheduleRelayout();
    double rowHeight(TaskItem* task, int width, const QDateTime& now, const Calendar& calendar);
    // The bottom of the band in which rows are built (and measured), in content coordinates.
    double nearBottom() const;
    void ensureRows();
    void configureRow(Slot& slot);
    void placeRow(Slot& slot);
    void tick();
    void startTicker();
    double clockSeconds() const;
    TaskItem* draggedTask() const;
    void updateBand();
    void watchTasks();
    QRectF visibleListRect() const;
    QRect mapToBoard(const QWidget* from, const QRectF& rect, const QWidget* board) const;

    QPointer<BoardDragState> m_dragState;
    Inputs m_inputs;
    bool m_hasInputs = false;

    ColumnHeader* m_header;
    HeaderBand* m_band;
    QScrollArea* m_scroll;
    Content* m_content;

    std::vector<ColumnEntry> m_entries;
    QString m_dragKey;
    std::vector<const TaskItem*> m_taskIds;
    std::vector<Slot> m_slots;
    // Laid out with the rest while a task (this id) is dragged; what the frame reports
    // measure then.
    std::vector<RestingRow> m_restingRows;
    std::optional<QUuid> m_restingDraggedId;
    QList<Leaving> m_leaving;
    QHash<const TaskItem*, QPair<int, double>> m_heights;
    QHash<TaskItem*, QMetaObject::Connection> m_taskWatches;
    bool m_laidOut = false;
    bool m_inRelayout = false;

    QElapsedTimer m_clock;
    QTimer m_ticker;
    QTimer m_relayoutSoon;
};
