// Opens the demo store the way the application does, shows the board window and, once the
// board has painted for the first time, prints the wall-clock time of that paint and the
// resident memory, then quits. bench/first-paint.sh compares the time with the moment it
// started the process.
//
//   bench_first_paint [--tasks N]   seed N generated tasks instead of the demo content
//                                   (only into an empty store; the script seeds first)
//   bench_first_paint --seed-only   seed and save, show nothing

#include "BoardView.h"
#include "BoardWindow.h"
#include "Bucket.h"
#include "Calendar.h"
#include "Clock.h"
#include "DemoData.h"
#include "ModelContext.h"
#include "ReminderSink.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TovliContainer.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

class NoReminders final : public ReminderSink
{
public:
    void sync(const TaskItem&) override { }
    void removePending(const QString&) override { }
};

double wallSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    }
    return {};
}

// Tasks spread over the three columns and done, a third of them in one of five lists, a
// fifth with a note.
void seedTasks(ModelContext& context, int count)
{
    const QDateTime now = Clock::now();
    const Calendar calendar = Calendar::iso8601();
    std::vector<TaskCategory*> lists;
    for (int i = 0; i < 5; ++i) {
        lists.push_back(context.insert(std::make_unique<TaskCategory>(
            QStringLiteral("清单 %1").arg(i + 1), QStringLiteral("46A758"), i + 1)));
    }
    const Bucket buckets[] = { Bucket::later, Bucket::thisWeek, Bucket::today, Bucket::done };
    for (int i = 0; i < count; ++i) {
        auto task = std::make_unique<TaskItem>(
            QStringLiteral("任务 %1 整理一下本周的计划").arg(i), i + 1);
        const Bucket bucket = buckets[i % 4];
        if (bucket == Bucket::done)
            task->setCompleted(true, now);
        else
            task->move(bucket, now, calendar);
        if (i % 3 == 0)
            task->setCategory(lists[size_t(i / 3) % lists.size()]);
        if (i % 5 == 0)
            task->setNote(QStringLiteral("一段备注，说明这件事的来龙去脉"));
        context.insert(std::move(task));
    }
    context.save();
}

// The first paint of any widget of the board window: the board's own area is covered by
// its background and columns, so it is theirs that paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            // After this paint has been flushed to the window.
            QTimer::singleShot(0, this, [] {
                std::printf(
                    "first-paint %.6f rss %s\n", wallSeconds(), qPrintable(residentMemory()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype tasksAt = arguments.indexOf(QStringLiteral("--tasks"));
    const int tasks
        = tasksAt >= 0 && tasksAt + 1 < arguments.size() ? arguments.at(tasksAt + 1).toInt() : 0;

    std::unique_ptr<ModelContext> context = TovliContainer::createDemo();
    if (context->fetchTasks().empty()) {
        if (tasks > 0)
            seedTasks(*context, tasks);
        else
            DemoData::seedIfEmpty(*context);
    }
    if (arguments.contains(QStringLiteral("--seed-only")))
        return 0;

    NoReminders reminders;
    auto* board = new BoardView(*context, reminders, arguments);
    BoardWindow window(board, true);
    FirstPaint watch(&window);
    window.setWindowTitle(QStringLiteral("Tovli"));
    window.place();
    window.show();
    return app.exec();
}
