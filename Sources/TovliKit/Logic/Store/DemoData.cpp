/*
 * Puts two lists and a fixed table of tasks into a context that has no tasks, then saves once at
 * the end. The lists go in first because the tasks refer to them through the pointers that
 * insert() returns. Each task gets its note, list, column and reminder before it is handed over.
 * One reading of the clock serves all of them, so seeding across midnight does not spread the
 * tasks over two days.
 */
#include "DemoData.h"

#include "Bucket.h"
#include "Calendar.h"
#include "Clock.h"
#include "ModelContext.h"
#include "StoreError.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QTime>

#include <optional>

namespace {

enum class DemoList { none, personal, work };

struct DemoTask {
    const char* title;
    const char* note;
    DemoList list;
    Bucket column;
    // A time of day only; the date is added when the task is built.
    std::optional<QTime> reminder;
};

} // namespace

void DemoData::seedIfEmpty(ModelContext& context)
{
    try {
        if (!context.fetchTasks().empty())
            return;
    } catch (const StoreError&) {
        return;
    }

    const QDateTime now = Clock::now();
    TaskCategory* personal = context.insert(
        std::make_unique<TaskCategory>(QStringLiteral("个人"), QStringLiteral("46A758"), 1));
    TaskCategory* work = context.insert(
        std::make_unique<TaskCategory>(QStringLiteral("工作"), QStringLiteral("0090FF"), 2));

    const DemoTask demoTasks[] = {
        { "读一篇长文", "", DemoList::personal, Bucket::later, {} },
        { "规划 Q3 副业项目", "先把大致框架画出来", DemoList::work, Bucket::later, {} },
        { "买一份生日礼物", "", DemoList::personal, Bucket::later, {} },
        { "重构同步层", "", DemoList::work, Bucket::thisWeek, {} },
        { "预约牙医", "", DemoList::personal, Bucket::thisWeek, {} },
        { "15:00 和设计师过一遍新版方案", "", DemoList::work, Bucket::today, QTime(15, 0) },
        { "写每周回顾", "复盘本周进展，列出下周最重要的三件事", DemoList::work, Bucket::today, {} },
        { "回复客户的合作邮件", "", DemoList::work, Bucket::today, {} },
        { "买菜做晚饭", "西红柿、鸡蛋、牛奶、面包", DemoList::personal, Bucket::today, {} },
        { "健身房练背", "", DemoList::personal, Bucket::today, QTime(19, 30) },
        { "给爸妈打个电话", "", DemoList::none, Bucket::today, {} },
        { "发布落地页", "文案 + 主视觉图", DemoList::work, Bucket::today, {} },
        { "晨练", "", DemoList::none, Bucket::done, {} },
    };

    const Calendar userCalendar = Calendar::current();
    std::vector<std::unique_ptr<TaskItem>> tasks;
    qint64 sortIndex = 0;
    for (const DemoTask& demo : demoTasks) {
        // Incremented before use, so the table's rows get 1 to 13 from top to bottom.
        auto task = std::make_unique<TaskItem>(QString::fromUtf8(demo.title), ++sortIndex);
        task->setNote(QString::fromUtf8(demo.note));
        task->setCategory(demo.list == DemoList::personal ? personal
                : demo.list == DemoList::work             ? work
                                                          : nullptr);
        task->move(demo.column, now, Calendar::iso8601());
        if (demo.reminder) {
            // Joined to today's date in the user's calendar, while the column above is set with
            // the ISO one. A time already past is kept: seeding at 16:00 still sets the 15:00
            // reminder.
            const QDateTime at = userCalendar.dateTime(userCalendar.date(now), *demo.reminder);
            // A date and time that do not combine to a valid instant leave the task without a
            // reminder.
            if (at.isValid())
                task->setReminderAt(at);
        }
        tasks.push_back(std::move(task));
    }
    for (auto& task : tasks)
        context.insert(std::move(task));

    try {
        context.save();
    } catch (const StoreError&) {
        // The demo runs on in memory; the next save writes it.
    }
}
