// Re-syncing pending reminders in the desktop notification layer: every request is replaced
// by its new version, as the launch's re-sync does. The pending file lies in the working
// folder, so its durable write reaches a real disk; times and rates are wall-clock, waits for
// the disk included. The argument is the number of reminders.

#include "FreedesktopNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

std::vector<UserNotificationCenter::Request> requests(int reminders, int round)
{
    std::vector<UserNotificationCenter::Request> all;
    const QDate first = QDate::currentDate().addDays(1);
    for (int i = 0; i < reminders; ++i) {
        UserNotificationCenter::Request request;
        request.identifier
            = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
        request.content.title = QStringLiteral("任务 %1 整理一下本周的计划 (%2)").arg(i).arg(round);
        request.content.body = QStringLiteral("清单 %1").arg(i % 5);
        request.content.defaultSound = true;
        request.content.categoryIdentifier = QStringLiteral("TASK_REMINDER");
        request.content.userInfo.insert(QStringLiteral("taskId"), request.identifier);
        request.trigger = { first.addDays(i % 30), 8 + i % 12, i % 60 };
        all.push_back(request);
    }
    return all;
}

struct Fixture {
    QTemporaryDir dir { QDir::current().filePath(QStringLiteral("resync-XXXXXX")) };
    // No bus: nothing is shown, the schedule and its file do all the work.
    FreedesktopNotificationCenter center { QDBusConnection(QStringLiteral("no-bus")),
        dir.filePath(QStringLiteral("notifications.json")) };

    const int reminders;

    // Seeded in one write: one per request would cost more than what is measured.
    explicit Fixture(int count)
        : reminders(count)
    {
        center.updatePendingRequests({}, requests(reminders, 0), {});
        QCoreApplication::processEvents();
    }
};

// The launch's re-sync: one change for all of them, one durable write.
void BM_ResyncInOneBatch(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto next = requests(fixture.reminders, ++round);
        const int writes = fixture.center.schedule().writes();
        state.ResumeTiming();
        fixture.center.updatePendingRequests({}, next, {});
        state.PauseTiming();
        if (fixture.center.schedule().writes() != writes + 1)
            state.SkipWithError("not one write");
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * fixture.reminders);
}
BENCHMARK(BM_ResyncInOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(100)->Arg(1000);

// What each scheduling step of a re-sync did before: remove the task's request, then add its
// new one, each written at once. Two durable writes per reminder: with 1,000 of them one
// iteration takes minutes, so it runs with the smaller set; compare its items per second.
void BM_ResyncOneByOne(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto next = requests(fixture.reminders, ++round);
        state.ResumeTiming();
        for (const auto& request : next) {
            fixture.center.removePendingRequests({ request.identifier });
            fixture.center.add(request, {});
        }
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * fixture.reminders);
}
BENCHMARK(BM_ResyncOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(100)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
