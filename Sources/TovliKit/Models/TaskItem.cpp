/*
 * Holds one task's values and turns board actions into field writes. The setters pass through
 * write(), which ignores a deleted task, assigns, records the change with the context, if there is
 * one, and then emits changed(). move(), schedule() and setCompleted() are built from those
 * setters, so one action emits changed() several times, and updatedAt is written last. A note is
 * kept both as plain text and as encoded rich text, which setRichNote() writes together.
 */
#include "TaskItem.h"

#include "Calendar.h"
#include "Clock.h"
#include "ModelContext.h"
#include "TaskCategory.h"

TaskItem::TaskItem(const QString& title, qint64 sortIndex)
{
    m_fields.id = QUuid::createUuid();
    m_fields.title = title;
    m_fields.note = QString();
    m_fields.completed = false;
    m_fields.sortIndex = sortIndex;
    const QDateTime now = Clock::now();
    m_fields.createdAt = now;
    m_fields.updatedAt = now;
}

TaskItem::TaskItem(const TaskFields& stored)
    : m_fields(stored)
{ }

TaskItem::~TaskItem() = default;

QString TaskItem::idText() const
{
    // Hex digits and dashes only: upper-casing them in place costs a fraction of the Unicode
    // rule, which adds up over a store's worth of tasks.
    QString text = m_fields.id.toString(QUuid::WithoutBraces);
    // QUuid writes lower-case hex, so only a to f change: 'c' is 2 past 'a' and becomes 'A' + 2,
    // which is 'C'.
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'f')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

template<typename Write> void TaskItem::write(Write&& assign)
{
    if (m_deleted)
        return;
    assign();
    // Recorded before the signal, so a slot that saves at once finds the change already known to
    // the context. A task outside any context just notifies.
    if (m_context)
        m_context->recordChanged(this);
    Q_EMIT changed();
}

void TaskItem::setTitle(const QString& title)
{
    write([&] { m_fields.title = title; });
}

void TaskItem::setNote(const QString& note)
{
    write([&] { m_fields.note = note; });
}

void TaskItem::setNoteData(const QByteArray& noteData)
{
    write([&] { m_fields.noteData = noteData; });
}

void TaskItem::setCompletedFlag(bool completed)
{
    write([&] { m_fields.completed = completed; });
}

void TaskItem::setCompletedAt(const std::optional<QDateTime>& completedAt)
{
    write([&] { m_fields.completedAt = completedAt; });
}

void TaskItem::setDueDate(const std::optional<QDateTime>& dueDate)
{
    write([&] { m_fields.dueDate = dueDate; });
}

void TaskItem::setYear(const std::optional<qint64>& year)
{
    write([&] { m_fields.year = year; });
}

void TaskItem::setWeek(const std::optional<qint64>& week)
{
    write([&] { m_fields.week = week; });
}

void TaskItem::setReminderAt(const std::optional<QDateTime>& reminderAt)
{
    write([&] { m_fields.reminderAt = reminderAt; });
}

void TaskItem::setScheduledExplicitly(bool scheduledExplicitly)
{
    write([&] { m_fields.scheduledExplicitly = scheduledExplicitly; });
}

void TaskItem::setCategory(TaskCategory* category)
{
    // A deleted list cannot take new tasks; treat it as no list.
    if (category && category->isDeleted())
        category = nullptr;
    write([&] {
        // This leaves the lambda only: write() still records the change and emits changed() when
        // the list stays the same.
        if (m_category == category)
            return;
        if (m_category)
            m_category->detach(this);
        // Set before attach(), whose changed() signal may make listeners of the new list ask this
        // task for its category.
        m_category = category;
        if (m_category)
            m_category->attach(this);
    });
}

void TaskItem::setSortIndex(qint64 sortIndex)
{
    write([&] { m_fields.sortIndex = sortIndex; });
}

void TaskItem::setUpdatedAt(const QDateTime& updatedAt)
{
    write([&] { m_fields.updatedAt = updatedAt; });
}

RichText TaskItem::richNote() const
{
    if (!m_fields.noteData.isEmpty()) {
        // Bytes that do not decode are not an error here; the plain note below is used instead.
        if (auto decoded = RichText::fromJson(m_fields.noteData))
            return *decoded;
    }
    return m_fields.note.isEmpty() ? RichText() : RichText::plain(m_fields.note);
}

void TaskItem::setRichNote(const RichText& richNote)
{
    setNote(richNote.plainText());
    setNoteData(richNote.toJson());
    setUpdatedAt(Clock::now());
}

// For the three open columns the completion fields are reset as well, so moving a done task there
// reopens it.
void TaskItem::move(Bucket to, const QDateTime& now, const Calendar& calendar)
{
    const Calendar::WeekOfYear week = calendar.weekOfYear(now);
    switch (to) {
    case Bucket::later:
        setYear(std::nullopt);
        setWeek(std::nullopt);
        setDueDate(std::nullopt);
        setScheduledExplicitly(false);
        setCompletedFlag(false);
        setCompletedAt(std::nullopt);
        break;
    case Bucket::thisWeek:
        // This is the year the week belongs to, which can differ from the calendar year: under ISO
        // numbering, 30 December 2024 is year 2025, week 1.
        setYear(week.yearForWeekOfYear);
        setWeek(week.weekOfYear);
        setDueDate(std::nullopt);
        setScheduledExplicitly(false);
        setCompletedFlag(false);
        setCompletedAt(std::nullopt);
        break;
    case Bucket::today:
        setYear(week.yearForWeekOfYear);
        setWeek(week.weekOfYear);
        setDueDate(calendar.startOfDay(now));
        setScheduledExplicitly(false);
        setCompletedFlag(false);
        setCompletedAt(std::nullopt);
        break;
    case Bucket::done:
        // Year, week and due date stay as they are, so the task keeps its schedule while it is
        // done.
        setCompletedFlag(true);
        setCompletedAt(now);
        break;
    }
    setUpdatedAt(now);
}

void TaskItem::schedule(
    const std::optional<QDateTime>& on, const QDateTime& now, const Calendar& calendar)
{
    if (on) {
        const Calendar::WeekOfYear week = calendar.weekOfYear(*on);
        setYear(week.yearForWeekOfYear);
        setWeek(week.weekOfYear);
        setDueDate(calendar.startOfDay(*on));
        // Apart from completion, this flag is what tells a day chosen here from the same day set
        // by move(Bucket::today), which writes false. Completion itself is not touched by
        // schedule().
        setScheduledExplicitly(true);
    } else {
        setYear(std::nullopt);
        setWeek(std::nullopt);
        setDueDate(std::nullopt);
        setScheduledExplicitly(false);
    }
    setUpdatedAt(now);
}

void TaskItem::setCompleted(bool completed, const QDateTime& now)
{
    setCompletedFlag(completed);
    // Reopening clears the time, so an open task does not keep an old completion date.
    setCompletedAt(completed ? std::optional<QDateTime>(now) : std::nullopt);
    setUpdatedAt(now);
}
