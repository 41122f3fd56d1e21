/*
 * Paints category swatches and badges into transparent images and reads single pixels to check
 * ring, filling, rounded corners and fading. A last test reads a badge's tooltip back as rich
 * text.
 */
#include "CategoryBadge.h"
#include "CategorySwatch.h"
#include "TestRegistry.h"

#include <QTest>
#include <QTextDocument>

namespace {

// The transparent ground lets a pixel's alpha show what was painted. Passing DrawChildren alone
// leaves out the window background, which would otherwise make the clear middle opaque.
QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestCategorySwatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outlineLeavesTheMiddleClear();
    void filledIsSolid();
    void dimmedBadgeFadesTheRing();
    void badgeToolTipIsTheNameAsTyped();
};

void TestCategorySwatch::outlineLeavesTheMiddleClear()
{
    CategorySwatch swatch(QColor(0xE5, 0x48, 0x4D), false, 10);
    QCOMPARE(swatch.size(), QSize(10, 10));
    const QImage image = render(swatch);
    // A 6 × 6 clear middle inside a 2-pixel ring; the ring's inner corners are rounded too,
    // so the middle's corners are partly covered.
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 8; ++x) {
            // Skips a 2 × 2 block in each corner of the middle: (3, 6) is left out, (4, 2) is
            // checked.
            const bool corner = (x <= 3 || x >= 6) && (y <= 3 || y >= 6);
            if (!corner)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }
    // Stays on the straight part of the sides, away from the rounded corners; the limit of 200
    // allows for soft edges.
    for (int i = 3; i < 7; ++i) {
        QVERIFY(qAlpha(image.pixel(i, 0)) > 200);
        QVERIFY(qAlpha(image.pixel(i, 1)) > 200);
        QVERIFY(qAlpha(image.pixel(0, i)) > 200);
        QVERIFY(qAlpha(image.pixel(9, i)) > 200);
    }
    QCOMPARE(image.pixelColor(5, 0).rgb(), QColor(0xE5, 0x48, 0x4D).rgb());
}

void TestCategorySwatch::filledIsSolid()
{
    CategorySwatch swatch(QColor(0x46, 0xA7, 0x58), true, 14);
    const QImage image = render(swatch);
    QCOMPARE(image.pixelColor(7, 7), QColor(0x46, 0xA7, 0x58));
    // The corners are rounded, not square.
    QVERIFY(qAlpha(image.pixel(0, 0)) < 128);
}

void TestCategorySwatch::dimmedBadgeFadesTheRing()
{
    CategoryBadge badge(QStringLiteral("E5484D"), QStringLiteral("工作"), true);
    const QImage dimmed = render(badge);
    QVERIFY(qAbs(qAlpha(dimmed.pixel(5, 0)) - 102) <= 2); // 0.4 of 255
    QCOMPARE(qAlpha(dimmed.pixel(5, 5)), 0);
    // The same badge is painted again, so the change has to take effect without building a new
    // one.
    badge.setDimmed(false);
    QCOMPARE(qAlpha(render(badge).pixel(5, 0)), 255);
}

void TestCategorySwatch::badgeToolTipIsTheNameAsTyped()
{
    // Qt shows a tooltip that looks like markup as rich text, so the name has to be escaped to
    // appear with its tags and ampersand.
    const QString name = QStringLiteral("<b>Home</b> & garden");
    CategoryBadge badge(QStringLiteral("0090FF"), name, false);
    QTextDocument shown;
    shown.setHtml(badge.toolTip());
    QCOMPARE(shown.toPlainText(), name);
}

TOVLI_TEST(TestCategorySwatch)
#include "tst_CategorySwatch.moc"
