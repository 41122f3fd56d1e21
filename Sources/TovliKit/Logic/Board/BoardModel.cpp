/*
 * Holds the board's state and carries out what views, keys, drags and notifications ask for. Store
 * changes arrive through a queued refresh(), which fetches tasks and lists anew; a grouping cached
 * until something marks it dirty then splits the tasks into columns. Operations look a task up by
 * id, change it in place and mark the grouping dirty, and the refresh follows from the context's
 * change signal. Time and zone come in through setNow(), on which bucket placement rests. A
 * reorder drop stays committing until a refresh brings a new order or a timer runs out.
 */
#include "BoardModel.h"

#include "BoardKeyMap.h"
#include "Clock.h"
#include "DropTargetResolver.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "ReminderSink.h"
#include "RichText.h"
#include "SoundSink.h"
#include "StoreError.h"
#include "SystemTimeZone.h"
#include "TaskCategory.h"
#include "TaskClassifier.h"
#include "TaskItem.h"
#include "TaskReorder.h"

#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int completionDelayMs = 300;
constexpr int dropClearDelayMs = 250;
constexpr int debugEditorDelayMs = 600;

const QString debugOpenEditorArgument = QStringLiteral("--debug-open-editor");
const QString debugDoneOpenArgument = QStringLiteral("--debug-done-open");

// The nil UUID parses but names nothing, so it counts as no id as well.
std::optional<QUuid> parseUuid(const QString& text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

// The form in which the selected list's id is stored; QUuid::fromString() reads it back without
// braces and in either case.
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The highest sortIndex among live records, 0 when there are none.
template<typename Record> qint64 highestSortIndex(const std::vector<Record*>& records)
{
    // Seeded from the first live record and not from 0, so that indices of -5 and -3 give -3.
    std::optional<qint64> highest;
    for (const Record* record : records) {
        if (!record->isDeleted())
            highest = std::max(highest.value_or(record->sortIndex()), record->sortIndex());
    }
    return highest.value_or(0);
}

void play(AppSound sound)
{
    SoundSink::current().play(sound);
}

} // namespace

