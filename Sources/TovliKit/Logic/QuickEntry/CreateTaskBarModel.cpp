/*
 * Keeps the state of one task entry and turns typing, keys and popover events into changes of it.
 * Typed text goes to the suggestion controller; a finished entry goes to a host callback, after
 * which the text and the choices are cleared. Focus and the two popovers are plain flags that
 * exclude one another whenever a popover opens. Mutators that alter state end in the changed
 * signal, which listeners answer by reading the state again.
 */
#include "CreateTaskBarModel.h"

#include "Clock.h"
#include "CreateTaskBarLayout.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "TaskCategory.h"
#include "TaskSuggestionController.h"

CreateTaskBarModel::CreateTaskBarModel(TaskSuggestionController* ai, QObject* parent)
    : QObject(parent)
    , m_ai(ai)
{
    // The controller's own changes are passed on as changed, so a listener needs just this one
    // signal.
    connect(m_ai, &TaskSuggestionController::stateChanged, this, &CreateTaskBarModel::changed);
}

CreateTaskBarModel::~CreateTaskBarModel()
{
    // The observer lambdas capture this, so they must be gone before the object is.
    NotificationCenter::defaultCenter().removeObservers(this);
}

QList<TaskCategory*> CreateTaskBarModel::categories() const
{
    QList<TaskCategory*> live;
    for (const auto& category : m_categories) {
        // A deleted list leaves a null pointer behind; skipping it here protects the lookups
        // below, which all go through categories().
        if (category)
            live.append(category.data());
    }
    return live;
}

void CreateTaskBarModel::setCategories(const QList<TaskCategory*>& categories)
{
    // The chosen id is left alone even if no new list has it, and the controller sees the new
    // lists at its next inputChanged call.
    m_categories.clear();
    for (TaskCategory* category : categories)
        m_categories.append(category);
    Q_EMIT changed();
}

void CreateTaskBarModel::setDefaultListId(const std::optional<QUuid>& id)
{
    if (id == m_defaultListId)
        return;
    m_defaultListId = id;
    // After a manual pick the new default is only stored; clearEntry applies it to the next entry.
    if (!m_userPickedList)
        m_chosenListId = id;
    Q_EMIT changed();
}

void CreateTaskBarModel::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_ai->inputChanged(m_title, categoryInfos(), Clock::now());
    Q_EMIT changed();
}

void CreateTaskBarModel::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    Q_EMIT changed();
}

bool CreateTaskBarModel::hasSuggestion() const
{
    return m_ai->suggestion().has_value();
}

QList<std::optional<QUuid>> CreateTaskBarModel::optionIds() const
{
    QList<std::optional<QUuid>> ids;
    for (const TaskCategory* category : categories())
        ids.append(category->id());
    ids.append(std::nullopt);
    return ids;
}

QList<CategoryInfo> CreateTaskBarModel::categoryInfos() const
{
    QList<CategoryInfo> infos;
    for (const TaskCategory* category : categories())
        infos.append({ category->id(), category->name(), category->colorHex() });
    return infos;
}

QString CreateTaskBarModel::name(const std::optional<QUuid>& id) const
{
    if (id) {
        for (const TaskCategory* category : categories()) {
            if (category->id() == *id)
                return category->name();
        }
    }
    return QStringLiteral("无清单");
}

std::optional<QString> CreateTaskBarModel::colorHex(const std::optional<QUuid>& id) const
{
    if (id) {
        for (const TaskCategory* category : categories()) {
            if (category->id() == *id)
                return category->colorHex();
        }
    }
    return std::nullopt;
}

// Leaves the title alone and emits nothing, so callers clear the text themselves where needed and
// emit changed once at the end.
void CreateTaskBarModel::clearEntry()
{
    m_chosenListId = m_defaultListId;
    m_userPickedList = false;
    m_chosenDueDate.reset();
    m_chosenReminderAt.reset();
}

void CreateTaskBarModel::submit()
{
    const QString trimmed = m_title.trimmed();
    if (trimmed.isEmpty())
        return;
    // The choices are passed as references to the members, so the handler has to run before
    // clearEntry resets them.
    if (onCreate)
        onCreate(trimmed, m_chosenListId, m_chosenDueDate, m_chosenReminderAt);
    m_title.clear();
    m_ai->inputChanged(m_title, categoryInfos(), Clock::now());
    clearEntry();
    m_ai->reset();
    Q_EMIT changed();
}

