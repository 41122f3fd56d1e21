#pragma once

#include "Calendar.h"

#include <QDateTime>

#include <functional>
#include <optional>

// What the schedule popover holds and does, without a widget: a working copy of one task's day
// and reminder time, the user's actions on it, and the report of each action to the host. It
// never reads or writes the store; the host decides what a reported change does to a task.
//
// `onChange(dueDate, reminderAt)` runs once after every user action below and at no other time
// (not when seeded, shown or closed). `reminderAt` is the full reminder or none; `dueDate` is
// the start of the reminder's day when there is one, otherwise the chosen day. The rules read
// the current time through Clock::now(); main thread only.
class SchedulePopoverModel
{
public:
    using ChangeHandler
        = std::function<void(const std::optional<QDateTime>&, const std::optional<QDateTime>&)>;

    // Seeds the day from the reminder when there is one (the reminder wins over the due day),
    // else from the due day; the time from the reminder.
    SchedulePopoverModel(const std::optional<QDateTime>& dueDate,
        const std::optional<QDateTime>& reminderAt, ChangeHandler onChange,
        const Calendar& calendar = Calendar::current());

    // Always the start of a day in the calendar.
    std::optional<QDateTime> day() const { return m_day; }
    // Only hour and minute count; none means no reminder.
    std::optional<QDateTime> time() const { return m_time; }
    const Calendar& calendar() const { return m_calendar; }

    QDateTime today() const;
    QDateTime tomorrow() const;
    std::optional<QDateTime> resolvedReminder() const;
    bool isDayChipSelected(const QDateTime& chipDay) const;
    // What the other-date picker shows: the day, or today without one.
    QDateTime shownDay() const;
    bool timeEnabled() const { return m_time.has_value(); }
    // What the time editor shows: the time, or the suggested one without a reminder.
    QDateTime shownTime() const;
    // The reminder will not fire: it is not later than now.
    bool showsPastWarning() const;
    // The clear button shows while a day or a time is set.
    bool canClear() const { return m_day || m_time; }

    // --- User actions; each reports once.
    void tapDayChip(const QDateTime& chipDay);
    void pickDay(const QDateTime& day);
    void setTimeEnabled(bool enabled);
    // A clock time from the time editor; only its hour and minute count.
    void pickTime(const QDateTime& time);
    void clear();

private:
    void emitChange();

    Calendar m_calendar;
    ChangeHandler m_onChange;
    std::optional<QDateTime> m_day;
    std::optional<QDateTime> m_time;
};
