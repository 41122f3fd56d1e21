/*
 * Grabs the background widget into an image and compares one pixel with a blend worked out here,
 * then checks the fonts' pixel sizes and weights. withWindow() supplies the input colour, blend()
 * the expected one, and near() the tolerance between them. Each test builds its own widget, so
 * they can run in any order.
 */
#include "GlassWindowBackground.h"
#include "TestRegistry.h"
#include "TovliFont.h"

#include <QTest>

namespace {

// Mixes each channel separately and ignores alpha. For the light row's red, 239 * 0.382 + 246 *
// 0.618 = 243.3, which rounds to 243.
QColor blend(QColor under, QColor over, qreal opacity)
{
    auto mix = [opacity](int a, int b) { return qRound(a * (1 - opacity) + b * opacity); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
        mix(under.blue(), over.blue()));
}

QPalette withWindow(QColor window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Allows 2 steps per channel, since the painter may round differently from blend().
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2
        && qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

class TestGlassWindowBackground : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scrimOverWindowColour_data();
    void scrimOverWindowColour();
    void followsAPaletteChange();
    void typeScaleIsFourteenPixels();
};

void TestGlassWindowBackground::scrimOverWindowColour_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("scrim");
    QTest::newRow("light") << QColor(0xEF, 0xEF, 0xEF) << QColor(0xF6, 0xF4, 0xF0);
    QTest::newRow("dark") << QColor(0x2A, 0x2A, 0x2A) << QColor(0x19, 0x19, 0x18);
}

void TestGlassWindowBackground::scrimOverWindowColour()
{
    QFETCH(QColor, window);
    QFETCH(QColor, scrim);
    // The expected blend uses the literal 0.618, so a changed constant is reported here and not as
    // a puzzling colour mismatch.
    QCOMPARE(GlassWindowBackground::scrimOpacity, 0.618);
    GlassWindowBackground background;
    background.resize(40, 30);
    background.setPalette(withWindow(window));
    const QColor drawn = background.grab().toImage().pixelColor(20, 15);
    QVERIFY2(near(drawn, blend(window, scrim, 0.618)), qPrintable(drawn.name()));
}

void TestGlassWindowBackground::followsAPaletteChange()
{
    GlassWindowBackground background;
    background.resize(40, 30);
    background.setPalette(withWindow(QColor(0xEF, 0xEF, 0xEF)));
    const QColor light = background.grab().toImage().pixelColor(5, 5);
    // The same widget is grabbed again, so a background that kept its first colour would fail. The
    // dark red channel should come to about 31, against about 243 before.
    background.setPalette(withWindow(QColor(0x2A, 0x2A, 0x2A)));
    const QColor dark = background.grab().toImage().pixelColor(5, 5);
    QVERIFY(near(dark, blend(QColor(0x2A, 0x2A, 0x2A), QColor(0x19, 0x19, 0x18), 0.618)));
    QVERIFY(light.lightness() > 200);
}

void TestGlassWindowBackground::typeScaleIsFourteenPixels()
{
    for (const QFont& font : { TovliFont::header(QFont::Bold), TovliFont::tovli(QFont::Normal),
             TovliFont::subtitle(), TovliFont::columnTitle() })
        QCOMPARE(font.pixelSize(), 14);
    QCOMPARE(TovliFont::columnTitle().weight(), QFont::DemiBold);
    QCOMPARE(TovliFont::header(QFont::Bold).weight(), QFont::Bold);
    QCOMPARE(TovliFont::subtitle().weight(), QFont::Normal);
}

TOVLI_TEST(TestGlassWindowBackground)
#include "tst_GlassWindowBackground.moc"
