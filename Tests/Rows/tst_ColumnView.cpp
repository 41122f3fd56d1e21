/*
 * Tests a ColumnView from the outside: which entries it lists, when it scrolls, which row frames
 * it reports, and how its rows move, repaint and take clicks. Most tests build a ColumnFixture,
 * change its inputs or its BoardDragState, and read the outcome through the column's public
 * queries. Entry order and drag keys are tested on static ColumnEntry functions, with no widget.
 * Rows travel by animation, so tests that compare positions first call finishAnimations or wait
 * for animating to turn false. Tests that send mouse or wheel events, or count paints, first wait
 * until the board window is exposed.
 */
#include "BoardFrameCollector.h"
#include "Calendar.h"
#include "Clock.h"
#include "ColumnView.h"
#include "RowFixture.h"
#include "Spring.h"
#include "TaskRowLayout.h"
#include "TaskRowView.h"
#include "TestRegistry.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

using Reorder = BoardDragState::Reorder;
using AssignCategory = BoardDragState::AssignCategory;
using DropTarget = BoardDragState::DropTarget;

namespace {

// A column of `count` tasks "0", "1", … on a board-sized parent.
struct ColumnFixture {
    explicit ColumnFixture(int count, Bucket bucket = Bucket::today)
        : column(&drag, &board)
    {
        for (int i = 0; i < count; ++i)
            f.task(QString::number(i));
        inputs.bucket = bucket;
        // The pointers are gathered after all the tasks exist. A task made later through f is not
        // in the column until the test adds it to inputs and calls setInputs again.
        inputs.tasks = f.taskPointers();
        board.resize(420, 600);
        // In the board's coordinates the column spans x 30 to 390 and y 20 to 580; the frame tests
        // rely on these numbers.
        column.setGeometry(30, 20, 360, 560);
        column.setInputs(inputs);
        board.show();
    }
    QString id(int i) const { return f.tasks.at(i)->idText(); }

    // The order of these members matters. The column takes pointers to drag and board, so both
    // must be built first. Destruction runs backwards, so the column goes before its parent
    // widget, which would otherwise try to delete a member, and before the tasks it shows.
    RowFixture f;
    BoardDragState drag;
    QWidget board;
    ColumnView column;
    ColumnView::Inputs inputs;
};

// Flattens entries to titles. The "ghost:" prefix tells the ghost from the ordinary row of the
// same task, so one string list checks order, hiding and ghost together.
QStringList names(const std::vector<ColumnEntry>& entries)
{
    QStringList out;
    for (const ColumnEntry& e : entries)
        out.append(e.kind == ColumnEntry::Kind::ghost ? QStringLiteral("ghost:") + e.task->title()
                                                      : e.task->title());
    return out;
}

} // namespace

class TestColumnView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests, but a slot ending in _data only supplies the rows
    // for the slot of the same name.
    void entries_data();
    void entries();
    void dragKey();
    void emptyStateBesideACountOfOne();
    void scrollResetsOnlyWhenTheKeyChanges();
    void headerBandIsStrict();
    void noScrollingDuringADrag();
    void framesAreClippedUnderTheHeader();
    void farRowsAreMeasuredWhenTheyComeNear();
    void ghostTakesNoInputAndReportsNoFrame();
    void framesDuringADragLeaveTheGapOut_data();
    void framesDuringADragLeaveTheGapOut();
    void rowsAreReusedAndSpringToTheirPlace();
    void aNewTimeRepaintsTheRowsWithoutALayout();
    void rowClicksReachTheCallbacksWithTheTask();
    void springSettlesAtOne();
};