void CreateTaskBarModel::acceptSuggestion()
{
    const std::optional<EnhancedDraft> draft = m_ai->accept();
    // With no draft to accept, the text and the choices stay as they are.
    if (!draft) {
        Q_EMIT changed();
        return;
    }
    // Without a host for the organised draft the line must not be lost: it goes the plain way.
    if (onCreateEnhanced)
        onCreateEnhanced(*draft);
    else if (onCreate)
        onCreate(draft->title, draft->listId, draft->dueDate, draft->reminderAt);
    m_title.clear();
    m_ai->inputChanged(m_title, categoryInfos(), Clock::now());
    clearEntry();
    m_focused = true;
    Q_EMIT changed();
}

void CreateTaskBarModel::handleEscape()
{
    // Escape works in two stages: with a suggestion present it is dismissed and the focus stays;
    // without one the field loses the focus.
    if (!hasSuggestion()) {
        setFocused(false);
        return;
    }
    m_ai->dismiss();
    Q_EMIT changed();
}

void CreateTaskBarModel::dismissSuggestion()
{
    m_ai->dismiss();
    m_focused = true;
    Q_EMIT changed();
}

void CreateTaskBarModel::togglePicker()
{
    if (m_pickerOpen) {
        m_focused = true;
        m_pickerOpen = false;
    } else {
        m_focused = false;
        // The other popover is closed by its flag before listeners are told. If its widget then
        // reports being hidden, setSchedulePickerOpen finds nothing to change and does not pull
        // the focus back to the field.
        m_schedulePickerOpen = false;
        m_pickerOpen = true;
    }
    Q_EMIT changed();
}

void CreateTaskBarModel::toggleSchedule()
{
    if (m_schedulePickerOpen) {
        m_schedulePickerOpen = false;
        m_focused = true;
    } else {
        m_focused = false;
        m_pickerOpen = false;
        m_schedulePickerOpen = true;
    }
    Q_EMIT changed();
}

void CreateTaskBarModel::moveSelection(int step)
{
    m_chosenListId = CreateTaskBarLayout::moveSelection(optionIds(), m_chosenListId, step);
    // Set even when clamping leaves the same entry chosen, so an arrow key at the end of the list
    // also stops the choice from following the default.
    m_userPickedList = true;
    Q_EMIT changed();
}

void CreateTaskBarModel::pickList(const std::optional<QUuid>& id)
{
    m_chosenListId = id;
    m_userPickedList = true;
    m_focused = true;
    m_pickerOpen = false;
    Q_EMIT changed();
}

void CreateTaskBarModel::closePicker()
{
    m_focused = true;
    m_pickerOpen = false;
    Q_EMIT changed();
}

void CreateTaskBarModel::setPickerOpen(bool open)
{
    // A hide report that arrives after pickList or closePicker ends here, so the focus is not set
    // a second time.
    if (open == m_pickerOpen)
        return;
    if (open) {
        togglePicker();
        return;
    }
    closePicker();
}

void CreateTaskBarModel::setSchedulePickerOpen(bool open)
{
    if (open == m_schedulePickerOpen)
        return;
    if (open) {
        toggleSchedule();
        return;
    }
    m_schedulePickerOpen = false;
    m_focused = true;
    Q_EMIT changed();
}

void CreateTaskBarModel::scheduleChanged(
    const std::optional<QDateTime>& dueDate, const std::optional<QDateTime>& reminderAt)
{
    m_chosenDueDate = dueDate;
    m_chosenReminderAt = reminderAt;
    Q_EMIT changed();
}

void CreateTaskBarModel::commandN()
{
    setFocused(true);
}

void CreateTaskBarModel::commandK()
{
    // Opening the menu clears the focus, so the second test is what lets the same key close it
    // again.
    if (m_focused || m_pickerOpen)
        togglePicker();
}

void CreateTaskBarModel::setOnScreen(bool onScreen)
{
    // Beyond ignoring repeats, this keeps the two observers from being registered twice while the
    // bar stays on screen.
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    auto& centre = NotificationCenter::defaultCenter();
    if (!onScreen) {
        // Off screen the bar no longer reacts to window or blur notifications; its focus and
        // popover flags stay as they were.
        centre.removeObservers(this);
        return;
    }
    centre.addObserver(NotificationName::tovliWindowShown, this,
        [this](const NotificationCenter::Notification&) { windowShown(); });
    centre.addObserver(NotificationName::tovliBlurInput, this,
        [this](const NotificationCenter::Notification&) { blurInput(); });
    // Each time on screen a new entry begins from the host's defaults; only the typed text
    // (and the suggestion for it) carries over.
    m_focused = true;
    clearEntry();
    Q_EMIT changed();
}

void CreateTaskBarModel::windowShown()
{
    // The text stays; the day, reminder and list choice start again, and so does the
    // organiser, which asks nothing more until the text changes.
    m_focused = true;
    clearEntry();
    m_ai->reset();
    Q_EMIT changed();
}

void CreateTaskBarModel::blurInput()
{
    setFocused(false);
}
