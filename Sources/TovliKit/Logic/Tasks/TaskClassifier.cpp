/*
 * Sorts a task by the first rule that matches: completed, due today, overdue, planned for this
 * week, else later.
 */
#include "TaskClassifier.h"

#include "TaskItem.h"

Calendar TaskClassifier::calendar()
{
    return Calendar::iso8601();
}

WeekKey TaskClassifier::weekKey(const QDateTime& date, const Calendar& calendar)
{
    const Calendar::WeekOfYear week = calendar.weekOfYear(date);
    // The year is the week's own: in ISO 8601, 30 December 2024 belongs to week 1 of 2025.
    return { week.yearForWeekOfYear, week.weekOfYear };
}

Bucket TaskClassifier::bucket(const TaskItem& task, const QDateTime& now, const Calendar& calendar)
{
    if (task.fields().completed)
        return Bucket::done;
    return bucket(task, BucketDay(now, calendar));
}

Bucket TaskClassifier::bucket(const TaskItem& task, const BucketDay& today)
{
    const TaskFields& f = task.fields();
    if (f.completed)
        return Bucket::done;
    if (f.dueDate) {
        if (today.contains(*f.dueDate))
            return Bucket::today;
        // A past date counts only if it was scheduled explicitly; otherwise the week fields
        // decide.
        if (f.scheduledExplicitly && today.isBeforeStart(*f.dueDate))
            return Bucket::today;
    }
    if (f.year && f.week) {
        const WeekKey current = today.week();
        if (*f.year == current.year && *f.week == current.week)
            return Bucket::thisWeek;
    }
    return Bucket::later;
}
