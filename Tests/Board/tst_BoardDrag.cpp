// Pointer events go through the window, so grabs, propagation and the board's filter run as
// they do for a user.
#define QTEST_QPA_MOUSE_HANDLING

#include "BoardDragOverlay.h"
#include "BoardViewFixture.h"
#include "ColumnView.h"
#include "CompletedButton.h"
#include "CreateTaskPanel.h"
#include "TestRegistry.h"
#include "ViewModeButton.h"

#include <QAbstractButton>

class TestBoardDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropIntoAnotherColumn_data();
    void dropIntoAnotherColumn();
    void dropBelowTheLastVisibleRowOfALongColumn();
    void dropOverALastRowCutByTheColumnsEdge_data();
    void dropOverALastRowCutByTheColumnsEdge();
    void dropOnTab_data();
    void dropOnTab();
    void pressOffTheRowsDragsNothing_data();
    void pressOffTheRowsDragsNothing();
    void dragFromOverlayDoesNothing_data();
    void dragFromOverlayDoesNothing();
    void releaseOfADragIsNoClick();
    void previewFollowsThePointer();
};

namespace {

struct DragBoard : BoardViewFixture {
    TaskCategory* work = nullptr;
    TaskCategory* home = nullptr;
    TaskItem* later1 = nullptr;
    TaskItem* later2 = nullptr;
    TaskItem* today1 = nullptr;
    TaskItem* today2 = nullptr;
    TaskItem* today3 = nullptr;

    DragBoard()
    {
        work = addList(QStringLiteral("工作"), 1, QStringLiteral("0090FF"));
        home = addList(QStringLiteral("个人"), 2, QStringLiteral("46A758"));
        later1 = add(QStringLiteral("L1"), 20, Bucket::later, work);
        later2 = add(QStringLiteral("L2"), 19, Bucket::later);
        today1 = add(QStringLiteral("T1"), 10, Bucket::today);
        today2 = add(QStringLiteral("T2"), 9, Bucket::today);
        today3 = add(QStringLiteral("T3"), 8, Bucket::today);
        show();
    }
};

// 40 tasks in today, more than a 700-point window shows, and one task in later ("L1").
struct LongTodayBoard : BoardViewFixture {
    TaskItem* later = add(QStringLiteral("L1"), 100, Bucket::later);

    LongTodayBoard()
    {
        for (int i = 0; i < 40; ++i)
            add(QStringLiteral("T%1").arg(i + 1), 50 - i, Bucket::today);
        show();
        view->resize(1158, 700);
        settle();
    }
};

} // namespace

void TestBoardDrag::dropIntoAnotherColumn_data()
{
    // Where in the today column the pointer is released, as a row and a fraction of its
    // height; -1 is below every row.
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("upper half of the first row")
        << 0 << 0.2 << QStringList { "L1", "T1", "T2", "T3" };
    QTest::newRow("upper half of the middle row")
        << 1 << 0.3 << QStringList { "T1", "L1", "T2", "T3" };
    QTest::newRow("lower half of the middle row")
        << 1 << 0.8 << QStringList { "T1", "T2", "L1", "T3" };
    QTest::newRow("below every row") << -1 << 0.0 << QStringList { "T1", "T2", "T3", "L1" };
}

void TestBoardDrag::dropIntoAnotherColumn()
{
    QFETCH(int, row);
    QFETCH(double, fraction);
    QFETCH(QStringList, expected);
    DragBoard f;
    const TaskItem* rows[] = { f.today1, f.today2, f.today3 };
    QPoint to;
    if (row < 0) {
        const QRectF last = f.rowRect(f.today3);
        to = QPointF(last.center().x(), last.bottom() + 60).toPoint();
    } else {
        const QRectF target = f.rowRect(rows[row]);
        to = QPointF(target.center().x(), target.top() + target.height() * fraction).toPoint();
    }
    f.drag(f.rowCentre(f.later1), to);
    f.settle();

    QCOMPARE(f.titles(Bucket::today), expected);
    QCOMPARE(f.titles(Bucket::later), QStringList { "L2" });
    // A drop that leaves the store's order as it was clears after its short delay.
    QTRY_VERIFY(!f.model().dragState().draggingId());
    QCOMPARE(f.later1->category(), f.work);
}

void TestBoardDrag::dropBelowTheLastVisibleRowOfALongColumn()
{
    // 40 tasks in today, more than a 700-point window shows; the drop goes over the lower
    // half of the last row in sight.
    LongTodayBoard f;
    TaskItem* moved = f.later;

    const QRectF column = f.model().frames().columnFrames().at(Bucket::today);
    QVERIFY(!column.isEmpty());
    const QPoint to(int(column.center().x()), 690);
    const TaskItem* under = nullptr;
    for (const TaskItem* task : f.model().tasks(Bucket::today)) {
        if (f.rowRect(task).contains(to))
            under = task;
    }
    QVERIFY2(under, "no row under the drop point");
    QVERIFY(to.y() > f.rowRect(under).center().y());

    f.drag(f.rowCentre(moved), to);
    f.settle();
    const QStringList today = f.titles(Bucket::today);
    QCOMPARE(today.size(), 41);
    // Next to the row under the pointer, where the gap was drawn; not at the column's end.
    QCOMPARE(today.indexOf(QStringLiteral("L1")), today.indexOf(under->title()) + 1);
    QVERIFY(today.indexOf(QStringLiteral("L1")) < 30);
}

