#pragma once

#include "Calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Reads the date texts of the organiser's reply. An absent text, a blank one and "null" in
// any letter case are no value. Patterns must match the whole (trimmed) text.
namespace AIDate {

// The start of a day in `calendar`: from the first ten characters as yyyy-MM-dd, else from
// the day of `parseDateTime` of the whole text. A day the zone skipped is no value.
std::optional<QDateTime> parseDay(const std::optional<QString>& text, const Calendar& calendar);

// A moment: an internet date-time with "Z" or a "+08:00" offset (with or without fractional
// seconds), else a local wall time in `calendar`'s zone as yyyy-MM-dd'T'HH:mm[:ss] or
// yyyy-MM-dd HH:mm[:ss]. A wall time inside a daylight-saving gap moves forward by the gap.
std::optional<QDateTime> parseDateTime(
    const std::optional<QString>& text, const Calendar& calendar);

// The text is long enough to hold a clock time after its day (at least 11 characters) and
// has a "T" or a blank.
bool hasClockTime(const std::optional<QString>& text);

// The reply's schedule as one pair: the day from `dueDate`, the reminder from `reminder` or,
// without one, from a clock time written into `dueDate`. A reminder carries its own day: when
// both are set and fall on different days (a model writing UTC times), the day follows the
// reminder.
struct Schedule {
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> reminderAt;
    bool operator==(const Schedule&) const = default;
};
Schedule resolveSchedule(const std::optional<QString>& dueDate,
    const std::optional<QString>& reminder, const Calendar& calendar);

} // namespace AIDate