void TestColumnView::entries_data()
{
    QTest::addColumn<int>("dragged"); // index into a board of tasks a,b,c (this column) and x
    QTest::addColumn<QString>("target"); // "none", "tab" or "later"
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no drag") << -1 << "none" << QStringList { "a", "b", "c" };
    // Being dragged is enough to hide a row; the target only decides whether and where a ghost
    // appears.
    QTest::newRow("own row hidden, no target") << 1 << "none" << QStringList { "a", "c" };
    QTest::newRow("over a list tab: hidden, no ghost") << 1 << "tab" << QStringList { "a", "c" };
    // Index 3 is x, which this column does not hold, so no row is hidden. The target bucket is
    // later while the column is today, so no ghost is added either.
    QTest::newRow("reorder in another column: no ghost")
        << 3 << "later" << QStringList { "a", "b", "c" };
}

void TestColumnView::entries()
{
    QFETCH(int, dragged);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    RowFixture f;
    for (const char* t : { "a", "b", "c", "x" })
        f.task(QString::fromLatin1(t));
    // One shorter than the fixture's tasks: a, b and c form the column, and x is left out to play
    // the task from elsewhere.
    std::vector<TaskItem*> column(f.tasks.size() - 1);
    for (size_t i = 0; i + 1 < f.tasks.size(); ++i)
        column[i] = f.tasks[i].get();
    // A dragged index of -1 becomes a null pointer, which means no drag.
    const TaskItem* draggedTask = dragged >= 0 ? f.tasks.at(dragged).get() : nullptr;
    std::optional<DropTarget> where;
    if (target == u"tab")
        where = AssignCategory {};
    else if (target == u"later")
        where = Reorder { Bucket::later, {} };
    QCOMPARE(names(ColumnEntry::entries(column, Bucket::today, draggedTask, where)), expected);

    // The ghost, wherever the target puts it in this column.
    const TaskItem* x = f.tasks.at(3).get();
    // Always targets this column's own bucket, so the result varies only with the task moved and
    // the row it should stand before.
    const auto ghostAt = [&](std::optional<QUuid> beforeId, const TaskItem* moving) {
        return names(ColumnEntry::entries(
            column, Bucket::today, moving, DropTarget(Reorder { Bucket::today, beforeId })));
    };
    QCOMPARE(ghostAt(f.tasks[1]->id(), x), (QStringList { "a", "ghost:x", "b", "c" }));
    QCOMPARE(ghostAt({}, x), (QStringList { "a", "b", "c", "ghost:x" }));
    // An id that matches no row puts the ghost at the end, just as no id does.
    QCOMPARE(ghostAt(QUuid::createUuid(), x), (QStringList { "a", "b", "c", "ghost:x" }));
    // Over its own old place: the row is hidden and the ghost stands there.
    QCOMPARE(ghostAt(f.tasks[2]->id(), f.tasks[1].get()), (QStringList { "a", "ghost:b", "c" }));
}

// The key joins the dragged task and the target with bars: "_" for no task, "none" for no target,
// "r" with bucket and next row for a reorder, "a" with the list for an assignment. Two drag states
// that lay the column out differently must not share a key.
void TestColumnView::dragKey()
{
    // The letters in this id make its case visible: the key prints it in upper case and without
    // braces.
    const QUuid task = QUuid::fromString(QStringLiteral("{0f8e3a1c-0000-4000-8000-00000000abcd}"));
    const QUuid list = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
    const QString t = QStringLiteral("0F8E3A1C-0000-4000-8000-00000000ABCD");
    QCOMPARE(ColumnEntry::dragKey({}, {}), QStringLiteral("_|none"));
    QCOMPARE(ColumnEntry::dragKey(task, DropTarget(Reorder { Bucket::later, {} })),
        t + QStringLiteral("|r|later|end"));
    QCOMPARE(ColumnEntry::dragKey(task, DropTarget(Reorder { Bucket::thisWeek, list })),
        t + QStringLiteral("|r|thisWeek|11111111-2222-4333-8444-555555555555"));
    // A missing id is spelled by the kind of target: "all" for an assignment without a list, "end"
    // for a reorder without a next row.
    QCOMPARE(
        ColumnEntry::dragKey(task, DropTarget(AssignCategory {})), t + QStringLiteral("|a|all"));
    QCOMPARE(ColumnEntry::dragKey(task, DropTarget(AssignCategory { list })),
        t + QStringLiteral("|a|11111111-2222-4333-8444-555555555555"));
}

