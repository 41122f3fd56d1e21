/*
 * Tests how frames reported by the board's parts are merged and when the result is announced. The
 * first tests call the keys' static reduce functions directly: list keys append, while the strip
 * and board size keep their last non-zero value. The later ones run a BoardFrameCollector through
 * passes, each opened by beginPass(), filled by report calls and closed by endPass(), then read
 * the collected frames and count the change signals.
 */
#include "BoardFrameCollector.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Used as task ids in row frames; taskA also serves as a category id in tab frames.
const QUuid taskA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
const QUuid taskB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000B}"));

} // namespace

class TestBoardFrameCollector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listKeysAppendInViewOrder();
    void stripKeepsLastNonZero_data();
    void stripKeepsLastNonZero();
    void boardSizeKeepsLastNonZero_data();
    void boardSizeKeepsLastNonZero();
    void recordsCompareAllFields();
    void laterRowAndColumnWin();
    void unchangedPassDeliversNothing();
    void emptyPassEmptiesRows();
    void keysAtDefaultsWhenNobodyReports();
};

// Each reduce call gets a one-element list, as if one view after another reported. The result must
// keep the call order, with nothing sorted or merged.
void TestBoardFrameCollector::listKeysAppendInViewOrder()
{
    auto rows = TaskRowFramesKey::defaultValue();
    QVERIFY(rows.isEmpty());
    const TaskRowFrame first { taskA, Bucket::today, QRectF(0, 0, 100, 40) };
    const TaskRowFrame second { taskB, Bucket::later, QRectF(0, 40, 100, 40) };
    TaskRowFramesKey::reduce(rows, { first });
    TaskRowFramesKey::reduce(rows, { second });
    QCOMPARE(rows, (QList<TaskRowFrame> { first, second }));
    // The row starts at y 40 and is 40 high, so its middle is 40 + 20 = 60.
    QCOMPARE(second.midY(), 60.0);

    auto tabs = CategoryTabFramesKey::defaultValue();
    CategoryTabFramesKey::reduce(tabs, { { std::nullopt, QRectF(0, 0, 30, 20) } });
    CategoryTabFramesKey::reduce(tabs, { { taskA, QRectF(30, 0, 30, 20) } });
    QCOMPARE(tabs.size(), 2);
    // The tab without a category id was reported first and must stay first; its missing id is a
    // valid value and is not dropped.
    QCOMPARE(tabs.at(0).categoryId, std::optional<QUuid>());
}

void TestBoardFrameCollector::stripKeepsLastNonZero_data()
{
    QTest::addColumn<QRectF>("next");
    QTest::addColumn<QRectF>("expected");

    // Must equal the rectangle the test body reduces first, since the ignored row expects exactly
    // that one to survive.
    const QRectF earlier(10, 500, 300, 30);
    QTest::newRow("zero rectangle is ignored") << QRectF(0, 0, 0, 0) << earlier;
    QTest::newRow("a real frame replaces") << QRectF(12, 480, 280, 30) << QRectF(12, 480, 280, 30);
    // Zero only as a whole: an empty size at a real place still counts as a report.
    QTest::newRow("empty size at an origin replaces")
        << QRectF(10, 500, 0, 0) << QRectF(10, 500, 0, 0);
    QTest::newRow("zero origin with a size replaces")
        << QRectF(0, 0, 300, 30) << QRectF(0, 0, 300, 30);
}

// Each row runs two reductions from the default: a fixed real frame, then the row's value. The
// second wins unless it is zero in all four numbers.
void TestBoardFrameCollector::stripKeepsLastNonZero()
{
    QFETCH(QRectF, next);
    QFETCH(QRectF, expected);
    QRectF value = CategoryStripFrameKey::defaultValue();
    QCOMPARE(value, QRectF(0, 0, 0, 0));
    CategoryStripFrameKey::reduce(value, QRectF(10, 500, 300, 30));
    CategoryStripFrameKey::reduce(value, next);
    QCOMPARE(value, expected);
}

void TestBoardFrameCollector::boardSizeKeepsLastNonZero_data()
{
    QTest::addColumn<QSizeF>("next");
    QTest::addColumn<QSizeF>("expected");

    const QSizeF earlier(900, 600);
    QTest::newRow("0 by 0 is ignored") << QSizeF(0, 0) << earlier;
    // One zero side is still a report: 0 by 600 replaces 900 by 600. A check with
    // QSizeF::isEmpty() would wrongly ignore this row and the next, as it is true when either side
    // is zero.
    QTest::newRow("zero width replaces") << QSizeF(0, 600) << QSizeF(0, 600);
    QTest::newRow("zero height replaces") << QSizeF(900, 0) << QSizeF(900, 0);
    QTest::newRow("a real size replaces") << QSizeF(1000, 700) << QSizeF(1000, 700);
}

void TestBoardFrameCollector::boardSizeKeepsLastNonZero()
{
    QFETCH(QSizeF, next);
    QFETCH(QSizeF, expected);
    QSizeF value = BoardSizeKey::defaultValue();
    QCOMPARE(value, QSizeF(0, 0)); // not Qt's invalid (-1, -1)
    BoardSizeKey::reduce(value, QSizeF(900, 600));
    BoardSizeKey::reduce(value, next);
    QCOMPARE(value, expected);
}