// Without settings the model opens a QSettings of its own and keeps it alive in m_ownSettings;
// without a notification centre it uses the default one.
BoardModel::BoardModel(ModelContext& context, ReminderSink& reminders, const QStringList& arguments,
    QSettings* settings, NotificationCenter* notifications, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_reminders(reminders)
    , m_ownSettings(settings
              ? nullptr
              : std::make_unique<QSettings>(QStringLiteral("Tovli"), QStringLiteral("Tovli")))
    , m_preferences(settings ? *settings : *m_ownSettings)
    , m_notifications(notifications ? *notifications : NotificationCenter::defaultCenter())
    , m_zoneSource(&SystemTimeZone::current)
    , m_timeZone(m_zoneSource())
    , m_compactRows(m_preferences.compactRows())
    , m_showDone(arguments.contains(debugDoneOpenArgument))
    , m_debugOpenEditor(arguments.contains(debugOpenEditorArgument))
{
    // The context already coalesces its changes per event-loop turn; the board waits one
    // more turn so that nothing an operation does is regrouped while it is still running.
    connect(&m_context, &ModelContext::objectsChanged, this, &BoardModel::scheduleRefresh);
    m_notifications.addObserver(NotificationName::tovliOpenTask, this,
        [this](const NotificationCenter::Notification& note) { handleOpenTask(note.userInfo); });
    m_notifications.addObserver(NotificationName::tovliUpdateAvailabilityChanged, this,
        [this](const NotificationCenter::Notification& note) {
            handleUpdateAvailability(note.userInfo);
        });
    // Time and zone first, then the first fetch, called directly and not queued so that the tasks
    // are there when the constructor returns.
    setNow(Clock::now());
    refresh();
}

BoardModel::~BoardModel()
{
    // The observers registered in the constructor capture this, so they must not outlive the
    // model.
    m_notifications.removeObservers(this);
}

void BoardModel::setTimeZoneSource(TimeZoneSource source)
{
    m_zoneSource = std::move(source);
    // The same instant again: setNow() asks the new source for its zone at once and signals if the
    // zone differs.
    setNow(m_now);
}

void BoardModel::setTimeZone(const QTimeZone& zone)
{
    setTimeZoneSource([zone] { return zone; });
}

Calendar BoardModel::userCalendar() const
{
    // Only the week rules are the user's; the zone is the board's own, so both calendars here
    // agree on where a day begins.
    const Calendar user = Calendar::current();
    return Calendar(m_timeZone, user.firstWeekday(), user.minimumDaysInFirstWeek());
}

Calendar BoardModel::isoCalendar() const
{
    // Grouping, scheduling and moves between buckets all use this calendar, so the week behind
    // them starts on Monday whatever the user's settings say.
    return Calendar::iso8601(m_timeZone);
}

// --- Store --------------------------------------------------------------------------------

void BoardModel::scheduleRefresh()
{
    // One queued refresh serves all changes that arrive before it runs. refresh() lowers the flag
    // as its first step, so a change made during the refresh queues another.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &BoardModel::refresh, Qt::QueuedConnection);
}

void BoardModel::refresh()
{
    m_refreshPending = false;
    std::vector<TaskItem*> tasks;
    std::vector<TaskCategory*> categories;
    try {
        tasks = m_context.fetchTasks(ModelContext::SortOrder::sortIndexDescending);
    } catch (const StoreError&) {
        // A failed fetch shows as an empty board, never as an error.
    }
    try {
        categories = m_context.fetchCategories(ModelContext::SortOrder::sortIndexAscending);
    } catch (const StoreError&) { }

    // True when a task came, went or changed place; a changed title or note leaves it false. It
    // has to be worked out before the new list replaces the old one.
    const bool sequenceChanged = !std::equal(tasks.begin(), tasks.end(), m_allTasks.begin(),
        m_allTasks.end(), [](const TaskItem* a, const TaskItem* b) { return a->id() == b->id(); });
    const bool categoriesDiffer = categories != m_categories;

    m_allTasks = std::move(tasks);
    m_categories = std::move(categories);
    m_taskById.clear();
    // Marked before the editor check below, whose task() call then builds the lookup from the new
    // list.
    m_taskByIdDirty = true;
    invalidateGrouping();

    // The editor must not keep a task that the store no longer has.
    if (m_editingTaskId && !task(*m_editingTaskId))
        setEditingTaskId(std::nullopt);

    // A reorder drop was waiting for its new order, which is now here, so the drag can end. With
    // the flag lowered, the timer from dragEnded() does nothing.
    if (sequenceChanged && m_pendingDropClear) {
        m_pendingDropClear = false;
        m_dragState.clear();
    }

    // Sent even when the sequence is the same, because fields of a task may have changed.
    Q_EMIT tasksChanged();
    if (categoriesDiffer)
        Q_EMIT categoriesChanged();
}

void BoardModel::invalidateGrouping()
{
    m_groupingDirty = true;
}

const BoardGrouping& BoardModel::grouped() const
{
    // Regroups on the first read after an invalidation, so several changes in a row cost one
    // grouping. The returned reference stays valid, but the next regrouping replaces the rows
    // behind it.
    if (m_groupingDirty) {
        m_grouping = BoardGrouping::group(m_allTasks, m_now, isoCalendar());
        m_groupingDirty = false;
    }
    return m_grouping;
}

std::vector<TaskItem*> BoardModel::tasks(Bucket bucket) const
{
    // The selected list narrows the later column alone; the cached grouping itself holds the tasks
    // of all lists.
    return grouped().shown(bucket, m_selectedCategoryId);
}

const std::vector<TaskItem*>& BoardModel::doneTasks() const
{
    return grouped().tasks(Bucket::done);
}

TaskItem* BoardModel::task(const QUuid& id) const
{
    // Built on the first lookup after a refresh; new tasks are not found here until the next
    // refresh has fetched them.
    if (m_taskByIdDirty) {
        m_taskById.reserve(static_cast<qsizetype>(m_allTasks.size()));
        for (TaskItem* item : m_allTasks)
            m_taskById.insert(item->id(), item);
        m_taskByIdDirty = false;
    }
    TaskItem* found = m_taskById.value(id, nullptr);
    // A removed record stays in the lookup until the next refresh, so the deleted check is what
    // hides it in the meantime.
    return found && !found->isDeleted() ? found : nullptr;
}

TaskCategory* BoardModel::category(const QUuid& id) const
{
    for (TaskCategory* list : m_categories) {
        if (list->id() == id && !list->isDeleted())
            return list;
    }
    return nullptr;
}

void BoardModel::postTasksChanged()
{
    m_notifications.post(NotificationName::tovliTasksChanged);
}

// --- State --------------------------------------------------------------------------------

void BoardModel::setNow(const QDateTime& now)
{
    // The zone is read anew at each call, and it must be stored before isoCalendar() is used
    // below, since that calendar is built on m_timeZone.
    const QTimeZone zone = m_zoneSource();
    const bool zoneChanged = zone != m_timeZone;
    m_timeZone = zone;
    // Held in the board's zone: every classification compares it with stored days, and a
    // local-time value would make each comparison consult the system's zone files.
    m_now = now.toTimeZone(m_timeZone);
    // Buckets depend on the day and the zone, not on the time of day. Going from 09:00 to 09:01
    // keeps the grouping; going from 23:59 to 00:00, or to another zone, drops it.
    const std::pair<QDate, QTimeZone> day { isoCalendar().date(m_now), m_timeZone };
    if (m_nowDay != day) {
        m_nowDay = day;
        invalidateGrouping();
    }
    if (zoneChanged)
        Q_EMIT calendarChanged();
    Q_EMIT nowChanged();
    Q_EMIT tasksChanged();
}

void BoardModel::setSelectedCategoryId(const std::optional<QUuid>& id)
{
    if (id == m_selectedCategoryId)
        return;
    // The grouping is not invalidated, because tasks() applies the selection each time it is read.
    m_selectedCategoryId = id;
    m_preferences.setStoredListIdRaw(id ? uuidText(*id) : QString());
    Q_EMIT selectedCategoryIdChanged();
    Q_EMIT tasksChanged();
}

void BoardModel::restoreSelectedList()
{
    const auto stored = parseUuid(m_preferences.storedListIdRaw());
    if (!stored)
        return;
    // The id of a list that is gone is ignored and the current selection stays. The lists must
    // have been fetched before this runs.
    if (category(*stored))
        setSelectedCategoryId(stored);
}

void BoardModel::setCompactRows(bool compact)
{
    if (compact == m_compactRows)
        return;
    m_compactRows = compact;
    m_preferences.setCompactRows(compact);
    Q_EMIT compactRowsChanged();
}

void BoardModel::setShowDone(bool show)
{
    if (show == m_showDone)
        return;
    // Kept for this model's lifetime only, whereas compactRows is also written to the preferences.
    m_showDone = show;
    Q_EMIT showDoneChanged();
}

void BoardModel::setDoneHovered(bool hovered)
{
    if (hovered == m_doneHovered)
        return;
    m_doneHovered = hovered;
    Q_EMIT doneHoveredChanged();
}

void BoardModel::handleUpdateAvailability(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("available"));
    // Only a real bool counts: a missing entry or the text "true" reads as not available.
    const bool available = value.typeId() == QMetaType::Bool && value.toBool();
    if (available == m_updateAvailable)
        return;
    m_updateAvailable = available;
    Q_EMIT updateAvailableChanged();
}