void TestBoardDrag::dropOverALastRowCutByTheColumnsEdge_data()
{
    // How much of the last row in sight the column's bottom edge leaves on screen, where on
    // that part the pointer comes to rest (a fraction of it from its top), and whether the
    // task comes from another column or from higher up in the same one.
    QTest::addColumn<double>("cut");
    QTest::addColumn<double>("at");
    QTest::addColumn<bool>("sameColumn");
    const std::pair<const char*, double> cuts[]
        = { { "a third", 1.0 / 3 }, { "half", 0.5 }, { "nine tenths", 0.9 } };
    const double ats[] = { 0.15, 0.4, 0.6, 0.9 };
    for (const auto& [name, cut] : cuts) {
        for (const double at : ats) {
            for (const bool same : { false, true }) {
                QTest::addRow("%s shown, pointer at %.2f, from %s", name, at,
                    same ? "the same column" : "another column")
                    << cut << at << same;
            }
        }
    }
}

void TestBoardDrag::dropOverALastRowCutByTheColumnsEdge()
{
    QFETCH(double, cut);
    QFETCH(double, at);
    QFETCH(bool, sameColumn);
    LongTodayBoard f;
    TaskItem* moved = sameColumn ? f.model().tasks(Bucket::today).at(1) : f.later;

    // Row heights follow the machine's fonts: the window is made as high as puts the column's
    // bottom edge through a row near the bottom at the wanted part of that row.
    const QRectF column = f.model().frames().columnFrames().at(Bucket::today);
    const TaskItem* last = nullptr;
    for (const TaskItem* task : f.model().tasks(Bucket::today)) {
        const QRectF rect = f.rowRect(task);
        if (!rect.isEmpty() && rect.bottom() <= column.bottom() - 60)
            last = task;
    }
    QVERIFY(last);
    const QRectF whole = f.rowRect(last);
    QVERIFY(whole.top() > f.rowRect(moved).bottom());
    const int height
        = f.view->height() - int(std::lround(column.bottom() - whole.top() - cut * whole.height()));
    f.view->resize(1158, height);
    f.settle();
    QCOMPARE(f.view->height(), height);
    const QRectF shown = f.rowRect(last);
    QCOMPARE(shown.top(), whole.top());
    QCOMPARE(shown.bottom(), f.model().frames().columnFrames().at(Bucket::today).bottom());
    QVERIFY(std::abs(shown.height() - cut * whole.height()) <= 1);

    // Where the task must land: next to that row, on the side of its shown part's middle.
    const QPoint to(int(column.center().x()), int(shown.top() + at * shown.height()));
    QVERIFY(to.y() != int(shown.center().y()));
    const bool before = to.y() < shown.center().y();
    QStringList expected = f.titles(Bucket::today);
    expected.removeOne(moved->title());
    expected.insert(expected.indexOf(last->title()) + (before ? 0 : 1), moved->title());

    // Slowly, as a hand does: onto the top of the row, then down a point or two at a time,
    // each step given time for the gap to open.
    f.drag(f.rowCentre(moved), QPoint(to.x(), int(shown.top()) + 1), false);
    f.settle();
    for (int y = int(shown.top()) + 1; y < to.y();) {
        y = std::min(y + 2, to.y());
        QTest::mouseMove(f.view.get(), QPoint(to.x(), y));
        f.settle();
    }
    // The gap drawn is where the drop will go.
    const auto target = f.model().dragState().target();
    QVERIFY(target);
    const auto* reorder = std::get_if<BoardDragState::Reorder>(&*target);
    QVERIFY(reorder);
    QCOMPARE(reorder->bucket, Bucket::today);
    QStringList drawn;
    for (const ColumnEntry& entry : f.view->column(Bucket::today)->entries())
        drawn << (entry.kind == ColumnEntry::Kind::ghost ? moved->title() : entry.task->title());
    QCOMPARE(drawn, expected);

    QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, to);
    f.settle();
    QCOMPARE(f.titles(Bucket::today), expected);
}

void TestBoardDrag::dropOnTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("expectedList");
    QTest::newRow("a list's tab gives that list") << 2 << QStringLiteral("个人");
    QTest::newRow("all lists removes the list") << 0 << QString();
}

