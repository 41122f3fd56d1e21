// Laying out and painting a column of 1,000 rows offscreen: the first layout, one frame of a
// scrolled column, and a relayout after a reorder.
#include "BoardDragState.h"
#include "ColumnView.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Builds a column widget over a thousand tasks and times how it takes new inputs and how it
// renders into an image. The fixture owns the lists and tasks, while inputs carries plain pointers
// to those tasks and reaches the widget only through setInputs, which each benchmark must call
// itself. The first-layout benchmark needs a fresh fixture per iteration; the other two reuse one
// and finish its animations before timing starts.
struct Column {
    Column()
        : column(&drag)
    {
        lists.push_back(
            std::make_unique<TaskCategory>(QStringLiteral("工作"), QStringLiteral("0090FF"), 1));
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 1000; ++i) {
            auto task = std::make_unique<TaskItem>(
                QStringLiteral("第 %1 件事：回复客户的合作邮件并约好下周的时间").arg(i), i);
            if (i % 3 == 0)
                task->setNote(QStringLiteral("复盘本周进展，列出下周最重要的三件事"));
            if (i % 2 == 0)
                task->setCategory(lists.front().get());
            // Offsets run from 24 hours ago (i = 0) to 23 hours ahead (i = 95), so past and coming
            // reminders both occur.
            if (i % 5 == 0)
                task->setReminderAt(now.addSecs(3600 * (i % 48) - 3600 * 24));
            tasks.push_back(std::move(task));
        }
        for (const auto& t : tasks)
            inputs.tasks.push_back(t.get());
        inputs.bucket = Bucket::today;
        column.resize(380, 900);
        // Set before show(), which makes the widget count as visible for layout without a window
        // appearing.
        column.setAttribute(Qt::WA_DontShowOnScreen);
        column.show();
    }

    // Members are destroyed from the bottom up: the column before the drag state it points to, the
    // tasks before their lists.
    std::vector<std::unique_ptr<TaskCategory>> lists;
    std::vector<std::unique_ptr<TaskItem>> tasks;
    BoardDragState drag;
    ColumnView column;
    ColumnView::Inputs inputs;
};

void paintFrame(QWidget& widget, QImage& target)
{
    QPainter painter(&target);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

void BM_FirstLayout(benchmark::State& state)
{
    for (auto _ : state) {
        // Building and destroying the fixture stay untimed; the clock must run again before the
        // loop comes round.
        state.PauseTiming();
        auto c = std::make_unique<Column>();
        c->inputs.compact = state.range(0) != 0;
        state.ResumeTiming();
        c->column.setInputs(c->inputs);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of scrolling: move the list and paint what is visible.
void BM_ScrollFrame(benchmark::State& state)
{
    Column c;
    c.inputs.compact = state.range(0) != 0;
    c.column.setInputs(c.inputs);
    c.column.finishAnimations();
    QImage frame(c.column.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = c.column.scrollArea()->verticalScrollBar();
    int y = 0;
    for (auto _ : state) {
        // The position wraps below the maximum: with a maximum of 1000, 999 is followed by 36. The
        // lower bound of 1 avoids a division by zero when nothing scrolls.
        y = (y + 37) % std::max(1, bar->maximum());
        bar->setValue(y);
        paintFrame(c.column, frame);
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A reorder of the whole column (the order reversed), laid out and painted once.
void BM_ReorderRelayout(benchmark::State& state)
{
    Column c;
    c.column.setInputs(c.inputs);
    c.column.finishAnimations();
    QImage frame(c.column.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Reversing in place makes each iteration's order differ from the one the column last
        // received.
        std::reverse(c.inputs.tasks.begin(), c.inputs.tasks.end());
        c.column.setInputs(c.inputs);
        paintFrame(c.column, frame);
    }
    c.column.finishAnimations();
}
BENCHMARK(BM_ReorderRelayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
