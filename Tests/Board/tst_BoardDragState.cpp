/*
 * Pins down what a board drag's state holds and when it signals. Each test builds its own
 * BoardDragState, drives it through setters and reads back getters or signal counts, so the tests
 * share only two constant ids and can run in any order. A drop target is either a Reorder or an
 * AssignCategory. Its equality gets a table of its own, because the signal test expects setting an
 * equal target to stay silent.
 */
#include "BoardDragState.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// These ids refer to no stored task. It only matters that they differ and are not null, and the
// table below uses them as category ids too.
const QUuid task = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
const QUuid other = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000002}"));

using Target = BoardDragState::DropTarget;
using Reorder = BoardDragState::Reorder;
using Assign = BoardDragState::AssignCategory;

} // namespace

// Lets QTest carry a DropTarget in a data column. The macro specialises a Qt template, so it has
// to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(BoardDragState::DropTarget)

class TestBoardDragState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsEmpty();
    void targetEquality_data();
    void targetEquality();
    void notifiesOnlyOnRealChange();
    void clearKeepsTheGrabbedFrame();
};

void TestBoardDragState::startsEmpty()
{
    BoardDragState state;
    QCOMPARE(state.draggingId(), std::optional<QUuid>());
    QVERIFY(!state.target().has_value());
    QCOMPARE(state.grabbedOrigin(), QPointF(0, 0));
    // A default QSizeF is (-1, -1), so this passes only when the state starts its sizes at an
    // explicit zero.
    QCOMPARE(state.grabbedSize(), QSizeF(0, 0));
    QCOMPARE(state.translation(), QSizeF(0, 0));
    QCOMPARE(state.dragLocation(), QPointF(0, 0));
    QVERIFY(!state.committing());
}

void TestBoardDragState::targetEquality_data()
{
    QTest::addColumn<Target>("a");
    QTest::addColumn<Target>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("reorder, same bucket, no before id")
        << Target(Reorder { Bucket::today, std::nullopt })
        << Target(Reorder { Bucket::today, std::nullopt }) << true;
    QTest::newRow("reorder, same bucket and before id")
        << Target(Reorder { Bucket::today, task }) << Target(Reorder { Bucket::today, task })
        << true;
    QTest::newRow("reorder, other bucket") << Target(Reorder { Bucket::today, task })
                                           << Target(Reorder { Bucket::later, task }) << false;
    // A missing before id means the end of the bucket, a different place from the one before a
    // task.
    QTest::newRow("reorder, end vs before a task")
        << Target(Reorder { Bucket::today, std::nullopt })
        << Target(Reorder { Bucket::today, task }) << false;
    QTest::newRow("assign, both all lists")
        << Target(Assign { std::nullopt }) << Target(Assign { std::nullopt }) << true;
    QTest::newRow("assign, other list")
        << Target(Assign { task }) << Target(Assign { other }) << false;
    // An absent id on both sides must not make different cases equal.
    QTest::newRow("reorder never equals assign") << Target(Reorder { Bucket::later, std::nullopt })
                                                 << Target(Assign { std::nullopt }) << false;
}

void TestBoardDragState::targetEquality()
{
    QFETCH(Target, a);
    QFETCH(Target, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    // Compared both ways round, so that an operator which treats its two sides differently fails
    // here.
    QCOMPARE(b == a, equal);
}

void TestBoardDragState::notifiesOnlyOnRealChange()
{
    BoardDragState state;
    // The spies count from here on and are never reset, so every number below is a running total.
    QSignalSpy target(&state, &BoardDragState::targetChanged);
    QSignalSpy location(&state, &BoardDragState::dragLocationChanged);
    QSignalSpy dragging(&state, &BoardDragState::draggingIdChanged);
    QSignalSpy committing(&state, &BoardDragState::committingChanged);

    state.setDraggingId(task);
    state.setDraggingId(task);
    QCOMPARE(dragging.count(), 1);

    // A pointer move rewrites target and location every time; only the location changes.
    state.setTarget(Target(Reorder { Bucket::today, std::nullopt }));
    // The y value runs from 101 to 105, so each step is a new location, while the target equals
    // the one set before the loop.
    for (int step = 1; step <= 5; ++step) {
        state.setDragLocation(QPointF(100, 100 + step));
        state.setTarget(Target(Reorder { Bucket::today, std::nullopt }));
    }
    QCOMPARE(target.count(), 1);
    QCOMPARE(location.count(), 5);

    // Neither target holds an id, but the kind differs, so this counts as the second change. Going
    // to no target is the third, and repeating that adds nothing.
    state.setTarget(Target(Assign { std::nullopt }));
    QCOMPARE(target.count(), 2);
    state.setTarget(std::nullopt);
    state.setTarget(std::nullopt);
    QCOMPARE(target.count(), 3);

    // False is already the starting value, so setting it must stay silent.
    state.setCommitting(false);
    QCOMPARE(committing.count(), 0);
    state.setCommitting(true);
    QCOMPARE(committing.count(), 1);
}

void TestBoardDragState::clearKeepsTheGrabbedFrame()
{
    BoardDragState state;
    // Every field read back below first gets a value other than its default, otherwise a field
    // that clear() missed would go unnoticed.
    state.setDraggingId(task);
    state.setTarget(Target(Reorder { Bucket::later, other }));
    state.setGrabbedOrigin(QPointF(20, 140));
    state.setGrabbedSize(QSizeF(280, 44));
    state.setTranslation(QSizeF(30, -12));
    state.setDragLocation(QPointF(60, 150));
    state.setCommitting(true);

    // Created after the setters, so the counts cover clear() alone.
    QSignalSpy origin(&state, &BoardDragState::grabbedOriginChanged);
    QSignalSpy target(&state, &BoardDragState::targetChanged);
    state.clear();
    QCOMPARE(state.draggingId(), std::optional<QUuid>());
    QVERIFY(!state.target().has_value());
    QCOMPARE(state.translation(), QSizeF(0, 0));
    QCOMPARE(state.dragLocation(), QPointF(0, 0));
    QVERIFY(!state.committing());
    QCOMPARE(state.grabbedOrigin(), QPointF(20, 140));
    QCOMPARE(state.grabbedSize(), QSizeF(280, 44));
    QCOMPARE(origin.count(), 0);
    QCOMPARE(target.count(), 1);

    // Clearing an idle state changes nothing and tells nobody.
    state.clear();
    QCOMPARE(target.count(), 1);
}

TOVLI_TEST(TestBoardDragState)
#include "tst_BoardDragState.moc"