void TestBoardDrag::dropOnTab()
{
    QFETCH(int, tab);
    QFETCH(QString, expectedList);
    DragBoard f;
    const std::optional<QUuid> ids[] = { std::nullopt, f.work->id(), f.home->id() };
    const QRectF tabRect = f.tabRect(ids[tab]);
    QVERIFY(!tabRect.isEmpty());
    const QStringList todayBefore = f.titles(Bucket::today);

    // From today into the strip: the task keeps its place and column, only its list changes.
    f.drag(f.rowCentre(f.today2), tabRect.center().toPoint());
    f.settle();

    QCOMPARE(f.today2->category() ? f.today2->category()->name() : QString(), expectedList);
    QCOMPARE(f.titles(Bucket::today), todayBefore);
    QVERIFY(!f.model().dragState().draggingId());
    QVERIFY(!f.view->dragOverlay()->badgeShown());
}

void TestBoardDrag::pressOffTheRowsDragsNothing_data()
{
    QTest::addColumn<QPoint>("from");
    // Below the last row of this week (empty), on a column title, between two columns.
    QTest::newRow("empty column") << QPoint(580, 400);
    QTest::newRow("column header") << QPoint(60, 52);
    QTest::newRow("on a divider") << QPoint(386, 300);
}

void TestBoardDrag::pressOffTheRowsDragsNothing()
{
    QFETCH(QPoint, from);
    DragBoard f;
    QSignalSpy picked(&f.model().dragState(), &BoardDragState::draggingIdChanged);
    const QStringList todayBefore = f.titles(Bucket::today);

    f.drag(from, f.rowCentre(f.today2) + QPoint(0, -4));
    f.settle();

    QCOMPARE(picked.count(), 0);
    QCOMPARE(f.titles(Bucket::today), todayBefore);
    QCOMPARE(f.titles(Bucket::later), (QStringList { "L1", "L2" }));
}

void TestBoardDrag::dragFromOverlayDoesNothing_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::newRow("the panel's button") << QStringLiteral("panel");
    QTest::newRow("the view-mode button") << QStringLiteral("viewMode");
}

void TestBoardDrag::dragFromOverlayDoesNothing()
{
    QFETCH(QString, overlay);
    DragBoard f;
    QWidget* start = overlay == QLatin1String("panel")
        ? static_cast<QWidget*>(f.view->panel()->fab())
        : f.view->viewModeButton();
    const QPoint from = start->mapTo(f.view.get(), start->rect().center());
    QSignalSpy picked(&f.model().dragState(), &BoardDragState::draggingIdChanged);
    const bool compactBefore = f.model().compactRows();

    // Across the rows of the today column, which lies under both overlays.
    f.drag(from, f.rowCentre(f.today1));
    f.settle();

    QCOMPARE(picked.count(), 0);
    QVERIFY(!f.view->dragGestureBegan());
    QCOMPARE(f.titles(Bucket::today), (QStringList { "T1", "T2", "T3" }));
    QCOMPARE(f.model().compactRows(), compactBefore);
}

void TestBoardDrag::releaseOfADragIsNoClick()
{
    DragBoard f;
    // Picked up and put back on its own row: the release must not open the editor.
    const QPoint centre = f.rowCentre(f.today2);
    f.drag(centre, centre + QPoint(0, 30));
    QTest::mouseMove(f.view.get(), centre);
    QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, centre);
    f.settle();

    QVERIFY(!f.model().editingTaskId());
    QCOMPARE(f.posts.count(NotificationName::tovliBlurInput), 0);
    QCOMPARE(f.titles(Bucket::today), (QStringList { "T1", "T2", "T3" }));

    // Once the drop has settled, a click on the same row still opens it.
    QTRY_VERIFY(!f.model().dragState().draggingId());
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, f.rowCentre(f.today2));
    f.settle();
    QCOMPARE(f.model().editingTaskId(), std::optional<QUuid>(f.today2->id()));
}

void TestBoardDrag::previewFollowsThePointer()
{
    DragBoard f;
    const QRectF grabbed = f.rowRect(f.today1);
    const QPoint from = grabbed.center().toPoint();
    const QPoint to = from + QPoint(-300, 40);
    f.drag(from, to, false);

    BoardDragOverlay* overlay = f.view->dragOverlay();
    QVERIFY(overlay->cardShown());
    QCOMPARE(overlay->cardGeometry().topLeft(), (grabbed.topLeft() + (to - from)).toPoint());
    QCOMPARE(overlay->cardGeometry().size(), grabbed.size().toSize());
    QVERIFY(!overlay->badgeShown());

    // Over a tab the card gives way to the tag badge beside the pointer.
    const QPoint tab = f.tabRect(f.home->id()).center().toPoint();
    QTest::mouseMove(f.view.get(), tab);
    QVERIFY(overlay->badgeShown());
    QVERIFY(!overlay->cardShown());
    QCOMPARE(overlay->badgeRect().center(), QPointF(tab + QPoint(18, 18)));

    QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, tab);
    f.settle();
    QVERIFY(!overlay->badgeShown());
    QVERIFY(!overlay->cardShown());
    QCOMPARE(f.today1->category(), f.home);
}

TOVLI_TEST(TestBoardDrag)
#include "tst_BoardDrag.moc"