void BoardModel::handleOpenTask(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("taskId"));
    if (value.typeId() != QMetaType::QString)
        return;
    const auto id = parseUuid(value.toString());
    // Checked before anything changes, so a notification about an unknown or deleted task leaves
    // both the clock and the editor alone.
    if (!id || !task(*id))
        return;
    setNow(Clock::now());
    beginEditing(*id);
}

// --- Lifecycle ----------------------------------------------------------------------------

void BoardModel::appeared()
{
    setNow(Clock::now());
    restoreSelectedList();
    if (m_debugOpenEditor) {
        // The first task is picked when the timer fires, not when it is set, so refreshes in
        // between count. Setting the id directly skips beginEditing(), so the source rectangle and
        // row height are not updated.
        QTimer::singleShot(debugEditorDelayMs, this, [this] {
            const auto first = std::find_if(m_allTasks.begin(), m_allTasks.end(),
                [](const TaskItem* item) { return !item->isDeleted(); });
            setEditingTaskId(
                first != m_allTasks.end() ? std::optional<QUuid>((*first)->id()) : std::nullopt);
        });
    }
}

void BoardModel::disappeared()
{
    m_dragState.clear();
}

void BoardModel::sceneActiveChanged(bool active)
{
    if (!active)
        m_dragState.clear();
}

