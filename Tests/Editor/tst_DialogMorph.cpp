/*
 * Checks the morph first as plain arithmetic, then as a running animation. The table in
 * transform_data() gives transform() a progress with the scale, offset and opacity expected there,
 * and the same numbers are checked again on a rectangle mapped through the resulting matrix. The
 * two animator cases put the overlay on a child of a shown board, one to open the dialog and one
 * to close it, and follow it through a QPointer that turns null once the overlay is destroyed.
 */
#include "DialogMorph.h"
#include "DialogMorphAnimator.h"
#include "TestRegistry.h"

#include <QPointer>
#include <QTest>

// The morph as a function of progress, and the animator that plays it on a dialog.
class TestDialogMorph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transform_data();
    void transform();
    void animatorShowsDialogAtTheEnd();
    void removalLeavesDialogHidden();
};

void TestDialogMorph::transform_data()
{
    QTest::addColumn<qreal>("progress");
    QTest::addColumn<QPointF>("src");
    QTest::addColumn<QPointF>("board");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<qreal>("opacity");
    // The rows follow scale = 0.3 + 0.7 * progress, offset = (src - board) * (1 - progress) and
    // opacity = progress. At 0.5 that gives 0.65, (-300, 200) * 0.5 = (-150, 100) and 0.5.
    const QPointF src(100, 500);
    const QPointF board(400, 300);
    QTest::newRow("collapsed") << 0.0 << src << board << 0.3 << QPointF(-300, 200) << 0.0;
    QTest::newRow("half") << 0.5 << src << board << 0.65 << QPointF(-150, 100) << 0.5;
    QTest::newRow("in place") << 1.0 << src << board << 1.0 << QPointF(0, 0) << 1.0;
    // Past 1 the dialog swings beyond its place, away from the source: (-300, 200) * -0.2 = (60,
    // -40).
    QTest::newRow("overshoot, not clamped") << 1.2 << src << board << 1.14 << QPointF(60, -40) << 1.2;
    QTest::newRow("same centre: scale and fade only")
        << 0.0 << board << board << 0.3 << QPointF(0, 0) << 0.0;
}

void TestDialogMorph::transform()
{
    QFETCH(qreal, progress);
    QFETCH(QPointF, src);
    QFETCH(QPointF, board);
    QFETCH(qreal, scale);
    QFETCH(QPointF, offset);
    QFETCH(qreal, opacity);
    const DialogMorph morph { progress, src, board };
    QVERIFY(qFuzzyCompare(morph.scale(), scale));
    // qFuzzyCompare() is relative and useless against zero, so values that may be 0 are compared
    // one higher.
    QVERIFY(qFuzzyCompare(morph.opacity() + 1, opacity + 1));
    QVERIFY(qFuzzyCompare(morph.offset().x() + 1, offset.x() + 1));
    QVERIFY(qFuzzyCompare(morph.offset().y() + 1, offset.y() + 1));

    // The dialog centred on the board: its centre goes by the offset, its size by the scale.
    const QRectF dialog(board.x() - 100, board.y() - 50, 200, 100);
    const QTransform t = morph.transform(dialog);
    const QPointF centre = t.map(dialog.center());
    QVERIFY(qFuzzyCompare(centre.x(), board.x() + offset.x()));
    QVERIFY(qFuzzyCompare(centre.y(), board.y() + offset.y()));
    const QRectF mapped = t.mapRect(dialog);
    QVERIFY(qFuzzyCompare(mapped.width(), 200 * scale));
    QVERIFY(qFuzzyCompare(mapped.height(), 100 * scale));
    QCOMPARE(DialogMorph::active(src, board).progress, 0.0);
    QCOMPARE(DialogMorph::identity(src, board).progress, 1.0);
}

void TestDialogMorph::animatorShowsDialogAtTheEnd()
{
    QWidget board;
    board.resize(600, 400);
    auto* dialog = new QWidget(&board);
    dialog->setGeometry(200, 150, 200, 100);
    // A child is shown along with its parent unless it was hidden explicitly, so this has to come
    // before board.show().
    dialog->hide();
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    QPointer<DialogMorphAnimator> animator
        = DialogMorphAnimator::insert(dialog, QPointF(40, 360), QPointF(300, 200));
    QVERIFY(animator);
    QVERIFY(!dialog->isVisible());
    QVERIFY(animator->isVisible());
    // The overlay never takes the clicks meant for the board.
    QVERIFY(animator->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTRY_VERIFY_WITH_TIMEOUT(animator.isNull(), 5000);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), QRect(200, 150, 200, 100));
}

void TestDialogMorph::removalLeavesDialogHidden()
{
    QWidget board;
    board.resize(600, 400);
    auto* dialog = new QWidget(&board);
    dialog->setGeometry(200, 150, 200, 100);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QPointer<DialogMorphAnimator> animator
        = DialogMorphAnimator::remove(dialog, QPointF(40, 360), QPointF(300, 200));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(animator->morph().progress, 1.0);
    // finish() jumps to the end state, yet the morph is still readable on the next line: the
    // overlay is destroyed later, from the event loop.
    animator->finish();
    QCOMPARE(animator->morph().progress, 0.0);
    QTRY_VERIFY(animator.isNull());
    QVERIFY(!dialog->isVisible());
}

TOVLI_TEST(TestDialogMorph)
#include "tst_DialogMorph.moc"
