/*
 * Checks two pure rectangle calculations with tables of plain numbers, so no real window or screen
 * is needed. Each test slot runs once per row of the _data slot that shares its name, and fetches
 * that row's values by column name. One table pairs a frame and a usable area with the frame
 * expected back; the other pairs a frame and a fallback index with the index of the screen
 * expected to hold it.
 */
#include "TestRegistry.h"
#include "WindowFrameFit.h"

#include <QTest>

// Where a window's first or restored frame goes on a screen of any size: moved in, then
// shrunk, never below its minimum; a frame that fits stays where it is.
class TestWindowFrameFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitted_data();
    void fitted();
    void screenFor_data();
    void screenFor();
};

namespace {

// The board's size with a window manager's title bar and borders, and its minimum likewise.
const QSize board(1160, 746);
// Every area but those of the last two rows of fitted_data() is larger than this, so only those
// two reach the lower limit.
const QSize minimum(762, 486);

} // namespace

void TestWindowFrameFit::fitted_data()
{
    // Column names and types must match the QFETCH calls in fitted(), or the test aborts at run
    // time.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    const QRect small(0, 0, 1024, 768);
    const QRect wide(0, 0, 1920, 1080);

    QTest::newRow("fits, centred on a wide screen: unchanged")
        << QRect(QPoint(380, 167), board) << wide << QRect(QPoint(380, 167), board);
    QTest::newRow("fills the area exactly: unchanged") << QRect(small) << small << QRect(small);
    // Centring gives x = (1024 - 1160) / 2 = -68 and y = (768 - 746) / 2 = 11; only the width is
    // too large, so y stays.
    QTest::newRow("centred on 1024x768: against the left edge, as wide as the screen")
        << QRect(QPoint(-68, 11), board) << small << QRect(0, 11, 1024, 746);
    QTest::newRow("saved at the right of a wide screen: moved in, then shrunk")
        << QRect(QPoint(700, 300), board) << small << QRect(0, 22, 1024, 746);
    QTest::newRow("fits in size, off the right and bottom edges: moved in, size kept")
        << QRect(900, 700, 800, 500) << small << QRect(224, 268, 800, 500);
    QTest::newRow("fits in size, off the left and top edges: moved in, size kept")
        << QRect(-300, -40, 800, 500) << small << QRect(0, 0, 800, 500);
    QTest::newRow("panel along the top: below it, and no taller than what is left")
        << QRect(QPoint(-68, 0), board) << QRect(0, 32, 1024, 736) << QRect(0, 32, 1024, 736);
    QTest::newRow("dock along the left: beside it")
        << QRect(QPoint(-68, 11), board) << QRect(64, 0, 1216, 800) << QRect(64, 11, 1160, 746);
    // The area ends at x = 3200, so the left edge moves to 3200 - 1160 = 2040; the height is cut
    // from 746 to 720.
    QTest::newRow("second screen to the right, lower than the board: inside that one") << QRect(
        QPoint(2600, 100), board) << QRect(1920, 0, 1280, 720) << QRect(2040, 0, 1160, 720);
    QTest::newRow("screen left of the primary, negative coordinates") << QRect(
        QPoint(-1300, -20), board) << QRect(-1280, 0, 1280, 1024) << QRect(QPoint(-1280, 0), board);
    QTest::newRow("smaller than the minimum: the minimum, from the top-left corner")
        << QRect(QPoint(-68, 11), board) << QRect(0, 0, 640, 480) << QRect(QPoint(0, 0), minimum);
    // Each axis is settled alone: the width stops at 762 though the area has 700, while the height
    // fits and y becomes 768 - 500 = 268.
    QTest::newRow("narrower than the minimum only: from the left edge, moved up")
        << QRect(100, 300, 900, 500) << QRect(0, 0, 700, 768) << QRect(0, 268, 762, 500);
}

void TestWindowFrameFit::fitted()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    QCOMPARE(WindowFrameFit::fitted(frame, minimum, area), expected);
}

void TestWindowFrameFit::screenFor_data()
{
    QTest::addColumn<QRect>("frame");
    // Where a screen should match, the fallback differs from the expected index, so returning the
    // fallback by mistake fails the row.
    QTest::addColumn<int>("fallback");
    QTest::addColumn<int>("expected");
    // A wide screen and a smaller one to its right, a third one below the first.
    QTest::newRow("inside the first") << QRect(100, 100, 800, 500) << 1 << 0;
    QTest::newRow("inside the second") << QRect(2000, 100, 800, 500) << 0 << 1;
    // The frame spans x 1700 to 2500: 220 pixels on the first screen, 580 on the second.
    QTest::newRow("across both, mostly the second") << QRect(1700, 100, 800, 500) << 0 << 1;
    QTest::newRow("across both, mostly the first") << QRect(1300, 100, 800, 500) << 1 << 0;
    QTest::newRow("across two, equally: the first of them") << QRect(1520, 100, 800, 500) << 1 << 0;
    QTest::newRow("inside the third") << QRect(100, 1200, 800, 500) << 0 << 2;
    QTest::newRow("on a screen since unplugged: the fallback")
        << QRect(4000, 100, 800, 500) << 1 << 1;
    QTest::newRow("below the second, right of the third: the fallback")
        << QRect(2100, 1200, 800, 500) << 2 << 2;
}

void TestWindowFrameFit::screenFor()
{
    QFETCH(QRect, frame);
    QFETCH(int, fallback);
    QFETCH(int, expected);
    const QList<QRect> screens
        = { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024), QRect(0, 1080, 1920, 1080) };
    QCOMPARE(WindowFrameFit::screenFor(frame, screens, fallback), qsizetype(expected));
}

TOVLI_TEST(TestWindowFrameFit)
#include "tst_WindowFrameFit.moc"
