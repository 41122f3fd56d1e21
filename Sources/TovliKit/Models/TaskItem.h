#pragma once

#include "Bucket.h"
#include "RichText.h"
#include "TaskFields.h"

#include <QObject>

class Calendar;
class ModelContext;
class TaskCategory;

// One task on the board. Every assignment notifies `changed()` and marks the record as
// changed for the store, also when the value is the same; a deleted record ignores writes.
// Equality is identity: compare pointers.
class TaskItem : public QObject
{
    Q_OBJECT

public:
    // A new task, not in any store yet: a random id, the given title (unchanged) and order,
    // createdAt == updatedAt == the clock read once.
    explicit TaskItem(const QString& title = {}, qint64 sortIndex = 0);
    // A task the store already holds, with exactly the stored values.
    explicit TaskItem(const TaskFields& stored);
    ~TaskItem() override;

    const TaskFields& fields() const { return m_fields; }

    QUuid id() const { return m_fields.id; }
    // Upper-case 8-4-4-4-12 text of the id: names the reminder request, travels as "taskId".
    QString idText() const;
    QString title() const { return m_fields.title; }
    QString note() const { return m_fields.note; }
    QByteArray noteData() const { return m_fields.noteData; }
    bool completed() const { return m_fields.completed; }
    std::optional<QDateTime> completedAt() const { return m_fields.completedAt; }
    std::optional<QDateTime> dueDate() const { return m_fields.dueDate; }
    std::optional<qint64> year() const { return m_fields.year; }
    std::optional<qint64> week() const { return m_fields.week; }
    std::optional<QDateTime> reminderAt() const { return m_fields.reminderAt; }
    bool scheduledExplicitly() const { return m_fields.scheduledExplicitly; }
    TaskCategory* category() const { return m_category; }
    qint64 sortIndex() const { return m_fields.sortIndex; }
    QDateTime createdAt() const { return m_fields.createdAt; }
    QDateTime updatedAt() const { return m_fields.updatedAt; }

    void setTitle(const QString& title);
    void setNote(const QString& note);
    void setNoteData(const QByteArray& noteData);
    void setCompletedFlag(bool completed);
    void setCompletedAt(const std::optional<QDateTime>& completedAt);
    void setDueDate(const std::optional<QDateTime>& dueDate);
    void setYear(const std::optional<qint64>& year);
    void setWeek(const std::optional<qint64>& week);
    void setReminderAt(const std::optional<QDateTime>& reminderAt);
    void setScheduledExplicitly(bool scheduledExplicitly);
    // Keeps both sides of the list relationship: leaves the former list's tasks, joins the new.
    void setCategory(TaskCategory* category);
    void setSortIndex(qint64 sortIndex);
    void setUpdatedAt(const QDateTime& updatedAt);

    // The decoded note; falls back to the plain note when no or unreadable bytes are stored.
    RichText richNote() const;
    // Writes note, noteData and updatedAt (from the clock), in that order, every time.
    void setRichNote(const RichText& richNote);

    // Column operations: write exactly the fields that make the bucket rule give the
    // destination at `now`.
    void move(Bucket to, const QDateTime& now, const Calendar& calendar);
    void schedule(
        const std::optional<QDateTime>& on, const QDateTime& now, const Calendar& calendar);
    void setCompleted(bool completed, const QDateTime& now);

    ModelContext* modelContext() const { return m_context; }
    bool isDeleted() const { return m_deleted; }
    // The store's row for this record; 0 until it is first saved, and also a valid row of a
    // file written elsewhere, so it does not tell whether the record is stored.
    qint64 rowId() const { return m_rowId; }

Q_SIGNALS:
    void changed();

private:
    friend class ModelContext;
    friend class TaskCategory;

    template<typename Write> void write(Write&& assign);

    TaskFields m_fields;
    TaskCategory* m_category = nullptr;
    ModelContext* m_context = nullptr;
    qint64 m_rowId = 0;
    bool m_deleted = false;
    bool m_pendingInsert = false;
};