void TestColumnView::emptyStateBesideACountOfOne()
{
    ColumnFixture c(0);
    QVERIFY(c.column.emptyStateShown());
    QCOMPARE(c.column.countText(), QString());

    ColumnFixture one(1);
    QVERIFY(!one.column.emptyStateShown());
    QCOMPARE(one.column.rowFor(one.id(0))->flags().isLastOpen, true);
    // With no target there is no ghost, so the only row is hidden and nothing stands in the
    // column. The empty state goes by what is shown, but the count still includes the dragged task
    // and stays "1".
    one.drag.setDraggingId(one.f.tasks[0]->id());
    QVERIFY(one.column.emptyStateShown());
    QCOMPARE(one.column.countText(), QStringLiteral("1"));
    one.drag.clear();
    QVERIFY(!one.column.emptyStateShown());
}

void TestColumnView::scrollResetsOnlyWhenTheKeyChanges()
{
    ColumnFixture c(60);
    QScrollBar* bar = c.column.scrollArea()->verticalScrollBar();
    // The range must reach past 300, or the bar would clamp the value set next and the comparison
    // would fail for the wrong reason.
    QVERIFY(bar->maximum() > 300);
    bar->setValue(300);
    c.column.setInputs(c.inputs); // "" to "": no change
    QCOMPARE(bar->value(), 300);
    c.inputs.scrollResetKey = QStringLiteral("list-a");
    c.column.setInputs(c.inputs);
    QCOMPARE(bar->value(), 0);
    // Once the new key has been taken, setting it again must leave the scroll position alone.
    bar->setValue(200);
    c.column.setInputs(c.inputs);
    QCOMPARE(bar->value(), 200);
    c.inputs.scrollResetKey = QString();
    c.column.setInputs(c.inputs);
    QCOMPARE(bar->value(), 0);
}

void TestColumnView::headerBandIsStrict()
{
    ColumnFixture c(60);
    QScrollBar* bar = c.column.scrollArea()->verticalScrollBar();
    QVERIFY(!c.column.contentUnderHeader());
    // The content starts 12 below the header, so 13 overlaps it by 1, which does not count yet,
    // and 14 overlaps by 2, which does.
    bar->setValue(13); // the content's top exactly 1 point above the header's bottom
    QVERIFY(!c.column.contentUnderHeader());
    QVERIFY(!c.column.headerBandShown());
    bar->setValue(14);
    QVERIFY(c.column.contentUnderHeader());
    QVERIFY(c.column.headerBandShown());
    bar->setValue(0);
    QVERIFY(!c.column.headerBandShown());
}

