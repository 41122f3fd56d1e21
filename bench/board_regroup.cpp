// Regrouping a board after one task changed: the store's change arrives, the board refreshes
// its lists and the three columns and the done list are read again, as a redraw does.
#include "BoardModel.h"
#include "Calendar.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "ReminderSink.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "MixedBoard.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the refresh of a filled board in two ways: through a live BoardModel that reacts to one
// changed task, and through BoardGrouping::group on a task list fetched beforehand. In the first,
// setSortIndex, runQueued and readEverything run in that order inside the timed loop, so
// delivering the queued calls counts towards the result. The application object in main has to
// exist before any of this posts or sends events.
const QTimeZone kZone("Europe/Berlin");

class NoReminders final : public ReminderSink
{
public:
    void sync(const TaskItem&) override { }
    void removePending(const QString&) override { }
};

// A mixed board, a third of it in one of three lists.
void fill(ModelContext& context, int count, const QDateTime& now, const Calendar& calendar)
{
    TaskCategory* lists[3];
    for (int i = 0; i < 3; ++i)
        lists[i] = context.insert(
            std::make_unique<TaskCategory>(QStringLiteral("list %1").arg(i), "3E63DD", i + 1));
    for (int i = 0; i < count; ++i) {
        auto task = std::make_unique<TaskItem>(QStringLiteral("task %1").arg(i), i * 1024);
        planMixed(*task, i, now, calendar);
        // Dividing by 3 first spreads the chosen tasks: 0, 3, 6 and 9 go to lists 0, 1, 2 and 0. A
        // plain i % 3 is zero here and would fill only the first list.
        if (i % 3 == 0)
            task->setCategory(lists[(i / 3) % 3]);
        context.insert(std::move(task));
    }
}

size_t readEverything(const BoardModel& board)
{
    size_t rows = board.doneTasks().size();
    for (Bucket bucket : BoardModel::columns)
        rows += board.tasks(bucket).size();
    return rows;
}

// Delivers queued slot calls to every receiver in this thread without an event loop; timers and
// other event types are left alone.
void runQueued()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void BM_RegroupAfterOneChange(benchmark::State& state)
{
    const Calendar calendar = Calendar::iso8601(kZone);
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(kZone);
    ModelContext context;
    fill(context, int(state.range(0)), now, calendar);
    // Locals are destroyed in reverse, so the board goes before the objects it was given, and the
    // settings before their folder.
    NoReminders reminders;
    NotificationCenter notifications;
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    BoardModel board(context, reminders, {}, &settings, &notifications);
    board.setTimeZone(kZone);
    // Calls queued during the setup are delivered here, or the first iteration would pay for them.
    runQueued();
    const auto tasks = context.fetchTasks();
    TaskItem* changing = tasks[tasks.size() / 2];
    qint64 step = 0;
    // Step 1 writes 1 << 30, above the largest filled index (9,999 * 1024 = 10,238,976), and step
    // 2 writes 0, level with task 0.
    for (auto _ : state) {
        // Up and down through the column so the order really changes.
        changing->setSortIndex((++step % 2) ? 1 << 30 : 0);
        runQueued();
        benchmark::DoNotOptimize(readEverything(board));
    }
}
BENCHMARK(BM_RegroupAfterOneChange)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The grouping alone, without the fetch.
void BM_GroupOnly(benchmark::State& state)
{
    const Calendar calendar = Calendar::iso8601(kZone);
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(kZone);
    ModelContext context;
    fill(context, int(state.range(0)), now, calendar);
    const auto tasks = context.fetchTasks(ModelContext::SortOrder::sortIndexDescending);
    for (auto _ : state)
        benchmark::DoNotOptimize(BoardGrouping::group(tasks, now, calendar));
}
BENCHMARK(BM_GroupOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
