#pragma once

#include "Calendar.h"
#include "Clock.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The short Chinese labels for a task's day and reminder time. The words and patterns are
// fixed ("今天", "明天", "M月d日", "HH:mm") whatever the user's locale; only which day is
// today follows `now` and the calendar (the user's, by default).
namespace ScheduleFormat {

// "今天", "明天" or the month and day, e.g. "3月5日".
QString day(const QDateTime& date, const QDateTime& now = Clock::now(),
    const Calendar& calendar = Calendar::current());
// 24-hour time with two-digit hours and minutes, e.g. "09:05"; never a day.
QString time(const QDateTime& date, const Calendar& calendar = Calendar::current());
// The reminder's time alone when it is today, else its day, a blank and its time; without a
// reminder the due day's label; none when there is neither.
std::optional<QString> shortLabel(const std::optional<QDateTime>& dueDate,
    const std::optional<QDateTime>& reminderAt, const QDateTime& now = Clock::now(),
    const Calendar& calendar = Calendar::current());

} // namespace ScheduleFormat