void TestColumnView::noScrollingDuringADrag()
{
    ColumnFixture c(60);
    QVERIFY(QTest::qWaitForWindowExposed(&c.board));
    QWidget* viewport = c.column.scrollArea()->viewport();
    QScrollBar* bar = c.column.scrollArea()->verticalScrollBar();
    const auto wheel = [&] {
        const QPointF at(100, 200);
        // An angle delta of -240 is two ordinary wheel notches downwards. The pixel delta is left
        // empty, as with a plain mouse wheel.
        QWheelEvent event(at, viewport->mapToGlobal(at), {}, QPoint(0, -240), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    c.drag.setDraggingId(c.f.tasks[0]->id());
    wheel();
    QCOMPARE(bar->value(), 0);
    // The same event must scroll once the drag has ended. This shows that the first one was
    // stopped by the drag and not by a badly built event.
    c.drag.clear();
    wheel();
    QVERIFY(bar->value() > 0);
}

void TestColumnView::framesAreClippedUnderTheHeader()
{
    ColumnFixture c(60);
    c.column.finishAnimations();
    const double chromeBottom
        = 20 + ColumnView::headerTopInset; // column's top in the board + inset
    QList<TaskRowFrame> frames = c.column.rowFrames(&c.board);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.first().id, c.f.tasks[0]->id());
    QCOMPARE(frames.first().bucket, Bucket::today);
    QVERIFY(frames.first().rect.top() > chromeBottom);
    QCOMPARE(frames.first().rect.left(), 30.0);
    const double rowHeight = frames.first().rect.height();

    // Scroll the first row half under the header: only its visible part is reported.
    QScrollBar* bar = c.column.scrollArea()->verticalScrollBar();
    const double firstTop = frames.first().rect.top();
    // Moving by firstTop - chromeBottom brings the row's top to the header's edge, half a row more
    // brings its middle there, and 12 more hides a further strip. A row 40 high that starts 10
    // below the header gives 10 + 20 + 12 = 42 and leaves 8 visible.
    bar->setValue(int(firstTop - chromeBottom + rowHeight / 2) + 12);
    frames = c.column.rowFrames(&c.board);
    const QRectF cut = frames.first().rect;
    // The row height is not fixed here. For a row 24 high or less, half of it plus 12 covers it
    // all, and the second row then comes first.
    QVERIFY(frames.first().id == c.f.tasks[0]->id() || frames.first().id == c.f.tasks[1]->id());
    QVERIFY(cut.top() >= chromeBottom - 1);
    QVERIFY(cut.height() < rowHeight);
    // No frame lies under the header or below the column.
    for (const TaskRowFrame& frame : frames) {
        // One unit of slack on both edges allows for rounding; the lower limit is the column's
        // bottom, 20 + 560 = 580.
        QVERIFY(frame.rect.top() >= chromeBottom - 1);
        QVERIFY(frame.rect.bottom() <= 20 + 560 + 1);
    }

    BoardFrameCollector collector;
    // Frames are reported between beginPass and endPass and read only after the pass has ended.
    collector.beginPass();
    c.column.reportFrames(collector, &c.board);
    collector.endPass();
    QCOMPARE(collector.rowFrames().size(), frames.size());
    // Unlike the row frames, the column's own frame is not cut at the header: it is the whole
    // geometry.
    QCOMPARE(collector.columnFrames().at(Bucket::today), QRectF(30, 20, 360, 560));
}

void TestColumnView::farRowsAreMeasuredWhenTheyComeNear()
{
    ColumnFixture c(300);
    // A tall row far down the column: its height is not known until it comes near.
    c.f.tasks[250]->setTitle(QStringLiteral("一个很长很长的标题，").repeated(8));
    c.f.tasks[250]->setNote(QStringLiteral("备注"));
    c.column.finishAnimations();
    // A row gets its widget only when it comes near the visible part, so rowFor returns null for
    // one this far down.
    QVERIFY(!c.column.rowFor(c.id(250)));

    QScrollBar* bar = c.column.scrollArea()->verticalScrollBar();
    // Steps of 250 are shorter than the column, so the rows on the way come near and are measured
    // instead of being jumped over. The check against the maximum ends the loop at the bottom if
    // row 260 is never built.
    while (!c.column.rowFor(c.id(260)) && bar->value() < bar->maximum())
        bar->setValue(bar->value() + 250);
    c.column.finishAnimations();
    TaskRowView* tall = c.column.rowFor(c.id(250));
    QVERIFY(tall);
    QVERIFY(c.column.rowFor(c.id(260)));
    // The layout's height can be fractional while a widget's is whole, hence the floor.
    QCOMPARE(double(tall->height()),
        std::floor(TaskRowLayout::heightFor(
            *c.f.tasks[250], c.column.width(), false, Clock::now(), Calendar::current())));
    // The built rows stand edge to edge: measured heights, no gap or overlap.
    for (int i = 240; i < 260; ++i) {
        const TaskRowView* row = c.column.rowFor(c.id(i));
        const TaskRowView* next = c.column.rowFor(c.id(i + 1));
        // The loop checks the 20 joins between rows 240 and 260, including both sides of the tall
        // row 250, so each of these rows must have a widget.
        QVERIFY(row && next);
        QVERIFY2(
            std::abs(next->y() - (row->y() + row->height())) <= 1, qPrintable(QString::number(i)));
    }
}

void TestColumnView::ghostTakesNoInputAndReportsNoFrame()
{
    ColumnFixture c(3);
    c.drag.setDraggingId(c.f.tasks[0]->id());
    c.drag.setTarget(DropTarget(Reorder { Bucket::today, c.f.tasks[2]->id() }));
    // The dragged row 0 leaves its place and its ghost stands before row 2.
    QCOMPARE(names(c.column.entries()), (QStringList { "1", "ghost:0", "2" }));
    // The ghost is found under this fixed id, not under the id of its task.
    TaskRowView* ghost = c.column.rowFor(QStringLiteral("drag-ghost"));
    QVERIFY(ghost);
    QVERIFY(ghost->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(ghost->flags().isDragging);
    QVERIFY(ghost->menuEntries().size() > 0); // a menu model exists, but it gets no events
    const QList<TaskRowFrame> frames = c.column.rowFrames(&c.board);
    // Three entries are shown but only rows 1 and 2 report a frame.
    QCOMPARE(frames.size(), 2);
    // While the drop is being committed the ghost is still there but no longer counts as dragging.
    c.drag.setCommitting(true);
    QVERIFY(!c.column.rowFor(QStringLiteral("drag-ghost"))->flags().isDragging);
}

void TestColumnView::framesDuringADragLeaveTheGapOut_data()
{
    // The dragged task (a row of this column, or -1 for one from another column) and the row
    // the gap opens before: an index, -1 for the end, -2 for the row cut by the bottom edge.
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("before");
    QTest::newRow("from elsewhere, gap at the top") << -1 << 0;
    QTest::newRow("from elsewhere, gap in the middle") << -1 << 5;
    QTest::newRow("from elsewhere, gap pushing the cut row out") << -1 << -2;
    QTest::newRow("from elsewhere, gap at the end") << -1 << -1;
    QTest::newRow("own row, gap before the cut row") << 2 << -2;
    QTest::newRow("own row, gap above it") << 6 << 1;
    QTest::newRow("own row, gap at its own place") << 4 << 5;
}

// Records the frames at rest, starts a drag that opens a gap, and expects the same frames apart
// from the dragged row's. Frames that followed the gap would shift under the pointer and could
// change the target they are used to find.
void TestColumnView::framesDuringADragLeaveTheGapOut()
{
    QFETCH(int, dragged);
    QFETCH(int, before);
    ColumnFixture c(40);
    c.column.finishAnimations();
    // Rows without a frame are missing from the hash, and value() then gives a null rectangle of
    // height 0. The loop and the checks below depend on that.
    const auto rects = [&] {
        QHash<QUuid, QRectF> out;
        for (const TaskRowFrame& frame : c.column.rowFrames(&c.board))
            out.insert(frame.id, frame.rect);
        return out;
    };
    // Whatever the rows' height, the bottom edge is put through the middle of the last row
    // that is wholly shown now.
    int cutRow = -1;
    QRectF cutRect;
    const QRectF full = c.column.columnFrame(&c.board).rect;
    for (int i = 0; i < 40; ++i) {
        const QRectF rect = rects().value(c.f.tasks[i]->id());
        // A row cut by the bottom edge ends exactly on it, so the strict comparison passes only
        // rows that end above it. The last match wins.
        if (rect.height() > 0 && rect.bottom() < full.bottom()) {
            cutRow = i;
            cutRect = rect;
        }
    }
    // The data rows use fixed indexes up to 6, and those must lie above the cut row.
    QVERIFY2(cutRow > 6, qPrintable(QString::number(cutRow)));
    const QRect geometry = c.column.geometry();
    // The middle of the row is in board coordinates, so the column's top is taken off to get a
    // height. A row from 500 to 540 in a column at 20 gives 520 - 20 = 500.
    c.column.setGeometry(geometry.x(), geometry.y(), geometry.width(),
        int(cutRect.top() + cutRect.height() / 2) - geometry.y());
    c.column.finishAnimations();

    const std::unique_ptr<TaskItem> stranger = std::make_unique<TaskItem>(QStringLiteral("x"), 0);
    // The stranger is not among the column's inputs, so findTask supplies it by id and its ghost
    // can be shown.
    c.column.findTask
        = [&](const QUuid& id) { return id == stranger->id() ? stranger.get() : nullptr; };
    const QUuid draggedId = dragged >= 0 ? c.f.tasks[dragged]->id() : stranger->id();
    QHash<QUuid, QRectF> resting = rects();
    const QRectF list = c.column.columnFrame(&c.board).rect;
    // Confirms the set-up: the cut row's frame stops at the column's edge, and the row after it
    // reports nothing.
    QCOMPARE(resting.value(c.f.tasks[cutRow]->id()).bottom(), list.bottom());
    QVERIFY(resting.value(c.f.tasks[cutRow]->id()).height() > 0);
    QCOMPARE(resting.value(c.f.tasks[cutRow + 1]->id()).height(), 0.0);
    // A dragged row reports no frame, so it is not expected. For the stranger this removes
    // nothing.
    resting.remove(draggedId);

    // The cut row is only known at run time, so the data writes it as -2. The -1 is kept and
    // becomes an empty id below, which means the end.
    const int gapBefore = before == -2 ? cutRow : before;
    c.drag.setDraggingId(draggedId);
    c.drag.setTarget(DropTarget(Reorder { Bucket::today,
        gapBefore >= 0 ? std::optional<QUuid>(c.f.tasks[gapBefore]->id()) : std::nullopt }));
    c.column.finishAnimations();
    QVERIFY(names(c.column.entries())
                .contains(QStringLiteral("ghost:")
                    + (dragged >= 0 ? c.f.tasks[dragged]->title() : stranger->title())));
    // The gap is drawn, but the rows are reported where they lie without it.
    QCOMPARE(rects(), resting);

    // Once the drag is over the rows report where they are drawn again.
    c.drag.clear();
    c.column.finishAnimations();
    // At rest, the reported top must agree with where the widget really stands, mapped into the
    // board.
    const TaskRowView* row = c.column.rowFor(c.id(cutRow));
    QVERIFY(row);
    QCOMPARE(rects().value(c.f.tasks[cutRow]->id()).top(),
        double(row->mapTo(&c.board, QPoint(0, 0)).y()));
}

void TestColumnView::rowsAreReusedAndSpringToTheirPlace()
{
    ColumnFixture c(3);
    QVERIFY(QTest::qWaitForWindowExposed(&c.board));
    TaskRowView* first = c.column.rowFor(c.id(0));
    const int firstY = first->y();
    std::reverse(c.inputs.tasks.begin(), c.inputs.tasks.end());
    c.column.setInputs(c.inputs);
    QCOMPARE(c.column.rowFor(c.id(0)), first); // the same widget, moved
    QVERIFY(c.column.animating());
    QCOMPARE(first->y(), firstY); // still where it was shown
    // Lets the spring run in real time, up to 2 seconds, instead of cutting it short with
    // finishAnimations.
    QTRY_VERIFY_WITH_TIMEOUT(!c.column.animating(), 2000);
    QVERIFY(first->y() > c.column.rowFor(c.id(2))->y());
    QCOMPARE(c.column.rowFor(c.id(2))->y(), firstY);

    // A new task fades in; a removed one leaves.
    TaskItem* added = c.f.task(QStringLiteral("new"));
    c.inputs.tasks.insert(c.inputs.tasks.begin(), added);
    // The inputs were reversed to 2, 1, 0, so this drops task 0, the row looked up below.
    c.inputs.tasks.pop_back();
    c.column.setInputs(c.inputs);
    // Read right after the change, while the fade has barely begun.
    QVERIFY(c.column.rowFor(added->idText())->contentOpacity() < 0.5);
    // A removed row is no longer found as soon as the inputs change, before any animation is
    // finished.
    QVERIFY(c.column.rowFor(c.id(0)) == nullptr);
    c.column.finishAnimations();
    QCOMPARE(c.column.rowFor(added->idText())->contentOpacity(), 1.0);
}

namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the row still paints itself.
        return false;
    }
};

} // namespace

