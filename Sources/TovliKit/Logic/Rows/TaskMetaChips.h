#pragma once

#include "Calendar.h"
#include "DynamicColor.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class TaskItem;

// What a row shows of a task's schedule and list: the chips under a full row's title and the
// icon strip at the end of a compact row. Pure functions of the task, the time they are drawn
// at and the user's calendar; the row paints what they return.
namespace TaskMetaChips {

struct Chip {
    enum class Kind { reminder, date, list };
    Kind kind = Kind::reminder;
    // Icon name for the reminder and date chips; empty for the list chip (it draws a swatch).
    QString symbol;
    QString text;
    DynamicColor ink;
    DynamicColor fill;
    DynamicColor rim;
    // The list chip's swatch colour, six hex digits as stored.
    QString listColorHex;
    bool overdue = false;

    bool operator==(const Chip&) const = default;
};

struct Icon {
    enum class Kind { note, reminder, date, list };
    Kind kind = Kind::note;
    // Icon name; empty for the list icon (it draws a swatch).
    QString symbol;
    DynamicColor labelColor;
    QString listColorHex;
    // What the hover popover shows: the note, the schedule label or the list name.
    QString detail;

    bool operator==(const Icon&) const = default;
};

// The due day worth showing: none with a reminder (the reminder wins), without a day, or when
// the day is today (the column already says so).
std::optional<QDateTime> visibleDueDate(
    const TaskItem& task, const QDateTime& now, const Calendar& calendar);

// Reminder or date chip first (at most one of them), the list chip last; empty for a task with
// nothing to show.
QList<Chip> chips(const TaskItem& task, const QDateTime& now, const Calendar& calendar);

// Note, reminder or date, list; empty for a task with nothing to show. A note of blanks counts.
QList<Icon> icons(const TaskItem& task, const QDateTime& now, const Calendar& calendar);

// Chips and icons of a completed task are drawn at half strength.
double opacity(const TaskItem& task);

} // namespace TaskMetaChips
