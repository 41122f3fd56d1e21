/*
 * Works out what a task row shows of its reminder, due day and list, as plain data with the
 * colours already chosen. chips() and icons() take the same path: the reminder if there is one,
 * otherwise the due day that visibleDueDate() lets through, then the list. Both use the same
 * overdue tests, so a full row and a compact row agree. Nothing is cached: the results hold for
 * the time passed in and have to be asked for again as it moves on.
 */
#include "TaskMetaChips.h"

#include "Radix.h"
#include "ScheduleFormat.h"
#include "TaskCategory.h"
#include "TaskClassifier.h"
#include "TaskItem.h"

namespace {

// Overdue is strictly earlier, and a completed task is never overdue.
bool reminderOverdue(const TaskItem& task, const QDateTime& reminder, const QDateTime& now)
{
    return !task.completed() && reminder < now;
}

// Measured against the start of today, not the moment: at 10:00 on the 5th, a day stored as the
// 5th at 00:00 is not overdue, while one on the 4th is.
bool dayOverdue(
    const TaskItem& task, const QDateTime& day, const QDateTime& now, const Calendar& calendar)
{
    return !task.completed() && day < calendar.startOfDay(now);
}

QString reminderDetail(const QDateTime& reminder, const QDateTime& now, const Calendar& calendar)
{
    return ScheduleFormat::day(reminder, now, calendar) + u' '
        + ScheduleFormat::time(reminder, calendar);
}

} // namespace

std::optional<QDateTime> TaskMetaChips::visibleDueDate(
    const TaskItem& task, const QDateTime& now, const Calendar& calendar)
{
    // Has to come first, because the next test dereferences the due day.
    if (task.reminderAt() || !task.dueDate())
        return std::nullopt;
    if (calendar.isSameDay(*task.dueDate(), now))
        return std::nullopt;
    return task.dueDate();
}

QList<TaskMetaChips::Chip> TaskMetaChips::chips(
    const TaskItem& task, const QDateTime& now, const Calendar& calendar)
{
    QList<Chip> result;
    if (const auto reminder = task.reminderAt()) {
        Chip chip;
        chip.kind = Chip::Kind::reminder;
        chip.symbol = QStringLiteral("alarm");
        chip.overdue = reminderOverdue(task, *reminder, now);
        // In the today column the day goes without saying; anywhere else (the done list too)
        // a reminder today still says "今天".
        const bool todayColumn
            = TaskClassifier::bucket(task, now, Calendar::iso8601(calendar.timeZone()))
            == Bucket::today;
        // Both conditions are needed: a task in the today column whose reminder falls on another
        // day must still name that day. The bucket is found with the ISO calendar in the user's
        // time zone, the label with the user's own calendar.
        chip.text = todayColumn && calendar.isSameDay(*reminder, now)
            ? ScheduleFormat::time(*reminder, calendar)
            : reminderDetail(*reminder, now, calendar);
        // A completed task keeps amber however old its reminder is, because the flag is false for
        // it.
        chip.ink = chip.overdue ? Radix::red11() : Radix::amber11();
        chip.fill = chip.overdue ? Radix::redA2() : Radix::amberA2();
        chip.rim = chip.overdue ? Radix::redA4() : Radix::amberA4();
        result.append(chip);
    } else if (const auto day = visibleDueDate(task, now, calendar)) {
        Chip chip;
        chip.kind = Chip::Kind::date;
        chip.symbol = QStringLiteral("calendar");
        chip.overdue = dayOverdue(task, *day, now, calendar);
        chip.text = ScheduleFormat::day(*day, now, calendar);
        chip.ink = chip.overdue ? Radix::red11() : Radix::sand11();
        chip.fill = chip.overdue ? Radix::redA2() : Radix::sandA2();
        chip.rim = chip.overdue ? Radix::redA4() : Radix::sandA4();
        result.append(chip);
    }
    // Independent of the branches above, so a row can have a schedule chip and a list chip, or the
    // list chip alone.
    if (const TaskCategory* list = task.category()) {
        Chip chip;
        chip.kind = Chip::Kind::list;
        chip.text = list->name();
        chip.ink = Radix::sand11();
        chip.fill = Radix::sandA2();
        chip.rim = Radix::sandA4();
        chip.listColorHex = list->colorHex();
        result.append(chip);
    }
    return result;
}

// Keeps the order of the chips with the note in front. Overdue shows only in the label colour,
// since an Icon carries no flag for it.
QList<TaskMetaChips::Icon> TaskMetaChips::icons(
    const TaskItem& task, const QDateTime& now, const Calendar& calendar)
{
    QList<Icon> result;
    if (!task.note().isEmpty()) {
        Icon icon;
        icon.kind = Icon::Kind::note;
        icon.symbol = QStringLiteral("text.alignleft");
        icon.labelColor = Radix::sand11();
        icon.detail = task.note();
        result.append(icon);
    }
    if (const auto reminder = task.reminderAt()) {
        Icon icon;
        icon.kind = Icon::Kind::reminder;
        icon.symbol = QStringLiteral("alarm");
        icon.labelColor = reminderOverdue(task, *reminder, now) ? Radix::red11() : Radix::amber11();
        // The popover always names the day, also for a task of the today column.
        icon.detail = reminderDetail(*reminder, now, calendar);
        result.append(icon);
    } else if (const auto day = visibleDueDate(task, now, calendar)) {
        Icon icon;
        icon.kind = Icon::Kind::date;
        icon.symbol = QStringLiteral("calendar");
        icon.labelColor = dayOverdue(task, *day, now, calendar) ? Radix::red11() : Radix::sand11();
        icon.detail = ScheduleFormat::day(*day, now, calendar);
        result.append(icon);
    }
    if (const TaskCategory* list = task.category()) {
        Icon icon;
        icon.kind = Icon::Kind::list;
        icon.listColorHex = list->colorHex();
        icon.detail = list->name();
        result.append(icon);
    }
    return result;
}

double TaskMetaChips::opacity(const TaskItem& task)
{
    return task.completed() ? 0.5 : 1.0;
}
