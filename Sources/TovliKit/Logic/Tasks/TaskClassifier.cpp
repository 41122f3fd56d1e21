#include "TaskClassifier.h"

#include "TaskItem.h"

Calendar TaskClassifier::calendar()
{
    return Calendar::iso8601();
}

WeekKey TaskClassifier::weekKey(const QDateTime& date, const Calendar& calendar)
{
    const Calendar::WeekOfYear week = calendar.weekOfYear(date);
    return { week.yearForWeekOfYear, week.weekOfYear };
}

// Works out only what the task's fields need, which keeps a single call cheap.
Bucket TaskClassifier::bucket(const TaskItem& task, const QDateTime& now, const Calendar& calendar)
{
    const TaskFields& f = task.fields();
    if (f.completed)
        return Bucket::done;
    if (f.dueDate) {
        if (calendar.isSameDay(*f.dueDate, now))
            return Bucket::today;
        if (f.scheduledExplicitly && *f.dueDate < calendar.startOfDay(now))
            return Bucket::today;
    }
    if (f.year && f.week) {
        const WeekKey current = weekKey(now, calendar);
        if (*f.year == current.year && *f.week == current.week)
            return Bucket::thisWeek;
    }
    return Bucket::later;
}
