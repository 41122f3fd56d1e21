#pragma once

#include "Bucket.h"
#include "Calendar.h"
#include "WeekKey.h"

#include <QDateTime>

class TaskItem;

// The bucket rule: where a task stands, worked out from its fields, `now` and a calendar.
namespace TaskClassifier {

// A new ISO 8601 calendar in the system time zone.
Calendar calendar();

WeekKey weekKey(const QDateTime& date, const Calendar& calendar);

Bucket bucket(const TaskItem& task, const QDateTime& now, const Calendar& calendar);

// The parts of `now` the rule needs, worked out once for classifying many tasks at one time.
struct Moment {
    QDateTime startOfToday;
    QDateTime startOfTomorrow;
    WeekKey week;

    static Moment of(const QDateTime& now, const Calendar& calendar);
};

// The same rule as above, for a moment worked out beforehand.
Bucket bucket(const TaskItem& task, const Moment& moment);

} // namespace TaskClassifier
