/*
 * Counts the tasks in the today bucket and turns the number into tray text. toolTip() appends what
 * title() returns, so 3 gives " 3" and "Tovli 3", and 0 gives just "Tovli".
 */
#include "TodayCount.h"

#include "ModelContext.h"
#include "StoreError.h"
#include "TaskClassifier.h"
#include "TaskItem.h"

namespace TodayCount {

int todayOpenCount(const ModelContext& context, const QDateTime& now, const Calendar& calendar)
{
    std::vector<TaskItem*> tasks;
    try {
        tasks = context.fetchTasks();
    } catch (const StoreError&) {
        // Zero makes title() empty, so a failed fetch shows no number at all.
        return 0;
    }
    // `now` read once for the whole pass, as the board's grouping reads it.
    const BucketDay today(now, calendar);
    int count = 0;
    for (const TaskItem* task : tasks) {
        if (TaskClassifier::bucket(*task, today) == Bucket::today)
            ++count;
    }
    return count;
}

QString title(int count)
{
    return count < 1 ? QString() : QLatin1Char(' ') + QString::number(count);
}

QString toolTip(int count)
{
    return QStringLiteral("Tovli") + title(count);
}

} // namespace TodayCount
