/*
 * Checks the icon set by asking which symbols exist and by reading back the pixels of the ones it
 * renders. The pixel tests draw a symbol at a logical size of 16 with a device pixel ratio, turn
 * the result into a QImage and look at size, alpha or colour. The last test takes the other way
 * in, painting on a canvas of its own. The tests share no state, so their order does not matter.
 */
#include "SymbolIcon.h"
#include "TestRegistry.h"

#include <QPainter>
#include <QTest>

class TestSymbolIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNameTheViewsUseExists();
    void rendersAtOneAndTwoTimes();
    void inkIsTheOnlyColour();
    void knockOutsAreTransparent();
    void unknownNameDrawsNothing();
};

void TestSymbolIcon::everyNameTheViewsUseExists()
{
    const QStringList used { "checkmark", "checkmark.circle", "checkmark.circle.fill", "trash",
        "tag", "tag.fill", "pencil", "plus", "xmark", "xmark.circle", "chevron.down", "chevron.up",
        "calendar", "calendar.badge.clock", "alarm", "alarm.fill", "sun.max", "cloud.sun",
        "checklist", "list.bullet", "rectangle.grid.1x2", "square.grid.2x2", "tray",
        "text.alignleft", "ellipsis", "sparkles", "exclamationmark.triangle",
        "exclamationmark.triangle.fill", "eye", "eye.slash", "command", "gearshape", "info.circle",
        "icloud.slash", "checkmark.icloud.fill", "exclamationmark.icloud.fill" };
    for (const QString& name : used)
        QVERIFY2(SymbolIcon::exists(name), qPrintable(name));
    // 36 names are listed and each was found above, so an equal count means the set holds no
    // symbol beyond them. A symbol added to the set needs its name in this list too.
    QCOMPARE(SymbolIcon::names().size(), used.size());
}

void TestSymbolIcon::rendersAtOneAndTwoTimes()
{
    for (const QString& name : SymbolIcon::names()) {
        const QPixmap one = SymbolIcon::pixmap(name, Qt::black, 16, 1.0);
        const QPixmap two = SymbolIcon::pixmap(name, Qt::black, 16, 2.0);
        QCOMPARE(one.size(), QSize(16, 16));
        QCOMPARE(two.size(), QSize(32, 32));
        QCOMPARE(two.deviceIndependentSize(), QSizeF(16, 16));
        // Something is drawn, and not a filled square.
        const QImage image = two.toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        // At ratio 2.0 there are 32 * 32 = 1024 pixels, so from 21 to 767 of them must be more
        // than half opaque.
        QVERIFY2(inked > 20 && inked < 32 * 32 * 3 / 4, qPrintable(name));
    }
}

void TestSymbolIcon::inkIsTheOnlyColour()
{
    const QColor ink(0xCE, 0x2C, 0x31);
    const QImage image = SymbolIcon::pixmap(QStringLiteral("alarm.fill"), ink, 16, 2.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Soft edge pixels are left out. Where colours are stored multiplied by alpha, a
            // rounding of half a step grows to about 13 steps at alpha 10 when it is divided out
            // again, but stays under one step at alpha 200, well within the tolerance of 2.
            if (pixel.alpha() < 200)
                continue;
            QVERIFY(qAbs(pixel.red() - ink.red()) <= 2);
            QVERIFY(qAbs(pixel.green() - ink.green()) <= 2);
            QVERIFY(qAbs(pixel.blue() - ink.blue()) <= 2);
        }
    }
}

void TestSymbolIcon::knockOutsAreTransparent()
{
    // The white tick of a filled circle is a hole, so the icon reads on any background.
    const QImage image
        = SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"), Qt::black, 16, 4.0).toImage();
    // On the tick's stroke, between its corner (7.1, 10.2) and its end (10.9, 6).
    const QPoint onTick(qRound(9.0 * 4), qRound(8.1 * 4));
    // At ratio 4.0 the point is pixel (36, 32): 8.1 * 4 = 32.4 rounds down.
    QCOMPARE(qAlpha(image.pixel(onTick)), 0);
    // Inside the disc, away from the tick.
    QCOMPARE(qAlpha(image.pixel(QPoint(8 * 4, 3 * 4))), 255);
}

void TestSymbolIcon::unknownNameDrawsNothing()
{
    QVERIFY(!SymbolIcon::exists(QStringLiteral("no.such.symbol")));
    QVERIFY(SymbolIcon::pixmap(QStringLiteral("no.such.symbol"), Qt::black, 16).isNull());
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this fill the alpha read at the end would
    // mean nothing.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    SymbolIcon::paint(painter, QRectF(0, 0, 16, 16), QStringLiteral("no.such.symbol"), Qt::black);
    painter.end();
    QCOMPARE(qAlpha(canvas.pixel(8, 8)), 0);
}

TOVLI_TEST(TestSymbolIcon)
#include "tst_SymbolIcon.moc"