void BoardModel::applicationBecameActive()
{
    setNow(Clock::now());
}

void BoardModel::calendarDayChanged()
{
    setNow(Clock::now());
}

void BoardModel::timeZoneChanged()
{
    // The instant stays, but its day may not: 23:30 on the 1st in UTC is 01:30 on the 2nd two
    // hours further east, and tasks then change buckets.
    setNow(m_now);
}

void BoardModel::columnRowClicked()
{
    m_notifications.post(NotificationName::tovliBlurInput);
}

// --- Editing ------------------------------------------------------------------------------

TaskItem* BoardModel::editingTask() const
{
    // Null also while an id is still set but its task has been deleted and the refresh has not yet
    // run.
    return m_editingTaskId ? task(*m_editingTaskId) : nullptr;
}

void BoardModel::setEditingTaskId(const std::optional<QUuid>& id)
{
    if (id == m_editingTaskId)
        return;
    m_editingTaskId = id;
    Q_EMIT editingTaskChanged();
}

void BoardModel::beginEditing(const QUuid& taskId)
{
    if (!task(taskId))
        return;
    // A task without a reported frame gets an empty rectangle, whose height of 0 then selects the
    // default row height. Both values are stored before the id, so a listener to
    // editingTaskChanged reads those of the new task.
    const auto frame = m_frames.rowFrames().constFind(taskId);
    m_editingSrcRect = frame != m_frames.rowFrames().constEnd() ? frame->rect : QRectF();
    m_editingRowHeight
        = m_editingSrcRect.height() > 0 ? m_editingSrcRect.height() : defaultEditingRowHeight;
    setEditingTaskId(taskId);
}

void BoardModel::endEditing()
{
    setEditingTaskId(std::nullopt);
}

// --- Keyboard -----------------------------------------------------------------------------

void BoardModel::setFocusedTaskId(const std::optional<QUuid>& id)
{
    if (id == m_focusedTaskId)
        return;
    m_focusedTaskId = id;
    Q_EMIT focusChanged();
}

void BoardModel::setBoardFocused(bool focused)
{
    if (focused == m_boardFocused)
        return;
    m_boardFocused = focused;
    // Losing focus hides the highlight but keeps the focused task, so the board resumes there when
    // focus returns.
    if (!focused) {
        m_keyboardActive = false;
        Q_EMIT focusChanged();
        return;
    }
    // The remembered task may have been completed, deleted or filtered out meanwhile; only then
    // does focus fall back to the default row.
    if (!locate(m_focusedTaskId))
        focusDefault();
    Q_EMIT focusChanged();
}

std::optional<QUuid> BoardModel::shownFocusId() const
{
    // Both are needed: focus gained by a click shows no highlight until a board key is pressed.
    return m_boardFocused && m_keyboardActive ? m_focusedTaskId : std::nullopt;
}

void BoardModel::pointerMoved()
{
    if (!m_keyboardActive)
        return;
    // Only the highlight goes; the focused task is kept for the next key press.
    m_keyboardActive = false;
    Q_EMIT focusChanged();
}

std::optional<BoardModel::Position> BoardModel::locate(const std::optional<QUuid>& taskId) const
{
    if (!taskId)
        return std::nullopt;
    // Searches the rows as shown, so a later task hidden by the selected list is not found, and
    // the index counts visible rows only.
    for (Bucket bucket : columns) {
        const auto rows = tasks(bucket);
        for (size_t index = 0; index < rows.size(); ++index) {
            if (rows[index]->id() == *taskId)
                return Position { bucket, static_cast<int>(index) };
        }
    }
    return std::nullopt;
}

void BoardModel::focusDefault()
{
    // Takes the top row of the first of these columns that has one; with all three empty, nothing
    // is focused.
    for (Bucket bucket : { Bucket::today, Bucket::thisWeek, Bucket::later }) {
        const auto rows = tasks(bucket);
        if (!rows.empty()) {
            setFocusedTaskId(rows.front()->id());
            return;
        }
    }
    setFocusedTaskId(std::nullopt);
}

