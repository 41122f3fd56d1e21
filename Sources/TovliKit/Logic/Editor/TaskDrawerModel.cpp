/*
 * Moves edits from an open drawer into its task record. Callers run begin before editing and
 * finish at the end; without begin, finish still writes a changed note but skips the title and
 * reminder work. Title and schedule edits reach the record at once, while a note edit waits in
 * m_note until writeNote compares it with m_writtenNote. m_task is a QPointer, so it turns null
 * when the record is destroyed.
 */
#include "TaskDrawerModel.h"

#include "Clock.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "ReminderSink.h"
#include "TaskItem.h"

#include <algorithm>

qreal TaskDrawerModel::height(qreal noteTextHeight, qreal maxHeight)
{
    // With 500 of note text and a maximum of 560, 110 + 500 = 610 is cut to 560; with a maximum of
    // 300 the cap itself rises to 400.
    return std::min(std::max(defaultHeight, chromeHeight + noteTextHeight),
        std::max(defaultHeight, maxHeight));
}

qreal TaskDrawerModel::titleFieldHeight(qreal reportedHeight)
{
    return std::clamp(reportedHeight, qreal(18), qreal(54));
}

TaskDrawerModel::TaskDrawerModel(
    TaskItem* task, ReminderSink& reminders, const Calendar& isoCalendar, QObject* parent)
    : QObject(parent)
    , m_task(task)
    , m_reminders(reminders)
    , m_isoCalendar(isoCalendar)
{
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(noteWriteDelayMs);
    connect(&m_noteTimer, &QTimer::timeout, this, &TaskDrawerModel::writeNote);
    // The quit save runs before any widget hides: the note must be in the record by then.
    if (task && task->modelContext())
        connect(task->modelContext(), &ModelContext::willSave, this, &TaskDrawerModel::writeNote);
}

TaskDrawerModel::~TaskDrawerModel()
{
    // The timer dies with this object, so a note still waiting on it is written here.
    writeNote();
}

void TaskDrawerModel::begin()
{
    if (!m_task)
        return;
    m_note = m_task->richNote();
    m_writtenNote = m_note;
    m_openingTitle = m_task->title();
    m_begun = true;
}

void TaskDrawerModel::finish()
{
    writeNote();
    if (!m_task || !m_begun)
        return;
    // Cleared so that a second finish neither restores the title nor syncs again.
    m_begun = false;
    // The board never stores a blank title; neither does the drawer.
    if (m_task->title().trimmed().isEmpty())
        editTitle(m_openingTitle);
    if (m_task->title() != m_openingTitle)
        m_reminders.sync(*m_task);
}

void TaskDrawerModel::editTitle(const QString& title)
{
    if (!m_task || m_task->title() == title)
        return;
    m_task->setTitle(title);
    m_task->setUpdatedAt(Clock::now());
}

void TaskDrawerModel::changeSchedule(
    const std::optional<QDateTime>& day, const std::optional<QDateTime>& reminder)
{
    if (!m_task)
        return;
    m_task->schedule(day, Clock::now(), m_isoCalendar);
    m_task->setReminderAt(reminder);
    m_reminders.sync(*m_task);
    NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
}

void TaskDrawerModel::editNote(const RichText& note)
{
    // An edit that returns to the last written text cancels the pending write; any other edit
    // restarts the full delay.
    m_note = note;
    if (hasUnwrittenNote())
        m_noteTimer.start();
    else
        m_noteTimer.stop();
}

void TaskDrawerModel::writeNote()
{
    // Stopped first, so a direct call leaves no later timer write behind.
    m_noteTimer.stop();
    if (!m_task || !hasUnwrittenNote())
        return;
    m_task->setRichNote(m_note);
    m_writtenNote = m_note;
}