// Each unequal pair differs in one field only, so a comparison that skips that field fails on its
// own line.
void TestBoardFrameCollector::recordsCompareAllFields()
{
    const TaskRowFrame row { taskA, Bucket::today, QRectF(0, 0, 10, 10) };
    QVERIFY(row == (TaskRowFrame { taskA, Bucket::today, QRectF(0, 0, 10, 10) }));
    QVERIFY(row != (TaskRowFrame { taskA, Bucket::later, QRectF(0, 0, 10, 10) }));
    QVERIFY(row != (TaskRowFrame { taskB, Bucket::today, QRectF(0, 0, 10, 10) }));
    QVERIFY(row != (TaskRowFrame { taskA, Bucket::today, QRectF(0, 1, 10, 10) }));

    const CategoryTabFrame all { std::nullopt, QRectF(0, 0, 10, 10) };
    QVERIFY(all == (CategoryTabFrame { std::nullopt, QRectF(0, 0, 10, 10) }));
    QVERIFY(all != (CategoryTabFrame { taskA, QRectF(0, 0, 10, 10) }));
}

void TestBoardFrameCollector::laterRowAndColumnWin()
{
    BoardFrameCollector collector;
    collector.beginPass();
    collector.reportRow({ taskA, Bucket::later, QRectF(0, 0, 100, 40) });
    collector.reportRow({ taskB, Bucket::later, QRectF(0, 40, 100, 40) });
    // Second report for taskA in the same pass, now from another bucket. Rows are kept by task id,
    // so it replaces the first and two entries remain, not three.
    collector.reportRow({ taskA, Bucket::today, QRectF(400, 0, 100, 40) });
    collector.reportColumn({ Bucket::today, QRectF(400, 0, 300, 500) });
    collector.reportColumn({ Bucket::today, QRectF(410, 0, 300, 500) });
    collector.endPass();

    QCOMPARE(collector.rowFrames().size(), 2);
    QCOMPARE(collector.rowFrames().value(taskA),
        (TaskRowFrame { taskA, Bucket::today, QRectF(400, 0, 100, 40) }));
    // The column map's size is compared as std::size_t, unlike the row map's, because QCOMPARE
    // wants matching types on both sides.
    QCOMPARE(collector.columnFrames().size(), std::size_t(1));
    QCOMPARE(collector.columnFrames().at(Bucket::today), QRectF(410, 0, 300, 500));
}

void TestBoardFrameCollector::unchangedPassDeliversNothing()
{
    BoardFrameCollector collector;
    // Reports the same frames on every call except for the strip's y, so any signal between two
    // passes can be traced to that one number.
    auto pass = [&collector](double stripY) {
        collector.beginPass();
        collector.reportRow({ taskA, Bucket::later, QRectF(0, 0, 100, 40) });
        collector.reportColumn({ Bucket::later, QRectF(0, 0, 300, 500) });
        collector.reportTab({ std::nullopt, QRectF(0, 520, 40, 20) });
        collector.reportCategoryStrip(QRectF(0, stripY, 300, 30));
        collector.reportBoardSize(QSizeF(900, 600));
        collector.endPass();
    };
    // Sets the baseline before the spies exist; otherwise the change from empty to filled would be
    // counted too.
    pass(520);

    QSignalSpy rows(&collector, &BoardFrameCollector::rowFramesChanged);
    QSignalSpy columns(&collector, &BoardFrameCollector::columnFramesChanged);
    QSignalSpy tabs(&collector, &BoardFrameCollector::tabFramesChanged);
    QSignalSpy strip(&collector, &BoardFrameCollector::categoryStripFrameChanged);
    QSignalSpy size(&collector, &BoardFrameCollector::boardSizeChanged);
    pass(520);
    // Summing the counts is enough, since none can be negative: a total of 0 means that all five
    // stayed silent.
    QCOMPARE(rows.count() + columns.count() + tabs.count() + strip.count() + size.count(), 0);

    // The strip moves from 520 to 510 and nothing else does, so one signal is expected from the
    // strip and none from the others.
    pass(510);
    QCOMPARE(strip.count(), 1);
    QCOMPARE(collector.categoryStripFrame(), QRectF(0, 510, 300, 30));
    QCOMPARE(rows.count() + columns.count() + tabs.count() + size.count(), 0);
}

void TestBoardFrameCollector::emptyPassEmptiesRows()
{
    BoardFrameCollector collector;
    collector.beginPass();
    collector.reportRow({ taskA, Bucket::later, QRectF(0, 0, 100, 40) });
    collector.endPass();
    QCOMPARE(collector.rowFrames().size(), 1);

    QSignalSpy rows(&collector, &BoardFrameCollector::rowFramesChanged);
    // Rows do not carry over from the pass before. A pass without reports therefore removes taskA,
    // and that counts as one change.
    collector.beginPass();
    collector.endPass();
    QCOMPARE(rows.count(), 1);
    QVERIFY(collector.rowFrames().isEmpty());
}

void TestBoardFrameCollector::keysAtDefaultsWhenNobodyReports()
{
    BoardFrameCollector collector;
    QSignalSpy size(&collector, &BoardFrameCollector::boardSizeChanged);
    collector.beginPass();
    // A zero size is ignored by the reduction, so the value stays at its default and there is no
    // change to announce.
    collector.reportBoardSize(QSizeF(0, 0));
    collector.endPass();
    QCOMPARE(size.count(), 0);
    QCOMPARE(collector.boardSize(), QSizeF(0, 0));
    // QRectF() is all zeros, so it can stand for the default here. QSizeF() could not, being (-1,
    // -1), which is why the size above is spelled out.
    QCOMPARE(collector.categoryStripFrame(), QRectF());
    QVERIFY(collector.tabFrames().isEmpty());
    QVERIFY(collector.columnFrames().empty());
}

TOVLI_TEST(TestBoardFrameCollector)
#include "tst_BoardFrameCollector.moc"
