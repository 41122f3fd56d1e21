#pragma once

#include "Bucket.h"
#include "Calendar.h"
#include "TaskItem.h"

// Plans task number `i` of a mixed board: a fifth each moved into today on one of the last
// nine days, moved into this week, planned on a day up to ten days either side, done, and
// left in later — so every rule of the bucket rule is exercised.
inline void planMixed(TaskItem& task, int i, const QDateTime& now, const Calendar& calendar)
{
    switch (i % 5) {
    case 0:
        task.move(Bucket::today, now.addDays(-(i % 9)), calendar);
        break;
    case 1:
        task.move(Bucket::thisWeek, now, calendar);
        break;
    case 2:
        task.schedule(now.addDays(i % 20 - 10), now, calendar);
        break;
    case 3:
        task.move(Bucket::done, now, calendar);
        break;
    default:
        break;
    }
}
