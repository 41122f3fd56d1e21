#pragma once

#include "Calendar.h"
#include "EnhancedDraft.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

#include "TaskCategory.h"
#include "TaskItem.h"

// What the create/edit panel holds and does, without a widget: the typed fields, the mode, the
// rules for creating, saving and closing, and the hand-off to the board. The card widget only
// renders this state and forwards the user's actions. It never touches the store: every change
// goes out through the callbacks. Main thread only.
class CreateTaskPanelModel : public QObject
{
    Q_OBJECT

public:
    using CreateHandler = std::function<void(const EnhancedDraft&)>;
    using SaveHandler = std::function<void(TaskItem*, const EnhancedDraft&)>;
    using DeleteHandler = std::function<void(TaskItem*)>;
    using EndEditingHandler = std::function<void()>;

    // `calendar` is the user's calendar for days and clock times (not the ISO calendar of the
    // columns). The model closes itself on tovliBlurInput from the default centre.
    explicit CreateTaskPanelModel(
        const Calendar& calendar = Calendar::current(), QObject* parent = nullptr);
    ~CreateTaskPanelModel() override;

    // --- What the board passes, replaced whenever it likes.
    QList<TaskCategory*> categories() const;
    void setCategories(const QList<TaskCategory*>& categories);
    std::optional<QUuid> defaultListId() const { return m_defaultListId; }
    void setDefaultListId(const std::optional<QUuid>& id) { m_defaultListId = id; }
    CreateHandler onCreate;
    SaveHandler onSave;
    DeleteHandler onDelete;
    EndEditingHandler onEndEditing;
    TaskItem* editingTask() const { return m_editingTask; }
    // A change of the task's identity to a task loads it (edit mode), with the day of its
    // reminder (or, without one, its due day). A change to none closes a card still open for
    // the task that went, creating and saving nothing; otherwise it does nothing by itself.
    // Handing over the same task again changes nothing.
    void setEditingTask(TaskItem* task);

    // --- State.
    bool isOpen() const { return m_open; }
    bool isEditing() const { return m_editing; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString note() const { return m_note; }
    void setNote(const QString& note);
    // Always the start of a day in the calendar.
    std::optional<QDateTime> day() const { return m_day; }
    // Only hour and minute count.
    std::optional<QDateTime> time() const { return m_time; }
    std::optional<QUuid> chosenListId() const { return m_chosenListId; }
    bool titleFocused() const { return m_titleFocused; }
    void setTitleFocused(bool focused);
    bool noteFocused() const { return m_noteFocused; }
    void setNoteFocused(bool focused);
    bool datePickerOpen() const { return m_datePickerOpen; }
    bool timePickerOpen() const { return m_timePickerOpen; }
    bool listPickerOpen() const { return m_listPickerOpen; }
    const Calendar& calendar() const { return m_calendar; }
    // The host's calendar after a zone change. A chosen day stays the same calendar day.
    void setCalendar(const Calendar& calendar);

    // --- Rules, read at the current time (Clock::now()); the pure forms are ScheduleRules.
    QDateTime today() const;
    QDateTime tomorrow() const;
    bool canCreate() const;
    bool editDirty() const;
    std::optional<QDateTime> resolvedReminder() const;
    QDateTime defaultTime() const;
    // The chosen day when it is neither today nor tomorrow: the one only the calendar chip shows.
    std::optional<QDateTime> customDay() const;
    bool isDayChipSelected(const QDateTime& chipDay) const;
    // The list of that id, when the board passed one; "无" and no colour otherwise.
    QString name(const std::optional<QUuid>& listId) const;
    std::optional<QString> colorHex(const std::optional<QUuid>& listId) const;
    // The rows of the list popover: every list in order, then none.
    QList<std::optional<QUuid>> listRows() const;

    // --- Operations.
    void openPanel();
    void closePanel();
    void submit();
    // The trash button: deletes the edited task, or only closes in create mode.
    void deleteOrCancel();
    // Ctrl+N: focuses the title of an open card, otherwise starts a new task.
    void newTaskShortcut();
    void handleBlurInput();

    // --- The day, reminder and list controls.
    void tapDayChip(const QDateTime& chipDay);
    void openDatePicker();
    void openTimePicker();
    void openListPicker();
    // A popover dismissed by a click elsewhere. Closing the last open popover, this way or by a
    // pick, gives the keyboard back to the field that had it when the first one opened, unless
    // the user has put it in a field since.
    void setDatePickerOpen(bool open);
    void setTimePickerOpen(bool open);
    void setListPickerOpen(bool open);
    void pickDay(const QDateTime& day);
    // A slot past midnight brings its day along when today, or no day, is chosen; any other
    // day stays, a past one too.
    void pickTime(const QDateTime& slot);
    void pickList(const std::optional<QUuid>& listId);
    void clearDay();
    void clearTime();

Q_SIGNALS:
    // Any state above changed; the widget re-reads what it shows.
    void changed();

private:
    void beginEdit(TaskItem* task);
    enum class Field { none, title, note };

    void dropFocus();
    void rememberFocusForPicker();
    void giveFocusBack();
    // The day or the time differs from what the edited task was opened with.
    bool scheduleTouched() const;
    std::optional<QDateTime> startOfTaskDay(const TaskItem* task) const;
    std::optional<QUuid> taskListId(const TaskItem* task) const;

    Calendar m_calendar;
    QList<QPointer<TaskCategory>> m_categories;
    std::optional<QUuid> m_defaultListId;
    QPointer<TaskItem> m_editingTask;
    // Set while the board holds a task for editing, also when that record has gone meanwhile:
    // the card must not fall back to creating a second task then.
    bool m_editing = false;
    std::optional<QUuid> m_editingId;
    // The day the edited task was opened with: its reminder's day, else its due day.
    std::optional<QDateTime> m_loadedDay;

    bool m_open = false;
    QString m_title;
    QString m_note;
    std::optional<QDateTime> m_day;
    std::optional<QDateTime> m_time;
    std::optional<QUuid> m_chosenListId;
    bool m_titleFocused = false;
    bool m_noteFocused = false;
    bool m_datePickerOpen = false;
    bool m_timePickerOpen = false;
    bool m_listPickerOpen = false;
    Field m_fieldBeforePicker = Field::none;
};
