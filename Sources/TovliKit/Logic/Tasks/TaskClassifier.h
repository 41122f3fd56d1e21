#pragma once

#include "Bucket.h"
#include "BucketDay.h"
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
// The same rule against a `now` prepared once, for a pass over many tasks.
Bucket bucket(const TaskItem& task, const BucketDay& today);

} // namespace TaskClassifier
