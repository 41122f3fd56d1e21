// Classifying a whole board and placing one task into a long column.
#include "Calendar.h"
#include "TaskClassifier.h"
#include "TaskItem.h"
#include "TaskReorder.h"

#include "MixedBoard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const QTimeZone kZone("Europe/Berlin");

std::vector<std::unique_ptr<TaskItem>> makeBoard(
    int count, const QDateTime& now, const Calendar& calendar)
{
    std::vector<std::unique_ptr<TaskItem>> tasks;
    tasks.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto task = std::make_unique<TaskItem>(QStringLiteral("task %1").arg(i), i);
        planMixed(*task, i, now, calendar);
        tasks.push_back(std::move(task));
    }
    return tasks;
}

// Every task of a board by the one rule that the board and the status item's count share.
void BM_ClassifyEachOnItsOwn(benchmark::State& state)
{
    const Calendar calendar = Calendar::iso8601(kZone);
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), kZone);
    const auto tasks = makeBoard(int(state.range(0)), now, calendar);
    for (auto _ : state) {
        int counts[4] = {};
        for (const auto& task : tasks)
            ++counts[int(TaskClassifier::bucket(*task, now, calendar))];
        benchmark::DoNotOptimize(counts);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClassifyEachOnItsOwn)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlaceIntoColumn(benchmark::State& state)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), kZone);
    std::vector<std::unique_ptr<TaskItem>> owned;
    std::vector<TaskItem*> column;
    for (int i = 0; i < state.range(0); ++i) {
        owned.push_back(std::make_unique<TaskItem>(
            QStringLiteral("row"), (state.range(0) - i) * TaskReorder::gap));
        column.push_back(owned.back().get());
    }
    TaskItem task(QStringLiteral("moving"), 0);
    size_t slot = 0;
    for (auto _ : state) {
        // A slot near the end: the search for `before` walks most of the column.
        slot = (slot + 97) % column.size();
        TaskReorder::place(task, column[column.size() - 1 - slot % 50], column, now);
    }
}
BENCHMARK(BM_PlaceIntoColumn)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
