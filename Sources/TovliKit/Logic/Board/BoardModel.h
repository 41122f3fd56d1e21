#pragma once

#include "BoardDragState.h"
#include "BoardFrameCollector.h"
#include "BoardGrouping.h"
#include "BoardPreferences.h"
#include "Bucket.h"
#include "Calendar.h"
#include "EnhancedDraft.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ModelContext;
class NotificationCenter;
class QSettings;
class ReminderSink;
class TaskCategory;
class TaskItem;

// The board screen without its widgets: what the columns, the done list and the list strip
// show, and every operation that changes tasks, lists or the board's own state. The board
// widget owns one, forwards user actions and lifecycle events to it and redraws on its
// signals. It holds ids, never records, for anything that outlives one call: the store may
// delete a record at any time (another device, the done list, the editor).
class BoardModel : public QObject
{
    Q_OBJECT

public:
    // The displayed columns, left to right.
    static constexpr std::array<Bucket, 3> columns { Bucket::later, Bucket::thisWeek,
        Bucket::today };
    // Row height the editor assumes when the edited row reported no frame.
    static constexpr double defaultEditingRowHeight = 44;

    using Position = std::pair<Bucket, int>;
    // Where the board learns the zone its days begin in.
    using TimeZoneSource = std::function<QTimeZone()>;

    // `settings` holds the two preferences; without one the board uses the user's own
    // ("Tovli"/"Tovli"). `arguments` are the launch arguments, read once. Services are not
    // owned and must outlive the board.
    BoardModel(ModelContext& context, ReminderSink& reminders, const QStringList& arguments,
        QSettings* settings = nullptr, NotificationCenter* notifications = nullptr,
        QObject* parent = nullptr);
    ~BoardModel() override;

    // Days and weeks begin in the zone the source gives (the system's by default). The board
    // reads it whenever it takes a new `now` and on a zone change, never in between, so the
    // columns, the editor and the tray count that read it at the same events agree.
    void setTimeZoneSource(TimeZoneSource source);
    // Pins one zone; tests use it.
    void setTimeZone(const QTimeZone& zone);
    QTimeZone timeZone() const { return m_timeZone; }
    // The user's calendar in the board's zone: what its editor counts days and clock times in.
    Calendar userCalendar() const;

    // --- What the board shows ---------------------------------------------------------
    // Every live task, highest sortIndex first, as of the last refresh.
    const std::vector<TaskItem*>& allTasks() const { return m_allTasks; }
    // Every live list, lowest sortIndex first.
    const std::vector<TaskCategory*>& categories() const { return m_categories; }
    // The tasks by bucket at `now`, not filtered by the list selection.
    const BoardGrouping& grouped() const;
    // One column's rows, top first; the later column only shows the selected list.
    std::vector<TaskItem*> tasks(Bucket bucket) const;
    const std::vector<TaskItem*>& doneTasks() const;
    // The live task or list with that id, or nullptr.
    TaskItem* task(const QUuid& id) const;
    TaskCategory* category(const QUuid& id) const;

    QDateTime now() const { return m_now; }
    std::optional<QUuid> selectedCategoryId() const { return m_selectedCategoryId; }
    void setSelectedCategoryId(const std::optional<QUuid>& id);
    bool compactRows() const { return m_compactRows; }
    void setCompactRows(bool compact);
    bool showDone() const { return m_showDone; }
    void setShowDone(bool show);
    bool doneHovered() const { return m_doneHovered; }
    void setDoneHovered(bool hovered);
    bool updateAvailable() const { return m_updateAvailable; }
    const QSet<QUuid>& completingIds() const { return m_completingIds; }

    // --- Editing ------------------------------------------------------------------------
    std::optional<QUuid> editingTaskId() const { return m_editingTaskId; }
    // The task open in the editor, or nullptr (also once it has been deleted).
    TaskItem* editingTask() const;
    double editingRowHeight() const { return m_editingRowHeight; }
    QRectF editingSrcRect() const { return m_editingSrcRect; }
    // Opens the task in the editor, starting from its row's frame when it has one.
    void beginEditing(const QUuid& taskId);
    // The editor closed.
    void endEditing();

    // --- Keyboard focus -----------------------------------------------------------------
    bool boardFocused() const { return m_boardFocused; }
    void setBoardFocused(bool focused);
    std::optional<QUuid> focusedTaskId() const { return m_focusedTaskId; }
    bool keyboardActive() const { return m_keyboardActive; }
    // What the columns highlight: the focus, only while focused and in keyboard mode.
    std::optional<QUuid> shownFocusId() const;
    // Pointer movement over the columns ends keyboard mode; the focus stays.
    void pointerMoved();
    std::optional<Position> locate(const std::optional<QUuid>& taskId) const;
    void focusDefault();
    // True when the press was consumed; false lets it travel on (menus, other shortcuts).
    bool handleBoardKey(int key, Qt::KeyboardModifiers modifiers);
    void moveFocus(int delta);
    void moveFocusColumn(int delta);
    void moveFocusedTask(int delta);
    void moveFocusedTaskToColumn(int delta);
    void cycleList(int delta);
    void completeFocused();
    void openFocused();

