#include "AnchoredPopover.h"
#include "PanelStyle.h"
#include "TestRegistry.h"

#include <QImage>
#include <QTest>

// How a popover's window is shaped with and without a compositing manager.
class TestAnchoredPopover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void maskedToItsCardOnlyWithoutCompositor_data();
    void maskedToItsCardOnlyWithoutCompositor();
};

void TestAnchoredPopover::cleanup()
{
    AnchoredPopover::setCompositingProbe({});
}

void TestAnchoredPopover::maskedToItsCardOnlyWithoutCompositor_data()
{
    QTest::addColumn<bool>("compositing");
    QTest::newRow("compositor") << true;
    QTest::newRow("no compositor") << false;
}

void TestAnchoredPopover::maskedToItsCardOnlyWithoutCompositor()
{
    QFETCH(bool, compositing);
    QWidget host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    AnchoredPopover popover(&host);
    auto* content = new QWidget;
    content->setFixedSize(180, 90);
    popover.setContent(content);
    int asked = 0;
    AnchoredPopover::setCompositingProbe([&asked, compositing] {
        ++asked;
        return compositing;
    });
    popover.popUp(&host);
    QCOMPARE(asked, 1);
    QCOMPARE(popover.isMaskedToCard(), !compositing);

    const int m = PanelStyle::shadowMargin;
    const QRect card = popover.rect().adjusted(m, m, -m, -m);
    if (compositing) {
        // The soft shadow stays: the whole window, margin included, is shown.
        QVERIFY(popover.mask().isEmpty());
    } else {
        const QRegion mask = popover.mask();
        QVERIFY(mask.contains(card.center()));
        QVERIFY(mask.contains(QPoint(card.center().x(), card.top())));
        QVERIFY(mask.contains(QPoint(card.left(), card.center().y())));
        // Nothing of the shadow margin, nor the card's rounded-off corners.
        QVERIFY(!mask.contains(QPoint(m / 2, m / 2)));
        QVERIFY(!mask.contains(QPoint(card.center().x(), card.top() - 1)));
        QVERIFY(!mask.contains(QPoint(card.right() + 1, card.center().y())));
        QVERIFY(!mask.contains(card.topLeft()));
        QVERIFY(!mask.contains(card.bottomRight()));
        // Every pixel that shows is opaque, so no alpha is needed to draw it right.
        const QImage image = popover.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int transparent = 0;
        for (const QRect& r : mask) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x)
                    transparent += qAlpha(image.pixel(x, y)) < 255 ? 1 : 0;
            }
        }
        QCOMPARE(transparent, 0);
    }

    // The answer is asked afresh: a compositor that starts or stops is followed.
    popover.hide();
    AnchoredPopover::setCompositingProbe([compositing] { return !compositing; });
    popover.popUp(&host);
    QCOMPARE(popover.isMaskedToCard(), compositing);
    QCOMPARE(popover.mask().isEmpty(), !compositing);
}

TOVLI_TEST(TestAnchoredPopover)
#include "tst_AnchoredPopover.moc"