bool BoardModel::handleBoardKey(int key, Qt::KeyboardModifiers modifiers)
{
    // False hands the key on to other handlers; a key from the table is reported as handled even
    // when its action finds nothing to do.
    const auto action = BoardKeyMap::action(key, modifiers);
    if (!action)
        return false;
    const bool wasActive = m_keyboardActive;
    if (!wasActive) {
        m_keyboardActive = true;
        Q_EMIT focusChanged();
    }
    if (!locate(m_focusedTaskId))
        focusDefault();
    // The first key after the highlight was off only shows it. After a pointer move, one Down
    // lights up the focused row and the second Down moves to the next.
    if (!wasActive)
        return true;

    using BoardKeyMap::KeyAction;
    switch (*action) {
    case KeyAction::focusUp:
        moveFocus(-1);
        break;
    case KeyAction::focusDown:
        moveFocus(1);
        break;
    case KeyAction::focusLeft:
        moveFocusColumn(-1);
        break;
    case KeyAction::focusRight:
        moveFocusColumn(1);
        break;
    case KeyAction::moveTaskUp:
        moveFocusedTask(-1);
        break;
    case KeyAction::moveTaskDown:
        moveFocusedTask(1);
        break;
    case KeyAction::moveTaskLeft:
        moveFocusedTaskToColumn(-1);
        break;
    case KeyAction::moveTaskRight:
        moveFocusedTaskToColumn(1);
        break;
    case KeyAction::previousList:
        cycleList(-1);
        break;
    case KeyAction::nextList:
        cycleList(1);
        break;
    case KeyAction::openFocused:
        openFocused();
        break;
    case KeyAction::completeFocused:
        completeFocused();
        break;
    }
    return true;
}

void BoardModel::moveFocus(int delta)
{
    const auto position = locate(m_focusedTaskId);
    if (!position) {
        focusDefault();
        return;
    }
    const auto rows = tasks(position->first);
    // Focus stops at both ends. The upper bound is at least 0, because locate() has just found the
    // task among these rows.
    const int index = std::clamp(position->second + delta, 0, static_cast<int>(rows.size()) - 1);
    setFocusedTaskId(rows[static_cast<size_t>(index)]->id());
}

void BoardModel::moveFocusColumn(int delta)
{
    const auto position = locate(m_focusedTaskId);
    if (!position) {
        focusDefault();
        return;
    }
    const auto column
        = std::find(columns.begin(), columns.end(), position->first) - columns.begin();
    const auto targetColumn = std::clamp<long>(column + delta, 0, columns.size() - 1);
    const auto rows = tasks(columns[static_cast<size_t>(targetColumn)]);
    // An empty neighbour is not skipped: focus stays where it is.
    if (rows.empty())
        return;
    // Keeps the row number as far as the column reaches: from index 4 into a column of two rows,
    // focus lands on index 1.
    const auto index = std::min<size_t>(static_cast<size_t>(position->second), rows.size() - 1);
    setFocusedTaskId(rows[index]->id());
}

void BoardModel::moveFocusedTask(int delta)
{
    const auto position = locate(m_focusedTaskId);
    if (!position)
        return;
    const auto rows = tasks(position->first);
    const auto index = static_cast<size_t>(position->second);
    if (delta < 0) {
        if (index == 0)
            return;
        // One step up means landing just before the row above.
        handleReorder(*m_focusedTaskId, position->first, rows[index - 1]->id());
        return;
    }
    if (index + 1 >= rows.size())
        return;
    // One step down means landing before the row after next. In A, B, C, D, moving B goes before D
    // and gives A, C, B, D; moving C finds no such row and passes none, which stands for the end.
    const std::optional<QUuid> beforeId
        = index + 2 < rows.size() ? std::optional<QUuid>(rows[index + 2]->id()) : std::nullopt;
    handleReorder(*m_focusedTaskId, position->first, beforeId);
}

