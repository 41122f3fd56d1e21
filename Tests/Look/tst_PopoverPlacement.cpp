/*
 * Runs a table of screen situations through the two placement steps. wanted() gives the window's
 * frame on the preferred side of the control, then fit() flips or moves that frame to suit the
 * area. The table states the visible card, while the code under test works with the window, which
 * is larger by a margin all round. fit() below converts between the two.
 */
#include "PopoverPlacement.h"
#include "TestRegistry.h"

#include <QTest>

// Where a popover's window goes beside its control: the side it prefers when there is room,
// the other one when there is not, and always wholly inside the area it may use.
class TestPopoverPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fit_data();
    void fit();
};

namespace {

// The margin surrounds the card inside its window. The gap is measured from the control to the
// card, not to the window, so the window's margin overlaps the control.
constexpr int kMargin = 14;
constexpr int kGap = 6;

} // namespace

void TestPopoverPlacement::fit_data()
{
    QTest::addColumn<QRect>("control");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("card");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expectedCard");
    QTest::addColumn<bool>("flipped");
    const int top = Qt::TopEdge;
    const int bottom = Qt::BottomEdge;
    const QSize card(200, 100);
    const QRect screen(0, 0, 1000, 800);

    // Centred: 400 + 40 - 100 = 340. Above: 400 - 6 - 100 = 294.
    QTest::newRow("room above: above, centred")
        << QRect(400, 400, 80, 24) << top << card << screen << QRect(340, 294, 200, 100) << false;
    QTest::newRow("no room above: below")
        << QRect(400, 60, 80, 24) << top << card << screen << QRect(340, 90, 200, 100) << true;
    // The window's shadow margin needs the room too, not only the card.
    QTest::newRow("exactly room above for the window: above")
        << QRect(400, 120, 80, 24) << top << card << screen << QRect(340, 14, 200, 100) << false;
    // The window's top would be 119 - 6 - 100 - 14 = -1, against 0 in the row before. Below the
    // control the card starts at 119 + 24 + 6 = 149.
    QTest::newRow("a pixel short above: below")
        << QRect(400, 119, 80, 24) << top << card << screen << QRect(340, 149, 200, 100) << true;
    // There are 90 pixels above and 10 below, and the window needs more than either. It keeps the
    // roomier side and is pushed down to the area's top, covering part of the control, and this
    // does not count as flipped.
    QTest::newRow("room on neither side, more above: above, held on the screen")
        << QRect(400, 90, 80, 700) << top << card << screen << QRect(340, 14, 200, 100) << false;
    QTest::newRow("board control, room below: below")
        << QRect(400, 100, 80, 24) << bottom << card << screen << QRect(340, 130, 200, 100)
        << false;
    QTest::newRow("board control, no room below: above")
        << QRect(400, 740, 80, 24) << bottom << card << screen << QRect(340, 634, 200, 100)
        << true;
    // Centring would put the card at 870. The window is 228 wide, so its left edge moves to 772
    // and the card's to 786.
    QTest::newRow("right edge: moved in, window and all")
        << QRect(950, 400, 40, 24) << top << card << screen << QRect(786, 294, 200, 100) << false;
    QTest::newRow("left edge: moved in, window and all")
        << QRect(0, 400, 40, 24) << top << card << screen << QRect(14, 294, 200, 100) << false;
    // The done list below its button on a board pushed against a 1400-pixel screen's edge.
    QTest::newRow("done list at the right edge of a 1400-pixel screen")
        << QRect(1362, 106, 32, 32) << bottom << QSize(300, 400) << QRect(0, 0, 1400, 900)
        << QRect(1086, 144, 300, 400) << false;
    QTest::newRow("second screen, its left edge")
        << QRect(1410, 40, 32, 32) << bottom << card << QRect(1400, 32, 1280, 768)
        << QRect(1414, 78, 200, 100) << false;
    // The limit is the area's top, not zero: the window would start at 150 - 120 = 30, above 32.
    QTest::newRow("panel along the top: no room above under it")
        << QRect(400, 150, 80, 24) << top << card << QRect(0, 32, 1400, 868)
        << QRect(340, 180, 200, 100) << true;
    // A window of 1128 cannot fit in 1000, so the left edge is kept in view and the right one runs
    // over.
    QTest::newRow("wider than the area: against its left edge")
        << QRect(400, 400, 80, 24) << top << QSize(1100, 100) << screen
        << QRect(14, 294, 1100, 100) << false;
    QTest::newRow("taller than the area: against its top edge")
        << QRect(400, 400, 80, 24) << top << QSize(200, 900) << screen
        << QRect(340, 14, 200, 900) << false;
}

void TestPopoverPlacement::fit()
{
    QFETCH(QRect, control);
    QFETCH(int, side);
    QFETCH(QSize, card);
    QFETCH(QRect, area);
    QFETCH(QRect, expectedCard);
    QFETCH(bool, flipped);
    // Both sides of the card get the margin, so a 200 by 100 card needs a window of 228 by 128.
    const QSize window = card + QSize(2 * kMargin, 2 * kMargin);
    const QRect wanted
        = PopoverPlacement::wanted(control, window, kGap, kMargin, Qt::Edge(side));
    const PopoverPlacement placement
        = PopoverPlacement::fit(wanted, control, Qt::Edge(side), area);
    QCOMPARE(placement.frame.adjusted(kMargin, kMargin, -kMargin, -kMargin), expectedCard);
    QCOMPARE(placement.flipped, flipped);
    // Placement may move the window but must not shrink it, even when it is too large.
    QCOMPARE(placement.frame.size(), window);
    // An oversized window cannot be contained, so this holds just for those that fit.
    if (window.width() <= area.width() && window.height() <= area.height())
        QVERIFY(area.contains(placement.frame));
}

TOVLI_TEST(TestPopoverPlacement)
#include "tst_PopoverPlacement.moc"
