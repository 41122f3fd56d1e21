#pragma once

#include "Calendar.h"
#include "RichText.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class ReminderSink;
class TaskItem;

// What the task drawer does to the stored task it edits, without a widget. The title goes
// into the record as it is typed; a schedule change writes day, week and reminder, re-syncs the
// reminder and posts tovliTasksChanged; the note is a working copy, written back shortly after
// an edit, when the drawer closes and before any save of the store, and only when it changed.
// The record may be deleted meanwhile: then nothing is written. Main thread only.
class TaskDrawerModel : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal width = 520;
    static constexpr qreal hPadding = 22;
    static constexpr qreal defaultHeight = 400;
    static constexpr qreal chromeHeight = 110;
    static constexpr int noteFontSize = 14;
    // After the last keystroke in the note; well inside the store's automatic save delay.
    static constexpr int noteWriteDelayMs = 400;

    // 400 high until the note needs more, then growing with it up to `maxHeight`; never
    // lower than 400, even when `maxHeight` is.
    static qreal height(qreal noteTextHeight, qreal maxHeight);
    // The title field's height for the height its text reports: 18 to 54.
    static qreal titleFieldHeight(qreal reportedHeight);

    // `isoCalendar` places a scheduled day in its week (the columns' calendar).
    TaskDrawerModel(TaskItem* task, ReminderSink& reminders,
        const Calendar& isoCalendar = Calendar::iso8601(), QObject* parent = nullptr);
    ~TaskDrawerModel() override;

    TaskItem* task() const { return m_task; }
    RichText note() const { return m_note; }
    bool hasUnwrittenNote() const { return m_note != m_writtenNote; }

    // The drawer appears: takes the note and the title as they stand now.
    void begin();
    // The drawer goes: writes a changed note, gives a blank title its previous text back, and
    // re-syncs the reminder when the title changed, so that it shows the new title.
    void finish();

    void editTitle(const QString& title);
    void changeSchedule(const std::optional<QDateTime>& day, const std::optional<QDateTime>& reminder);
    // The editor's note after an edit; written back after a short pause.
    void editNote(const RichText& note);
    // Writes the working note now when it differs from what was last read or written.
    void writeNote();

private:
    QPointer<TaskItem> m_task;
    ReminderSink& m_reminders;
    Calendar m_isoCalendar;
    RichText m_note;
    RichText m_writtenNote;
    QString m_openingTitle;
    bool m_begun = false;
    QTimer m_noteTimer;
};
