/*
 * Sets up the surroundings that the panel and model tests share: dates and a calendar fixed to
 * Shanghai, a stopped clock, and a 760 by 560 board carrying a CreateTaskPanel with two
 * categories. The panel gets the board as its parent and the categories as raw pointers, so the
 * host must outlive whatever a test takes from it. Members are destroyed in reverse order: the
 * categories go first, then the board with its panel, and the clock last.
 */
#pragma once

#include "Calendar.h"
#include "CreateTaskPanel.h"
#include "ManualClock.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QPalette>
#include <QWidget>

#include <memory>
#include <vector>

// A plain widget standing in for the board, with the panel over its bottom-trailing corner,
// two lists, and a clock stopped on a Tuesday afternoon in Shanghai.
struct PanelHost {
    // The zone is named rather than taken from the machine, so day starts and clock times come out
    // the same wherever the tests run.
    static Calendar calendar() { return Calendar(QTimeZone("Asia/Shanghai"), Qt::Monday, 4); }
    static QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
    {
        return QDateTime(
            QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Asia/Shanghai"));
    }

    explicit PanelHost(bool dark = false)
        : clock(at(2026, 3, 10, 14, 10))
    {
        board.resize(760, 560);
        if (dark) {
            QPalette pal = board.palette();
            pal.setColor(QPalette::Window, QColor(0x11, 0x11, 0x10));
            pal.setColor(QPalette::Base, QColor(0x11, 0x11, 0x10));
            pal.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
            pal.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
            board.setPalette(pal);
        } else {
            QPalette pal = board.palette();
            pal.setColor(QPalette::Window, QColor(0xF6, 0xF4, 0xF0));
            pal.setColor(QPalette::Text, QColor(0x21, 0x20, 0x1C));
            board.setPalette(pal);
        }
        board.setAutoFillBackground(true);
        work = std::make_unique<TaskCategory>(QStringLiteral("工作"), QStringLiteral("3E63DD"), 0);
        home = std::make_unique<TaskCategory>(QStringLiteral("生活"), QStringLiteral("46A758"), 1);
        panel = new CreateTaskPanel(&board, calendar());
        panel->setCategories({ work.get(), home.get() });
    }

    // A task due tomorrow with a reminder at 15:00, in the work list.
    std::unique_ptr<TaskItem> makeTask()
    {
        // The category set below belongs to this host, so a test should declare the task after the
        // host, which also destroys it first.
        auto task = std::make_unique<TaskItem>(QStringLiteral("写周报"), 3);
        task->setNote(QStringLiteral("附上本周数据"));
        task->setDueDate(at(2026, 3, 11, 0, 0));
        task->setReminderAt(at(2026, 3, 11, 15, 0));
        task->setCategory(work.get());
        return task;
    }

    ManualClock clock;
    QWidget board;
    std::unique_ptr<TaskCategory> work;
    std::unique_ptr<TaskCategory> home;
    CreateTaskPanel* panel = nullptr;
};