void TestColumnView::aNewTimeRepaintsTheRowsWithoutALayout()
{
    ColumnFixture c(3);
    QVERIFY(QTest::qWaitForWindowExposed(&c.board));
    c.column.finishAnimations();
    TaskRowView* row = c.column.rowFor(c.id(1));
    QVERIFY(row);
    PaintCounter counter;
    row->installEventFilter(&counter);
    int layouts = 0;
    // framesChanged stands in for a layout here: no signal means that the column was not laid out.
    connect(&c.column, &ColumnView::framesChanged, this, [&] { ++layouts; });

    // The rows read the time as they paint: a new one repaints them, nothing moves.
    c.inputs.now = QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::utc());
    c.column.setInputs(c.inputs);
    QCOMPARE(c.column.inputs().now, c.inputs.now);
    QCOMPARE(layouts, 0);
    QCOMPARE(c.column.rowFor(c.id(1)), row);
    // Qt delivers the repaint later through the event loop, so the test has to wait for it.
    QTRY_VERIFY(counter.paints > 0);

    // Anything else with it still lays the column out.
    c.inputs.now = c.inputs.now.addSecs(60);
    // Time and compact change in one call and must cause a single layout, not one each.
    c.inputs.compact = true;
    c.column.setInputs(c.inputs);
    QCOMPARE(layouts, 1);
    QCOMPARE(c.column.inputs(), c.inputs);
}