    // --- Task and list actions ----------------------------------------------------------
    // Ticks an open task (completed 0.3 s later) or reopens a completed one at once.
    void toggle(const QUuid& taskId);
    void deleteTask(const QUuid& taskId);
    // No list id, or the id of no list, removes the task's list.
    void assignTaskCategory(const QUuid& taskId, const std::optional<QUuid>& categoryId);
    void createEnhanced(const EnhancedDraft& draft);
    void saveEdit(const QUuid& taskId, const EnhancedDraft& draft);
    void createCategory(const QString& name, const QString& colorHex);
    void deleteCategory(const QUuid& categoryId);

    // --- Drag and drop ------------------------------------------------------------------
    BoardDragState& dragState() { return m_dragState; }
    const BoardDragState& dragState() const { return m_dragState; }
    // Rows, columns, tabs, the strip and the board report here, in board coordinates.
    BoardFrameCollector& frames() { return m_frames; }
    const BoardFrameCollector& frames() const { return m_frames; }
    bool pendingDropClear() const { return m_pendingDropClear; }
    // The board-wide drag gesture, once it has moved its minimum distance.
    void dragChanged(QPointF start, QPointF location, QSizeF translation);
    void dragEnded();
    void updateTarget(QPointF point);
    void handleReorder(const QUuid& taskId, Bucket to, const std::optional<QUuid>& beforeId);
    void assignCategory(const QUuid& taskId, const std::optional<QUuid>& categoryId);

    // --- Launch arguments ---------------------------------------------------------------
    bool debugOpenEditor() const { return m_debugOpenEditor; }

public Q_SLOTS:
    // Lifecycle, wired by the board widget and the shell.
    void appeared();
    void disappeared();
    void sceneActiveChanged(bool active);
    void applicationBecameActive();
    void calendarDayChanged();
    // The system's zone changed: days are counted in the new one at once; `now` stays.
    void timeZoneChanged();
    // A click into the column row that no inner control took.
    void columnRowClicked();

Q_SIGNALS:
    // The tasks, their grouping or `now` changed: columns and the done list re-read.
    void tasksChanged();
    void categoriesChanged();
    void nowChanged();
    // The zone the board counts days in changed; userCalendar() tells the new calendar.
    void calendarChanged();
    void selectedCategoryIdChanged();
    void compactRowsChanged();
    void showDoneChanged();
    void doneHoveredChanged();
    // The update pill enters or leaves with a spring (response 0.25 s, damping 1).
    void updateAvailableChanged();
    void completingIdsChanged();
    void editingTaskChanged();
    void focusChanged();

private:
    void scheduleRefresh();
    void refresh();
    void invalidateGrouping();
    // Reads the zone from its source, then takes `now` in it.
    void setNow(const QDateTime& now);
    void restoreSelectedList();
    void setEditingTaskId(const std::optional<QUuid>& id);
    void setFocusedTaskId(const std::optional<QUuid>& id);
    void completeLater(const QUuid& taskId);
    void handleOpenTask(const QVariantMap& userInfo);
    void handleUpdateAvailability(const QVariantMap& userInfo);
    void postTasksChanged();
    Calendar isoCalendar() const;

    ModelContext& m_context;
    ReminderSink& m_reminders;
    std::unique_ptr<QSettings> m_ownSettings;
    BoardPreferences m_preferences;
    NotificationCenter& m_notifications;
    TimeZoneSource m_zoneSource;
    QTimeZone m_timeZone;

    std::vector<TaskItem*> m_allTasks;
    std::vector<TaskCategory*> m_categories;
    // Built on the first look-up after a refresh: most refreshes need none.
    mutable QHash<QUuid, TaskItem*> m_taskById;
    mutable bool m_taskByIdDirty = true;
    mutable BoardGrouping m_grouping;
    mutable bool m_groupingDirty = true;
    bool m_refreshPending = false;

    std::optional<QUuid> m_selectedCategoryId;
    bool m_compactRows = false;
    QDateTime m_now;
    // The day and zone the columns were last grouped for: the columns follow the day, not
    // the minute, so a new now on the same day regroups nothing.
    std::optional<std::pair<QDate, QTimeZone>> m_nowDay;
    bool m_showDone = false;
    bool m_doneHovered = false;
    bool m_updateAvailable = false;
    BoardDragState m_dragState;
    BoardFrameCollector m_frames;
    QSet<QUuid> m_completingIds;
    bool m_pendingDropClear = false;
    bool m_boardFocused = false;
    std::optional<QUuid> m_focusedTaskId;
    bool m_keyboardActive = false;
    std::optional<QUuid> m_editingTaskId;
    double m_editingRowHeight = defaultEditingRowHeight;
    QRectF m_editingSrcRect;
    bool m_debugOpenEditor = false;
};