void BoardModel::moveFocusedTaskToColumn(int delta)
{
    const auto position = locate(m_focusedTaskId);
    if (!position)
        return;
    const auto column
        = std::find(columns.begin(), columns.end(), position->first) - columns.begin();
    const auto targetColumn = column + delta;
    // Moving past the outer columns does nothing; there is no wrap as there is in cycleList().
    if (targetColumn < 0 || targetColumn >= static_cast<long>(columns.size()))
        return;
    const Bucket target = columns[static_cast<size_t>(targetColumn)];
    const auto rows = tasks(target);
    // The task goes to the top of the new column, before the first row shown there.
    const std::optional<QUuid> beforeId
        = rows.empty() ? std::nullopt : std::optional<QUuid>(rows.front()->id());
    handleReorder(*m_focusedTaskId, target, beforeId);
}

void BoardModel::cycleList(int delta)
{
    // Entry 0 stands for all lists; the others follow in the order of m_categories.
    std::vector<std::optional<QUuid>> ids { std::nullopt };
    for (const TaskCategory* list : m_categories)
        ids.push_back(list->id());
    // At least 1, so the remainder below is defined. With three entries, a step of -1 from 0 gives
    // -1, then 2 after adding the count, which is the last list.
    const auto count = static_cast<long>(ids.size());
    const auto found = std::find(ids.begin(), ids.end(), m_selectedCategoryId);
    // A selection that is no longer among the lists counts as entry 0.
    const long current = found == ids.end() ? 0 : found - ids.begin();
    // A step of any size wraps at both ends.
    const long next = ((current + delta) % count + count) % count;
    setSelectedCategoryId(ids[static_cast<size_t>(next)]);
}

void BoardModel::completeFocused()
{
    if (!m_focusedTaskId || !task(*m_focusedTaskId))
        return;
    const auto position = locate(m_focusedTaskId);
    if (!position)
        return;
    const auto rows = tasks(position->first);
    const auto index = static_cast<size_t>(position->second);
    // The next focus is chosen while the task still has its row: the one below, else the one
    // above, else none.
    std::optional<QUuid> next;
    if (index + 1 < rows.size())
        next = rows[index + 1]->id();
    else if (index > 0)
        next = rows[index - 1]->id();
    toggle(*m_focusedTaskId);
    setFocusedTaskId(next);
}

void BoardModel::openFocused()
{
    if (m_focusedTaskId && task(*m_focusedTaskId))
        beginEditing(*m_focusedTaskId);
}

// --- Task and list actions ----------------------------------------------------------------

void BoardModel::toggle(const QUuid& taskId)
{
    TaskItem* item = task(taskId);
    if (!item)
        return;
    // Reopening takes effect at once; only completing waits for the delay.
    if (item->completed()) {
        play(AppSound::uncomplete);
        item->setCompleted(false, Clock::now());
        invalidateGrouping();
        m_reminders.sync(*item);
        postTasksChanged();
        return;
    }
    // A second toggle during the delay is ignored, so it neither cancels the completion nor starts
    // another timer.
    if (m_completingIds.contains(taskId))
        return;
    // Counted before the task is completed, so the count includes the task itself and 1 means it
    // is the last. The whole bucket counts, with tasks that the selected list hides.
    const Bucket bucket = TaskClassifier::bucket(*item, m_now, isoCalendar());
    const size_t count = grouped().tasks(bucket).size();
    // Emptying a column is worth a little more than ticking one task among others.
    play(count < 2 ? AppSound::celebration : AppSound::complete);
    m_completingIds.insert(taskId);
    Q_EMIT completingIdsChanged();
    completeLater(taskId);
}

void BoardModel::completeLater(const QUuid& taskId)
{
    // Tied to this, so the timer is dropped if the model is destroyed first.
    QTimer::singleShot(completionDelayMs, this, [this, taskId] {
        // Looked up again: the task may have been deleted during the delay.
        TaskItem* item = task(taskId);
        if (item) {
            item->setCompleted(true, Clock::now());
            invalidateGrouping();
        }
        // Removed even when the task is gone, or the id would stay marked as completing.
        m_completingIds.remove(taskId);
        Q_EMIT completingIdsChanged();
        if (!item)
            return;
        m_reminders.sync(*item);
        postTasksChanged();
    });
}

