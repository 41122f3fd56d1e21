#pragma once

#include "BoardModel.h"
#include "Calendar.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "NotificationRecorder.h"
#include "PlacedTask.h"
#include "RecordingReminderSink.h"
#include "RecordingSoundSink.h"
#include "SqliteStore.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// A board over its own store file, preferences file, notification centre and fakes, with the
// clock pinned to Wednesday 11 March 2026, 10:00 in Berlin (ISO week 11).
struct BoardFixture {
    QTimeZone zone { "Europe/Berlin" };
    QDateTime start { QDate(2026, 3, 11), QTime(10, 0), zone };
    ManualClock clock { start };
    Calendar calendar = Calendar::iso8601(zone);
    QTemporaryDir folder;
    ModelContext context { std::make_unique<SqliteStore>(
        folder.filePath(QStringLiteral("board.store"))) };
    RecordingReminderSink reminders;
    RecordingSoundSink sounds;
    NotificationCenter notifications;
    NotificationRecorder posts { notifications,
        { NotificationName::tovliTasksChanged, NotificationName::tovliBlurInput } };
    QSettings settings { folder.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat };
    std::unique_ptr<BoardModel> board;

    // A task placed in `bucket` at the pinned time, or completed for done.
    TaskItem* add(const QString& title, qint64 sortIndex, Bucket bucket = Bucket::later,
        TaskCategory* list = nullptr)
    {
        return insertPlacedTask(context, title, sortIndex, bucket, list, start, calendar);
    }

    TaskCategory* addList(const QString& name, qint64 sortIndex)
    {
        return context.insert(
            std::make_unique<TaskCategory>(name, QStringLiteral("3E63DD"), sortIndex));
    }

    BoardModel& makeBoard(const QStringList& arguments = {})
    {
        settle();
        board = std::make_unique<BoardModel>(
            context, reminders, arguments, &settings, &notifications);
        board->setTimeZone(zone);
        return *board;
    }

    // Lets the context's and the board's queued refreshes run.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    QStringList titles(Bucket bucket) const
    {
        QStringList result;
        for (const TaskItem* task : board->tasks(bucket))
            result << task->title();
        return result;
    }

    // The three columns as "later|thisWeek|today", each a comma list of titles.
    QString columns() const
    {
        return titles(Bucket::later).join(',') + '|' + titles(Bucket::thisWeek).join(',') + '|'
            + titles(Bucket::today).join(',');
    }

    TaskItem* byTitle(const QString& title) const
    {
        for (TaskItem* task : context.fetchTasks())
            if (task->title() == title)
                return task;
        return nullptr;
    }
};
