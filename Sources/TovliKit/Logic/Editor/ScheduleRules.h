#pragma once

#include "Calendar.h"

#include <QDateTime>

#include <optional>

// The day and reminder rules every editor shares (the create/edit panel, the schedule popover,
// the quick-entry bar): what "tomorrow" and the suggested reminder time are, and how a chosen
// day and a clock time become one reminder. Pure functions of `now` and the user's calendar.
namespace ScheduleRules {

// The start of the day after `now`'s day; today's start where no next day exists.
QDateTime tomorrow(const QDateTime& now, const Calendar& calendar);

// The next half hour after `now` (14:00:00 → 14:30, 14:30 → 15:00, 23:45 → 00:00 of the next
// day), in the calendar's zone.
QDateTime defaultTime(const QDateTime& now, const Calendar& calendar);

// The time's hour and minute on `day`, or on today when no day is chosen; none without a time.
// A wall time that the day skips (a daylight-saving gap) moves forward by the gap.
std::optional<QDateTime> reminder(const std::optional<QDateTime>& day,
    const std::optional<QDateTime>& time, const QDateTime& now, const Calendar& calendar);

// The day to keep when a clock time is picked: with today chosen, or no day, a time that lies
// past midnight brings its own day along (the 00:00 slot suggested from 23:30 on means the next
// day, not a midnight already gone); any other day, a past one included, stays as it is.
std::optional<QDateTime> dayForPickedTime(const std::optional<QDateTime>& day,
    const QDateTime& time, const QDateTime& now, const Calendar& calendar);

} // namespace ScheduleRules
