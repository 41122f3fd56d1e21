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

TaskClassifier::Moment TaskClassifier::Moment::of(const QDateTime& now, const Calendar& calendar)
{
    const QDate today = calendar.date(now);
    return { calendar.startOfDay(today), calendar.startOfDay(today.addDays(1)),
        weekKey(now, calendar) };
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

Bucket TaskClassifier::bucket(const TaskItem& task, const Moment& moment)
{
    const TaskFields& f = task.fields();
    if (f.completed)
        return Bucket::done;
    if (f.dueDate) {
        // Local days are contiguous ranges of instants, so "same day as now" is a range test.
        if (*f.dueDate >= moment.startOfToday && *f.dueDate < moment.startOfTomorrow)
            return Bucket::today;
        if (f.scheduledExplicitly && *f.dueDate < moment.startOfToday)
            return Bucket::today;
    }
    if (f.year && f.week && *f.year == moment.week.year && *f.week == moment.week.week)
        return Bucket::thisWeek;
    return Bucket::later;
}
