#pragma once

#include "Calendar.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QTimeZone>

#include <memory>
#include <vector>

// Tasks and lists for the row and column tests, owned here, in a fixed zone.
struct RowFixture {
    static const Calendar& calendar()
    {
        static const Calendar c(QTimeZone("Europe/Berlin"), Qt::Monday, 4);
        return c;
    }
    // Wednesday 10 June 2026, 12:00 in Berlin.
    static QDateTime noon() { return calendar().dateTime(QDate(2026, 6, 10), QTime(12, 0)); }
    static QDateTime at(int dayOffset, int hour, int minute, int second = 0)
    {
        return calendar().dateTime(
            QDate(2026, 6, 10).addDays(dayOffset), QTime(hour, minute, second));
    }

    TaskItem* task(const QString& title, const QString& note = {})
    {
        auto item = std::make_unique<TaskItem>(title, qint64(tasks.size()));
        item->setNote(note);
        tasks.push_back(std::move(item));
        return tasks.back().get();
    }
    TaskCategory* list(const QString& name, const QString& hex)
    {
        lists.push_back(std::make_unique<TaskCategory>(name, hex, qint64(lists.size())));
        return lists.back().get();
    }
    std::vector<TaskItem*> taskPointers() const
    {
        std::vector<TaskItem*> out;
        for (const auto& t : tasks)
            out.push_back(t.get());
        return out;
    }

    // Lists first so that they outlive the tasks that point at them.
    std::vector<std::unique_ptr<TaskCategory>> lists;
    std::vector<std::unique_ptr<TaskItem>> tasks;
};
