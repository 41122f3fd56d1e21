// The store's two hot paths: opening a full store at launch, and saving one edit.
#include "ModelContext.h"
#include "SqliteStore.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

// Writes a store of 10,000 tasks and 50 lists into a temporary folder and times three things on
// such a store: loading it through a new ModelContext, saving one changed sort index, and making
// the same kind of change with plain SQLite calls. Each benchmark has makeStore write its own
// file, and the context that wrote it is gone before the path is opened again. The folder is
// declared first in each benchmark, so it is removed after whatever used the file.
constexpr int taskCount = 10000;
constexpr int listCount = 50;

// A store shaped like a long-used board: every task has a note, most have a list and dates.
QString makeStore(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    ModelContext context(std::make_unique<SqliteStore>(path));
    const QDateTime base = QDateTime::currentDateTimeUtc();
    std::vector<TaskCategory*> lists;
    for (int i = 0; i < listCount; ++i)
        lists.push_back(context.insert(std::make_unique<TaskCategory>(
            QStringLiteral("清单 %1").arg(i), QStringLiteral("0090FF"), i)));
    for (int i = 0; i < taskCount; ++i) {
        TaskItem* task = context.insert(
            std::make_unique<TaskItem>(QStringLiteral("任务 %1：回复客户的合作邮件").arg(i), i));
        task->setRichNote(RichText::plain(QStringLiteral("西红柿、鸡蛋、牛奶、面包 %1").arg(i)));
        // Skipping multiples of 5 also leaves lists 0, 5, 10 and so on empty: 8,000 tasks share
        // the other 40 lists, 200 in each.
        if (i % 5 != 0)
            task->setCategory(lists[size_t(i % listCount)]);
        if (i % 3 == 0) {
            task->setDueDate(base.addDays(i % 30));
            task->setYear(2026);
            task->setWeek(1 + i % 52);
        }
        // The offset is i minutes; the last one, 9,996, is just under a week ahead.
        if (i % 7 == 0)
            task->setReminderAt(base.addSecs(i * 60));
        if (i % 4 == 0)
            task->setCompleted(true, base);
    }
    context.save();
    return path;
}

void openStore(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeStore(dir, QStringLiteral("open.store"));
    for (auto _ : state) {
        auto context = std::make_unique<ModelContext>(std::make_unique<SqliteStore>(path));
        // Titles and categories are read so that the time covers use of the loaded objects as well
        // as the fetch; the sum keeps those reads from being optimised away.
        qint64 touched = 0;
        for (const TaskItem* task : context->fetchTasks())
            touched += task->title().size() + (task->category() ? 1 : 0);
        touched += qint64(context->fetchCategories().size());
        benchmark::DoNotOptimize(touched);
        // Destroying the context with its 10,000 tasks is left out of the time, but must finish
        // before the next iteration opens the file.
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(openStore)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void saveOneChangedTask(benchmark::State& state)
{
    QTemporaryDir dir;
    ModelContext context(
        std::make_unique<SqliteStore>(makeStore(dir, QStringLiteral("save.store"))));
    TaskItem* task = context.fetchTasks()[taskCount / 2];
    qint64 n = 0;
    for (auto _ : state) {
        // The counter gives a new value each time, so every save has a real change to write.
        task->setSortIndex(++n);
        context.save();
    }
}
BENCHMARK(saveOneChangedTask)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The floor: one UPDATE in a transaction on a copy of the same store, same pragmas, same disk.
void bareSqliteUpdate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeStore(dir, QStringLiteral("bare.store"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The synchronous and foreign_keys settings belong to a connection, not to the file, so they
    // have to be set again here. With FULL, each commit in WAL mode waits for the log to be synced
    // to disk.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON",
        nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* commit = nullptr;
    // IMMEDIATE takes the write lock at the start instead of at the UPDATE. The statements are
    // prepared once, which keeps SQL parsing out of the loop.
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(
        db, "UPDATE task SET sort_index = ?1 WHERE row_id = ?2", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    qint64 n = 0;
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_int64(update, 1, ++n);
        sqlite3_bind_int64(update, 2, taskCount / 2);
        if (sqlite3_step(update) != SQLITE_DONE)
            state.SkipWithError("update failed");
        // A stepped statement must be reset before it can take new bindings; the next iteration
        // binds both values again.
        sqlite3_reset(update);
        if (sqlite3_step(commit) != SQLITE_DONE)
            state.SkipWithError("commit failed");
        sqlite3_reset(commit);
    }
    // Statements are finalized first because sqlite3_close refuses to close a connection that
    // still has any.
    sqlite3_finalize(begin);
    sqlite3_finalize(update);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
BENCHMARK(bareSqliteUpdate)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the context posts its change signals through it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