void BoardModel::deleteTask(const QUuid& taskId)
{
    TaskItem* item = task(taskId);
    if (!item)
        return;
    // Done first, while the record is still there to give its id text.
    m_reminders.removePending(item->idText());
    m_context.remove(item);
    // Until the refresh, m_allTasks still lists the record; regrouping leaves it out because it is
    // marked deleted.
    invalidateGrouping();
    if (m_editingTaskId == taskId)
        setEditingTaskId(std::nullopt);
    postTasksChanged();
}

void BoardModel::assignTaskCategory(const QUuid& taskId, const std::optional<QUuid>& categoryId)
{
    assignCategory(taskId, categoryId);
}

void BoardModel::createEnhanced(const EnhancedDraft& draft)
{
    const QString title = draft.title.trimmed();
    // A title of blanks alone creates nothing and plays no sound.
    if (title.isEmpty())
        return;
    // Buckets sort by descending index, so one above the highest puts the task on top: after 7
    // comes 8, and the first task gets 1.
    auto created = std::make_unique<TaskItem>(title, highestSortIndex(m_allTasks) + 1);
    created->setCategory(draft.listId ? category(*draft.listId) : nullptr);
    if (!draft.note.isEmpty())
        created->setRichNote(RichText::plain(draft.note));
    // The due date wins; a draft with only a reminder is scheduled for the reminder's day, and one
    // with neither stays unscheduled.
    const std::optional<QDateTime> day = draft.dueDate ? draft.dueDate : draft.reminderAt;
    if (day)
        created->schedule(day, m_now, isoCalendar());
    created->setReminderAt(draft.reminderAt);
    // Ownership passes to the context here, so the reminder sync has to use the returned pointer
    // and not the emptied unique_ptr.
    TaskItem* item = m_context.insert(std::move(created));
    m_reminders.sync(*item);
    play(AppSound::create);
    postTasksChanged();
}

void BoardModel::saveEdit(const QUuid& taskId, const EnhancedDraft& draft)
{
    // A task deleted while it was open in the editor stays deleted.
    TaskItem* item = task(taskId);
    if (!item)
        return;
    item->setTitle(draft.title);
    // Editors hand the note in trimmed; compared with the untrimmed stored text, a note with
    // blanks at either end would look edited and lose its formatting.
    if (draft.note != item->note().trimmed())
        item->setRichNote(RichText::plain(draft.note));
    // The stored date is cut to the start of its day before the comparison. A due date of 15:00 on
    // the 3rd equals a draft of 00:00 on the 3rd, so schedule() is not called and the time is
    // kept.
    const Calendar user = userCalendar();
    const std::optional<QDateTime> currentDay = item->dueDate()
        ? std::optional<QDateTime>(user.startOfDay(*item->dueDate()))
        : std::nullopt;
    if (draft.dueDate != currentDay)
        item->schedule(draft.dueDate, m_now, isoCalendar());
    item->setReminderAt(draft.reminderAt);
    // An id that matches no live list clears the task's list, just as an empty choice does.
    item->setCategory(draft.listId ? category(*draft.listId) : nullptr);
    invalidateGrouping();
    m_reminders.sync(*item);
    postTasksChanged();
}

void BoardModel::createCategory(const QString& name, const QString& colorHex)
{
    // Lists are fetched in ascending order, so one above the highest index puts a new list last,
    // whereas the same step puts a new task first.
    m_context.insert(
        std::make_unique<TaskCategory>(name, colorHex, highestSortIndex(m_categories) + 1));
}

void BoardModel::deleteCategory(const QUuid& categoryId)
{
    TaskCategory* list = category(categoryId);
    if (!list)
        return;
    // The selection goes first, or the later column would keep filtering by a list that no longer
    // exists.
    if (m_selectedCategoryId == categoryId)
        setSelectedCategoryId(std::nullopt);
    m_context.remove(list);
    invalidateGrouping();
}

// --- Drag and drop ------------------------------------------------------------------------