void TestColumnView::rowClicksReachTheCallbacksWithTheTask()
{
    ColumnFixture c(3);
    QVERIFY(QTest::qWaitForWindowExposed(&c.board));
    c.column.finishAnimations();
    QStringList calls;
    // The callbacks are set after the rows were built, so a click has to reach the column's
    // current callback.
    c.column.onEdit = [&](TaskItem* t) { calls.append(QStringLiteral("edit ") + t->title()); };
    c.column.onToggle = [&](TaskItem* t) { calls.append(QStringLiteral("toggle ") + t->title()); };
    TaskRowView* row = c.column.rowFor(c.id(1));
    // The click points come from the row's own layout, so the test holds whatever the row's size.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->currentLayout().checkbox.center().toPoint());
    QTest::mouseClick(row, Qt::LeftButton, {}, row->currentLayout().textArea.center().toPoint());
    QCOMPARE(calls, (QStringList { "toggle 1", "edit 1" }));
}

void TestColumnView::springSettlesAtOne()
{
    for (const Spring spring :
        { ColumnView::dragSpring(), ColumnView::listSpring(), Spring { 0.3, 0.55 } }) {
        QCOMPARE(spring.progress(0), 0.0);
        // The end must be exactly 1, or a row would stop just short of its place.
        QCOMPARE(spring.progress(spring.settlingDuration()), 1.0);
        double peak = 0;
        // Samples the curve every 5 ms for its highest point. A damping fraction from 0.6 up to
        // but not including 1 has no overshoot check, only the two end points.
        for (double t = 0; t < spring.settlingDuration(); t += 0.005)
            peak = std::max(peak, spring.progress(t));
        // Critically damped never overshoots; the bouncy checkbox does.
        if (spring.dampingFraction >= 1)
            QVERIFY(peak <= 1.0);
        else if (spring.dampingFraction < 0.6)
            QVERIFY(peak > 1.05);
    }
    // Settles within a few responses.
    QVERIFY(ColumnView::listSpring().settlingDuration() < 0.5);
    QVERIFY(ColumnView::dragSpring().settlingDuration() < 0.3);
}

// The class has Q_OBJECT in a .cpp, so its moc output is included below, after the class is
// complete.
TOVLI_TEST(TestColumnView)
#include "tst_ColumnView.moc"
