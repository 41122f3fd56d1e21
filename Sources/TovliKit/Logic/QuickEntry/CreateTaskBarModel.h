#pragma once

#include "CategoryInfo.h"
#include "EnhancedDraft.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class TaskCategory;
class TaskSuggestionController;

// What the quick-entry bar holds and does, without a widget: the typed line, the chosen list,
// day and reminder, the two popovers, the focus, and the hand-off to the host's callbacks. The
// bar widget renders this state and forwards keys and clicks. It holds the lists as guarded
// pointers and reads their id, name and colour at each use; it never touches the store.
// Main thread only.
class CreateTaskBarModel : public QObject
{
    Q_OBJECT

public:
    using CreateHandler
        = std::function<void(const QString& title, const std::optional<QUuid>& listId,
            const std::optional<QDateTime>& dueDate, const std::optional<QDateTime>& reminderAt)>;
    using CreateEnhancedHandler = std::function<void(const EnhancedDraft&)>;

    // `ai` is not owned and must outlive the model.
    explicit CreateTaskBarModel(TaskSuggestionController* ai, QObject* parent = nullptr);
    ~CreateTaskBarModel() override;

    // --- What the host passes.
    QList<TaskCategory*> categories() const;
    void setCategories(const QList<TaskCategory*>& categories);
    std::optional<QUuid> defaultListId() const { return m_defaultListId; }
    // Followed by the chosen list until the user picks one for the current entry.
    void setDefaultListId(const std::optional<QUuid>& id);
    CreateHandler onCreate;
    // Optional; without it an accepted suggestion goes to onCreate (title, list, day, reminder).
    CreateEnhancedHandler onCreateEnhanced;

    TaskSuggestionController* ai() const { return m_ai; }

    // --- State.
    QString title() const { return m_title; }
    // Every change goes to the controller with the current lists and the current time.
    void setTitle(const QString& title);
    std::optional<QUuid> chosenListId() const { return m_chosenListId; }
    std::optional<QDateTime> chosenDueDate() const { return m_chosenDueDate; }
    std::optional<QDateTime> chosenReminderAt() const { return m_chosenReminderAt; }
    bool userPickedList() const { return m_userPickedList; }
    bool pickerOpen() const { return m_pickerOpen; }
    bool schedulePickerOpen() const { return m_schedulePickerOpen; }
    bool focused() const { return m_focused; }
    // The field's focus, both ways: the widget reports a click into the field here.
    void setFocused(bool focused);

    bool hasSuggestion() const;
    // The chips show the lists, the right slot the chips instead of the Ctrl N hint.
    bool showsChips() const { return m_focused || m_pickerOpen || m_schedulePickerOpen; }
    // Ctrl+Return submits the line only while the field has the focus and no suggestion is on
    // show; then the suggestion panel's accept button owns that key.
    bool submitShortcutEnabled() const { return m_focused && !hasSuggestion(); }

    // The lists in order, then the no-list entry (always last).
    QList<std::optional<QUuid>> optionIds() const;
    QList<CategoryInfo> categoryInfos() const;
    // "无清单" for none or an id no list has.
    QString name(const std::optional<QUuid>& id) const;
    // None for no list or an id no list has: the no-list colour.
    std::optional<QString> colorHex(const std::optional<QUuid>& id) const;

    // --- Operations.
    void submit();
    void acceptSuggestion();
    void handleEscape();
    void togglePicker();
    void toggleSchedule();
    void moveSelection(int step);
    // A row of the list menu chosen with the pointer.
    void pickList(const std::optional<QUuid>& id);
    // Return, Escape or Ctrl+K in the list menu.
    void closePicker();
    // A popover hidden by any cause (a click outside it, say).
    void setPickerOpen(bool open);
    void setSchedulePickerOpen(bool open);
    // A change reported by the schedule popover.
    void scheduleChanged(
        const std::optional<QDateTime>& dueDate, const std::optional<QDateTime>& reminderAt);
    void commandN();
    void commandK();
    // The suggestion panel's dismiss action: the controller forgets the suggestion, the field
    // gets the focus back.
    void dismissSuggestion();

    // The bar came on screen (the entry starts from the host's defaults, the text stays) or
    // left it.
    void setOnScreen(bool onScreen);

Q_SIGNALS:
    void changed();

private:
    void clearEntry();
    void windowShown();
    void blurInput();

    TaskSuggestionController* m_ai;
    QList<QPointer<TaskCategory>> m_categories;
    std::optional<QUuid> m_defaultListId;
    QString m_title;
    std::optional<QUuid> m_chosenListId;
    std::optional<QDateTime> m_chosenDueDate;
    std::optional<QDateTime> m_chosenReminderAt;
    bool m_userPickedList = false;
    bool m_pickerOpen = false;
    bool m_schedulePickerOpen = false;
    bool m_focused = false;
    bool m_onScreen = false;
};
