// Runs the application's own launch (the same delegate, notification layer, tray item and
// board the program builds) and prints the wall-clock time at which the board window first
// painted a task row, that is the columns with their first rows. bench/first-paint.sh
// compares the time with the moment it started the process.
//
//   bench_first_paint [--seed-demo]     the demo store (seeded when empty), as the program
//   bench_first_paint --stay ...        keep running after the paint (for CPU and memory)
//   bench_first_paint --seed-only --tasks N
//                                       fill an empty demo store with N generated tasks
//                                       (a done list, lists, notes, future reminders), save
//                                       and quit

#include "AppDelegate.h"
#include "Bucket.h"
#include "Calendar.h"
#include "Clock.h"
#include "DesktopShell.h"
#include "ModelContext.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TaskRowView.h"
#include "TovliContainer.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

double wallSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// 15 % done, the rest spread over the three columns; a third in one of five lists, a fifth
// with a note, one open task in fifteen with a reminder within the next month.
void seedTasks(ModelContext& context, int count)
{
    const QDateTime now = Clock::now();
    const Calendar calendar = Calendar::current();
    std::vector<TaskCategory*> lists;
    for (int i = 0; i < 5; ++i) {
        lists.push_back(context.insert(std::make_unique<TaskCategory>(
            QStringLiteral("清单 %1").arg(i + 1), QStringLiteral("46A758"), i + 1)));
    }
    const Bucket open[] = { Bucket::later, Bucket::thisWeek, Bucket::today };
    for (int i = 0; i < count; ++i) {
        const QString more
            = i % 7 == 0 ? QStringLiteral("，顺便把上周没做完的几件事也过一遍") : QString();
        auto task = std::make_unique<TaskItem>(
            QStringLiteral("任务 %1 整理一下本周的计划").arg(i) + more, i + 1);
        if (i % 20 < 3) {
            task->setCompleted(true, now.addSecs(-60 * i));
        } else {
            task->move(open[i % 3], now, calendar);
            if (i % 15 == 1)
                task->setReminderAt(now.addSecs(3600 + 60 * (i % (30 * 24 * 60))));
        }
        if (i % 3 == 0)
            task->setCategory(lists[size_t(i / 3) % lists.size()]);
        if (i % 5 == 0)
            task->setNote(QStringLiteral("一段备注，说明这件事的来龙去脉"));
        context.insert(std::move(task));
    }
    context.save();
}

// The first paint of a task row in the board window; printed once that paint has been
// flushed to the window. The window's paint and its flush run in one go; the print is posted
// ahead of everything else queued meanwhile (the launch's own work after its first paint),
// so it comes as soon as the paint pass is done. "turn-after-paint" follows once the work
// queued during the paint has run as well.
class ContentPaint : public QObject
{
public:
    explicit ContentPaint(bool stay)
        : m_stay(stay)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen
            && qobject_cast<TaskRowView*>(watched) != nullptr) {
            m_seen = true;
            QCoreApplication::postEvent(this, new QEvent(flushedEvent), Qt::HighEventPriority);
            QTimer::singleShot(0, this, [this] {
                std::printf("turn-after-paint %.6f\n", wallSeconds());
                std::fflush(stdout);
                if (!m_stay)
                    QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() != flushedEvent)
            return QObject::event(event);
        std::printf("content-painted %.6f\n", wallSeconds());
        std::fflush(stdout);
        qApp->removeEventFilter(this);
        return true;
    }

private:
    static constexpr QEvent::Type flushedEvent = QEvent::User;
    bool m_stay;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tovli"));
    QApplication::setApplicationName(QStringLiteral("Tovli"));
    app.setQuitOnLastWindowClosed(false);
    QStringList arguments = QApplication::arguments();

    if (arguments.contains(QStringLiteral("--seed-only"))) {
        const qsizetype at = arguments.indexOf(QStringLiteral("--tasks"));
        const int tasks = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : 0;
        std::unique_ptr<ModelContext> context = TovliContainer::createDemo();
        if (tasks > 0 && context->fetchTasks().empty())
            seedTasks(*context, tasks);
        return 0;
    }
    // Always the demo store, which the script fills first.
    if (!arguments.contains(AppDelegate::seedDemoFlag))
        arguments.append(AppDelegate::seedDemoFlag);

    ContentPaint watch(arguments.contains(QStringLiteral("--stay")));
    DesktopShell desktop(arguments);
    AppDelegate delegate(arguments, desktop.services());
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
