/*
 * Keeps the draft of one task card and turns it into a callback when submitted. openPanel() starts
 * an empty draft and setEditingTask() loads a task into it; the setters, chips and pickers then
 * change the fields, and submitting, cancelling or a blur with nothing to lose ends in
 * closePanel(). Day and time stay separate fields until ScheduleRules joins them into a reminder.
 * In edit mode the loaded day and the task itself are the baseline that decides whether anything
 * was touched. Focus is set aside while a picker is open and handed back afterwards.
 */
#include "CreateTaskPanelModel.h"

#include "ScheduleRules.h"

#include "Clock.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "TaskCategory.h"
#include "TaskItem.h"

CreateTaskPanelModel::CreateTaskPanelModel(const Calendar& calendar, QObject* parent)
    : QObject(parent)
    , m_calendar(calendar)
{
    NotificationCenter::defaultCenter().addObserver(NotificationName::tovliBlurInput, this,
        [this](const NotificationCenter::Notification&) { handleBlurInput(); });
}

CreateTaskPanelModel::~CreateTaskPanelModel()
{
    // The observer's lambda captures this; left registered, a later tovliBlurInput would call into
    // a destroyed model.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void CreateTaskPanelModel::setCalendar(const Calendar& calendar)
{
    if (calendar == m_calendar)
        return;
    // Days are held as the start of a day, which is a different instant in the new zone.
    const auto rebase = [&](std::optional<QDateTime>& day) {
        // The old calendar reads the date and the new one turns it back into an instant, so 5 May
        // stays 5 May. m_calendar must therefore be replaced only after both days are converted.
        if (day)
            day = calendar.startOfDay(m_calendar.date(*day));
    };
    rebase(m_day);
    // The baseline moves along with m_day. If only one of them moved, scheduleTouched() would
    // report an edit the user never made.
    rebase(m_loadedDay);
    m_calendar = calendar;
    Q_EMIT changed();
}

QList<TaskCategory*> CreateTaskPanelModel::categories() const
{
    // A QPointer turns null when its category is destroyed, so those entries are skipped here.
    // name(), colorHex() and listRows() read the lists through this method for that reason.
    QList<TaskCategory*> live;
    for (const auto& category : m_categories) {
        if (category)
            live.append(category.data());
    }
    return live;
}

void CreateTaskPanelModel::setCategories(const QList<TaskCategory*>& categories)
{
    m_categories.clear();
    for (TaskCategory* category : categories)
        m_categories.append(category);
    Q_EMIT changed();
}

void CreateTaskPanelModel::setEditingTask(TaskItem* task)
{
    const std::optional<QUuid> id = task ? std::optional(task->id()) : std::nullopt;
    // Taken before the id check, so another object for the same task replaces the pointer without
    // reloading what the user has typed.
    m_editingTask = task;
    if (id == m_editingId)
        return;
    // Kept apart from the pointer, which turns null by itself when the task object is destroyed. A
    // later call with null then still counts as a change and gets past the check above.
    m_editingId = id;
    const bool wasEditing = m_editing;
    // Already false when closePanel() runs below, so that call does not report the end of editing
    // through onEndEditing.
    m_editing = task != nullptr;
    if (task) {
        beginEdit(task);
    } else if (wasEditing && m_open) {
        // The edited task went away under the open card (deleted from its row or the done
        // list): what the card holds belongs to no task any more, so it must not become a
        // new one or be saved anywhere.
        closePanel();
    } else {
        Q_EMIT changed();
    }
}

void CreateTaskPanelModel::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void CreateTaskPanelModel::setNote(const QString& note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT changed();
}

void CreateTaskPanelModel::setTitleFocused(bool focused)
{
    // Comes before the equality check: focus the user sets, even where the flag is already true,
    // cancels the pending return, and giveFocusBack() then moves nothing.
    if (focused)
        m_fieldBeforePicker = Field::none;
    if (focused == m_titleFocused)
        return;
    m_titleFocused = focused;
    Q_EMIT changed();
}

void CreateTaskPanelModel::setNoteFocused(bool focused)
{
    if (focused)
        m_fieldBeforePicker = Field::none;
    if (focused == m_noteFocused)
        return;
    m_noteFocused = focused;
    Q_EMIT changed();
}

QDateTime CreateTaskPanelModel::today() const
{
    return m_calendar.startOfDay(Clock::now());
}

QDateTime CreateTaskPanelModel::tomorrow() const
{
    return ScheduleRules::tomorrow(Clock::now(), m_calendar);
}

bool CreateTaskPanelModel::canCreate() const
{
    return !m_title.trimmed().isEmpty();
}

bool CreateTaskPanelModel::editDirty() const
{
    if (!m_editing)
        return false;
    const TaskItem* task = m_editingTask;
    // The record went away during editing. Counting this as dirty keeps a blur from closing the
    // card.
    if (!task)
        return true;
    // Exactly as typed: a trailing space counts, though saving would trim it.
    return m_title != task->title() || m_note != task->note() || scheduleTouched()
        || m_chosenListId != taskListId(task);
}

std::optional<QDateTime> CreateTaskPanelModel::resolvedReminder() const
{
    return ScheduleRules::reminder(m_day, m_time, Clock::now(), m_calendar);
}

QDateTime CreateTaskPanelModel::defaultTime() const
{
    return ScheduleRules::defaultTime(Clock::now(), m_calendar);
}

std::optional<QDateTime> CreateTaskPanelModel::customDay() const
{
    if (!m_day)
        return std::nullopt;
    // One reading of the clock serves both comparisons, so midnight cannot fall between them.
    const QDateTime now = Clock::now();
    if (m_calendar.isSameDay(*m_day, now)
        || m_calendar.isSameDay(*m_day, ScheduleRules::tomorrow(now, m_calendar)))
        return std::nullopt;
    return m_day;
}

bool CreateTaskPanelModel::isDayChipSelected(const QDateTime& chipDay) const
{
    return m_day && m_calendar.isSameDay(*m_day, chipDay);
}

QString CreateTaskPanelModel::name(const std::optional<QUuid>& listId) const
{
    if (listId) {
        for (const TaskCategory* category : categories()) {
            if (category->id() == *listId)
                return category->name();
        }
    }
    return QStringLiteral("无");
}

std::optional<QString> CreateTaskPanelModel::colorHex(const std::optional<QUuid>& listId) const
{
    if (listId) {
        for (const TaskCategory* category : categories()) {
            if (category->id() == *listId)
                return category->colorHex();
        }
    }
    return std::nullopt;
}

QList<std::optional<QUuid>> CreateTaskPanelModel::listRows() const
{
    QList<std::optional<QUuid>> rows;
    for (const TaskCategory* category : categories())
        rows.append(category->id());
    rows.append(std::nullopt);
    return rows;
}

void CreateTaskPanelModel::openPanel()
{
    m_title.clear();
    m_note.clear();
    m_day.reset();
    m_time.reset();
    // Copied once at opening; a later setDefaultListId() leaves the open draft as it is.
    m_chosenListId = m_defaultListId;
    m_open = true;
    m_titleFocused = true;
    m_fieldBeforePicker = Field::none;
    Q_EMIT changed();
}

void CreateTaskPanelModel::beginEdit(TaskItem* task)
{
    m_title = task->title();
    m_note = task->note();
    // A reminder shows on its own day, which may differ from the due day (a task dragged to
    // a column without a day keeps its reminder).
    const std::optional<QDateTime> reminder = task->reminderAt();
    // A task due 3 May with a reminder on 5 May at 9:00 loads 5 May. Without a reminder it loads 3
    // May, and with neither no day at all.
    m_loadedDay = reminder ? std::optional(m_calendar.startOfDay(*reminder)) : startOfTaskDay(task);
    m_day = m_loadedDay;
    m_time = reminder;
    m_chosenListId = taskListId(task);
    m_open = true;
    m_titleFocused = true;
    m_fieldBeforePicker = Field::none;
    Q_EMIT changed();
}

void CreateTaskPanelModel::closePanel()
{
    m_titleFocused = false;
    m_noteFocused = false;
    m_datePickerOpen = false;
    m_timePickerOpen = false;
    m_listPickerOpen = false;
    m_fieldBeforePicker = Field::none;
    m_open = false;
    Q_EMIT changed();
    // Runs last, when the card is already closed, so a handler that calls setEditingTask(nullptr)
    // finds m_open false and does not close it a second time.
    if (m_editing && onEndEditing)
        onEndEditing();
}

void CreateTaskPanelModel::submit()
{
    // A closed card holds only the last values it showed; they go nowhere.
    if (!m_open || !canCreate())
        return;
    std::optional<QDateTime> reminder = resolvedReminder();
    // A reminder decides the due day; the chosen day is used alone only when no reminder results.
    std::optional<QDateTime> due
        = reminder ? std::optional(m_calendar.startOfDay(*reminder)) : m_day;
    if (m_editing && m_editingTask && !scheduleTouched()) {
        // Neither day nor time was touched: the task keeps its schedule as it stands, also
        // where its reminder lies on another day than its due day (or it has no due day), which
        // resolving the fields would fold onto one day.
        due = startOfTaskDay(m_editingTask);
        reminder = m_editingTask->reminderAt();
    }
    const EnhancedDraft draft { m_title.trimmed(), m_note.trimmed(), m_chosenListId, due,
        reminder };
    // Asks m_editing rather than the pointer: an edit whose record has gone is neither saved nor
    // turned into a new task, and the card just closes.
    if (!m_editing) {
        if (onCreate)
            onCreate(draft);
    } else if (m_editingTask && onSave) {
        onSave(m_editingTask, draft);
    }
    closePanel();
}

void CreateTaskPanelModel::deleteOrCancel()
{
    if (m_editing && m_editingTask && onDelete)
        onDelete(m_editingTask);
    closePanel();
}

void CreateTaskPanelModel::newTaskShortcut()
{
    if (m_open)
        setTitleFocused(true);
    else
        openPanel();
}

void CreateTaskPanelModel::handleBlurInput()
{
    if (!m_open)
        return;
    // Text counts untrimmed here: a title of one space keeps a new card open, though canCreate()
    // refuses it. In create mode a chosen list alone does not hold the card open, while in edit
    // mode a changed list does.
    const bool nothingToLose
        = m_editing ? !editDirty() : m_title.isEmpty() && m_note.isEmpty() && !m_day && !m_time;
    if (nothingToLose)
        closePanel();
}

// Emits nothing itself; its callers emit changed() once their other fields are set too.
void CreateTaskPanelModel::dropFocus()
{
    m_titleFocused = false;
    m_noteFocused = false;
}

// Has to run before dropFocus() and before the new picker's flag is set, because it reads the
// focus flags and the picker flags as they were.
void CreateTaskPanelModel::rememberFocusForPicker()
{
    // Going from one popover to another keeps what the first one took.
    if (m_datePickerOpen || m_timePickerOpen || m_listPickerOpen)
        return;
    m_fieldBeforePicker = m_titleFocused ? Field::title
        : m_noteFocused                  ? Field::note
                                         : Field::none;
}

// Callers clear their own picker flag first. While another popover is still open the remembered
// field waits for that one to close.
void CreateTaskPanelModel::giveFocusBack()
{
    if (m_datePickerOpen || m_timePickerOpen || m_listPickerOpen)
        return;
    if (m_fieldBeforePicker == Field::title)
        m_titleFocused = true;
    else if (m_fieldBeforePicker == Field::note)
        m_noteFocused = true;
    m_fieldBeforePicker = Field::none;
}

void CreateTaskPanelModel::tapDayChip(const QDateTime& chipDay)
{
    dropFocus();
    // A second tap on the selected chip clears the day. Otherwise chipDay is stored unaltered,
    // unlike in pickDay(), so it must already be the start of a day; scheduleTouched() compares
    // exact instants.
    if (isDayChipSelected(chipDay))
        m_day.reset();
    else
        m_day = chipDay;
    Q_EMIT changed();
}

void CreateTaskPanelModel::openDatePicker()
{
    rememberFocusForPicker();
    dropFocus();
    m_timePickerOpen = false;
    m_listPickerOpen = false;
    m_datePickerOpen = true;
    Q_EMIT changed();
}

void CreateTaskPanelModel::openTimePicker()
{
    rememberFocusForPicker();
    dropFocus();
    m_datePickerOpen = false;
    m_listPickerOpen = false;
    m_timePickerOpen = true;
    Q_EMIT changed();
}

void CreateTaskPanelModel::openListPicker()
{
    rememberFocusForPicker();
    dropFocus();
    m_datePickerOpen = false;
    m_timePickerOpen = false;
    m_listPickerOpen = true;
    Q_EMIT changed();
}

void CreateTaskPanelModel::setDatePickerOpen(bool open)
{
    if (open)
        return openDatePicker();
    // A dismissal reported after a pick has already closed the popover stops here, without another
    // changed().
    if (!m_datePickerOpen)
        return;
    m_datePickerOpen = false;
    giveFocusBack();
    Q_EMIT changed();
}

void CreateTaskPanelModel::setTimePickerOpen(bool open)
{
    if (open)
        return openTimePicker();
    if (!m_timePickerOpen)
        return;
    m_timePickerOpen = false;
    giveFocusBack();
    Q_EMIT changed();
}

void CreateTaskPanelModel::setListPickerOpen(bool open)
{
    if (open)
        return openListPicker();
    if (!m_listPickerOpen)
        return;
    m_listPickerOpen = false;
    giveFocusBack();
    Q_EMIT changed();
}

void CreateTaskPanelModel::pickDay(const QDateTime& day)
{
    m_day = m_calendar.startOfDay(day);
    m_datePickerOpen = false;
    giveFocusBack();
    Q_EMIT changed();
}

void CreateTaskPanelModel::pickTime(const QDateTime& slot)
{
    m_time = slot;
    // At 23:40 on 5 May the slot 6 May 00:00 moves a day of 5 May, or none, to 6 May; a chosen 12
    // May stays.
    m_day = ScheduleRules::dayForPickedTime(m_day, slot, Clock::now(), m_calendar);
    // Still empty when no day was chosen and the slot is not past today. Fixing today now keeps
    // the reminder from following whichever day is current when it is resolved later.
    if (!m_day)
        m_day = today();
    m_timePickerOpen = false;
    giveFocusBack();
    Q_EMIT changed();
}

void CreateTaskPanelModel::pickList(const std::optional<QUuid>& listId)
{
    m_chosenListId = listId;
    m_listPickerOpen = false;
    giveFocusBack();
    Q_EMIT changed();
}

// A time that is still set stays, and the reminder rule puts it on the current day, so submitting
// then gives a due day of today rather than none.
void CreateTaskPanelModel::clearDay()
{
    dropFocus();
    m_day.reset();
    Q_EMIT changed();
}

void CreateTaskPanelModel::clearTime()
{
    dropFocus();
    m_time.reset();
    Q_EMIT changed();
}

bool CreateTaskPanelModel::scheduleTouched() const
{
    const TaskItem* task = m_editingTask;
    // The day is compared with the snapshot taken at loading, the time with the task's present
    // reminder. Changing a value and putting the same instant back counts as untouched, and a
    // missing task counts as touched.
    return !task || m_day != m_loadedDay || m_time != task->reminderAt();
}

std::optional<QDateTime> CreateTaskPanelModel::startOfTaskDay(const TaskItem* task) const
{
    if (!task->dueDate())
        return std::nullopt;
    return m_calendar.startOfDay(*task->dueDate());
}

// Compares by id in editDirty(), so another object for the same list is no change. The task must
// not be null, as in startOfTaskDay().
std::optional<QUuid> CreateTaskPanelModel::taskListId(const TaskItem* task) const
{
    if (!task->category())
        return std::nullopt;
    return task->category()->id();
}