void BoardModel::dragChanged(QPointF start, QPointF location, QSizeF translation)
{
    // A new gesture while the last drop is still committing: that drop is done, so end it
    // and pick up the row under this gesture instead of carrying the old task again.
    if (m_dragState.committing()) {
        m_pendingDropClear = false;
        m_dragState.clear();
    }
    // The row is looked for under the gesture's start, not under the pointer, which may have left
    // the row by now. Later steps of the same drag skip this search.
    if (!m_dragState.draggingId()) {
        const TaskRowFrame* picked = nullptr;
        for (const TaskRowFrame& row : m_frames.rowFrames()) {
            if (row.rect.contains(start)) {
                picked = &row;
                break;
            }
        }
        // Nothing is recorded when no live task lies under the start, so dragEnded() then finds no
        // dragged id and moves nothing.
        if (!picked || !task(picked->id))
            return;
        m_pendingDropClear = false;
        // The frame is set before the id, so a listener woken by draggingIdChanged already finds
        // the row's origin and size.
        m_dragState.setGrabbedOrigin(picked->rect.topLeft());
        m_dragState.setGrabbedSize(picked->rect.size());
        m_dragState.setDraggingId(picked->id);
    }
    m_dragState.setTranslation(translation);
    m_dragState.setDragLocation(location);
    updateTarget(location);
}

void BoardModel::updateTarget(QPointF point)
{
    const auto dragged = m_dragState.draggingId();
    if (!dragged)
        return;
    const DropTargetResolver::Frames frames { m_frames.rowFrames(), m_frames.columnFrames(),
        m_frames.tabFrames(), m_frames.categoryStripFrame() };
    // Runs at each step of the drag; the setter signals only when the resolved target differs from
    // the current one.
    m_dragState.setTarget(
        DropTargetResolver::resolve(point, *dragged, frames, m_dragState.target()));
}

void BoardModel::dragEnded()
{
    // The end of a gesture that has already been committed: nothing is moved twice.
    if (m_dragState.committing())
        return;
    const auto dragged = m_dragState.draggingId();
    const auto target = m_dragState.target();
    // A drop away from any target just ends the drag.
    if (!dragged || !target) {
        m_dragState.clear();
        return;
    }
    if (const auto* assign = std::get_if<BoardDragState::AssignCategory>(&*target)) {
        // A new list needs no new order, so this drag ends at once and does not wait for a
        // refresh.
        assignCategory(*dragged, assign->categoryId);
        m_dragState.clear();
        return;
    }
    const auto& reorder = std::get<BoardDragState::Reorder>(*target);
    handleReorder(*dragged, reorder.bucket, reorder.beforeId);
    // Set after the move without risk of missing the refresh: changes reach refresh() through a
    // queued call, which cannot run before this method returns to the event loop.
    m_dragState.setCommitting(true);
    m_pendingDropClear = true;
    // Covers a drop that leaves the order of tasks as it was; otherwise the refresh clears.
    QTimer::singleShot(dropClearDelayMs, this, [this] {
        // Lowered by then if the refresh, or the start of another drag, has already ended this
        // one.
        if (!m_pendingDropClear)
            return;
        m_pendingDropClear = false;
        m_dragState.clear();
    });
}

void BoardModel::handleReorder(const QUuid& taskId, Bucket to, const std::optional<QUuid>& beforeId)
{
    TaskItem* item = task(taskId);
    if (!item)
        return;
    const Calendar calendar = isoCalendar();
    // The bucket is changed before the rows are read, so the grouping below already reflects the
    // move. Within the same bucket only the position changes.
    if (TaskClassifier::bucket(*item, m_now, calendar) != to) {
        item->move(to, m_now, calendar);
        invalidateGrouping();
    }
    std::vector<TaskItem*> rows;
    const TaskItem* before = nullptr;
    // Goes through the whole bucket and not just the rows shown, so tasks hidden by the selected
    // list take part in the placement.
    for (TaskItem* row : grouped().tasks(to)) {
        if (row == item)
            continue;
        rows.push_back(row);
        // An id that is not in this bucket, or that is the moved task's own, leaves before null,
        // the same as no id.
        if (beforeId && !before && row->id() == *beforeId)
            before = row;
    }
    TaskReorder::place(*item, before, rows, m_now);
    invalidateGrouping();
    play(AppSound::move);
    postTasksChanged();
}

void BoardModel::assignCategory(const QUuid& taskId, const std::optional<QUuid>& categoryId)
{
    TaskItem* item = task(taskId);
    if (!item)
        return;
    // An id that matches no live list removes the task's list, as none does.
    item->setCategory(categoryId ? category(*categoryId) : nullptr);
    item->setUpdatedAt(m_now);
    invalidateGrouping();
}
