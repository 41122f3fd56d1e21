#pragma once

#include "Calendar.h"
#include "TaskDrawerModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AnchoredPopover;
class GlassCapsuleButton;
class GrowingTextView;
class ReminderSink;
class RichNoteEdit;
class SchedulePopover;
class TaskItem;

// A glass drawer that edits one stored task in place: the title as it is typed, the day and
// reminder through the schedule popover (each change re-syncs the reminder and posts
// tovliTasksChanged), and the rich note, written back shortly after an edit and at the latest
// when the drawer hides or the store saves. 520 wide; 400 high until the note needs more, then
// up to `maxHeight`. The host places and shows it; the close button and Escape only call
// `onClose`, and closing is the host's job (hide or delete the drawer). It never saves the store.
class TaskDrawer : public QWidget
{
    Q_OBJECT

public:
    // `calendar` is the user's calendar for the popover's days and labels; `isoCalendar` the
    // columns' calendar a scheduled day gets its week from.
    TaskDrawer(TaskItem* task, qreal maxHeight, std::function<void()> onClose,
        ReminderSink& reminders, QWidget* parent = nullptr,
        const Calendar& calendar = Calendar::current(),
        const Calendar& isoCalendar = Calendar::iso8601());
    ~TaskDrawer() override;

    TaskDrawerModel* model() const { return m_model; }
    qreal maxHeight() const { return m_maxHeight; }
    void setMaxHeight(qreal maxHeight);
    // The plain note's laid-out height in the note font at the note's width.
    qreal noteTextHeight() const { return m_noteTextHeight; }

    GrowingTextView* titleField() const { return m_title; }
    GlassCapsuleButton* scheduleButton() const { return m_schedule; }
    GlassCapsuleButton* closeButton() const { return m_close; }
    RichNoteEdit* noteEditor() const { return m_note; }
    AnchoredPopover* schedulePopover() const { return m_popover; }
    // The popover's panel while it is open.
    SchedulePopover* scheduleContent() const;

    void toggleSchedule();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshSchedule();
    void remeasureNote();
    void restyle();

    TaskDrawerModel* m_model;
    QPointer<TaskItem> m_task;
    qreal m_maxHeight;
    std::function<void()> m_onClose;
    Calendar m_calendar;
    qreal m_noteTextHeight = 0;
    GrowingTextView* m_title;
    GlassCapsuleButton* m_schedule;
    GlassCapsuleButton* m_close;
    QWidget* m_divider;
    RichNoteEdit* m_note;
    AnchoredPopover* m_popover;
};
