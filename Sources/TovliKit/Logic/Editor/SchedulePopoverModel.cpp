/*
 * Keeps day and time as separate fields and has ScheduleRules join them into the pair it reports.
 * An action first updates the fields, then ends in emitChange(), which resolves the reminder
 * against the current clock and derives the due day from it.
 */
#include "SchedulePopoverModel.h"

#include "Clock.h"
#include "ScheduleRules.h"

SchedulePopoverModel::SchedulePopoverModel(const std::optional<QDateTime>& dueDate,
    const std::optional<QDateTime>& reminderAt, ChangeHandler onChange, const Calendar& calendar)
    : m_calendar(calendar)
    , m_onChange(std::move(onChange))
    , m_time(reminderAt)
{
    if (reminderAt)
        m_day = m_calendar.startOfDay(*reminderAt);
    else if (dueDate)
        m_day = m_calendar.startOfDay(*dueDate);
}

QDateTime SchedulePopoverModel::today() const
{
    return m_calendar.startOfDay(Clock::now());
}

QDateTime SchedulePopoverModel::tomorrow() const
{
    return ScheduleRules::tomorrow(Clock::now(), m_calendar);
}

std::optional<QDateTime> SchedulePopoverModel::resolvedReminder() const
{
    return ScheduleRules::reminder(m_day, m_time, Clock::now(), m_calendar);
}

bool SchedulePopoverModel::isDayChipSelected(const QDateTime& chipDay) const
{
    return m_day && m_calendar.isSameDay(*m_day, chipDay);
}

QDateTime SchedulePopoverModel::shownDay() const
{
    return m_day ? *m_day : today();
}

QDateTime SchedulePopoverModel::shownTime() const
{
    return m_time ? *m_time : ScheduleRules::defaultTime(Clock::now(), m_calendar);
}

bool SchedulePopoverModel::showsPastWarning() const
{
    const std::optional<QDateTime> reminder = resolvedReminder();
    return reminder && *reminder <= Clock::now();
}

void SchedulePopoverModel::tapDayChip(const QDateTime& chipDay)
{
    // Stored as passed, so chipDay must already be the start of a day. Tapping the selected chip
    // again keeps the day and reports once more.
    m_day = chipDay;
    emitChange();
}

void SchedulePopoverModel::pickDay(const QDateTime& day)
{
    m_day = m_calendar.startOfDay(day);
    emitChange();
}

void SchedulePopoverModel::setTimeEnabled(bool enabled)
{
    if (!enabled) {
        // The day stays, so the host is told of a due day without a reminder.
        m_time = std::nullopt;
        emitChange();
        return;
    }
    // One clock reading serves all the steps below, so midnight cannot fall between them. At 14:10
    // without a day the result is today at 14:30.
    const QDateTime now = Clock::now();
    if (!m_day)
        m_day = m_calendar.startOfDay(now);
    const QDateTime suggested = ScheduleRules::defaultTime(now, m_calendar);
    // From 23:30 on the suggestion is tomorrow's 00:00: composed onto today it would be a
    // reminder already gone, so the day comes along.
    m_day = ScheduleRules::dayForPickedTime(m_day, suggested, now, m_calendar);
    m_time = suggested;
    emitChange();
}

void SchedulePopoverModel::pickTime(const QDateTime& time)
{
    // The day is not moved here, unlike when the time is switched on.
    m_time = time;
    emitChange();
}

void SchedulePopoverModel::clear()
{
    m_day = std::nullopt;
    m_time = std::nullopt;
    emitChange();
}

void SchedulePopoverModel::emitChange()
{
    if (!m_onChange)
        return;
    const std::optional<QDateTime> reminder = resolvedReminder();
    // m_day itself is left alone: a time without a day reports today as the due day while day()
    // stays empty.
    m_onChange(reminder ? std::optional(m_calendar.startOfDay(*reminder)) : m_day, reminder);
}
