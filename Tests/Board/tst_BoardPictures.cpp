#define QTEST_QPA_MOUSE_HANDLING

#include "AnchoredPopover.h"
#include "BoardViewFixture.h"
#include "CategoryCreatePopover.h"
#include "ColumnView.h"
#include "CompactCategoryStrip.h"
#include "CompletedButton.h"
#include "DemoData.h"
#include "PicturePalette.h"
#include "TestRegistry.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>

// Pictures of the whole demo board for a person to look at, light and dark: at rest, during a
// drag, over a list tab, with the create-list popover and with the done popover. Written only
// when $TOVLI_PICTURES names a folder.
class TestBoardPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
};

namespace {

// The board with its open popovers drawn where they hang from their controls. The offscreen
// screen is smaller than the board, so they are placed as on a screen without edges.
QImage picture(BoardView& view)
{
    QImage image = view.grab().toImage();
    QPainter painter(&image);
    for (AnchoredPopover* popover : view.findChildren<AnchoredPopover*>()) {
        if (!popover->isVisible() || !popover->anchor())
            continue;
        QWidget* anchor = popover->anchor();
        const QRect anchorRect(anchor->mapTo(&view, QPoint(0, 0)), anchor->size());
        const auto placement = AnchoredPopover::place(
            anchorRect, popover->size(), QRect(-4000, -4000, 9000, 9000), 6);
        painter.drawPixmap(placement.frame.topLeft(), popover->grab());
    }
    return image;
}

} // namespace

void TestBoardPictures::render_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestBoardPictures::render()
{
    QFETCH(bool, dark);
    const QString folder = qEnvironmentVariable("TOVLI_PICTURES");
    if (folder.isEmpty())
        QSKIP("set TOVLI_PICTURES to a folder to write the pictures");
    QDir().mkpath(folder);
    const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
    const QPalette before = QApplication::palette();
    QApplication::setPalette(picturePalette(dark));

    BoardViewFixture f;
    DemoData::seedIfEmpty(f.context);
    BoardView& view = f.show();
    QVERIFY(picture(view).save(folder + QStringLiteral("/board") + suffix));

    // A task of today dragged over this week, between its two rows.
    TaskItem* dragged = f.model().tasks(Bucket::today).at(1);
    const QRectF target = f.rowRect(f.model().tasks(Bucket::thisWeek).at(1));
    f.drag(
        f.rowCentre(dragged), QPoint(int(target.center().x()) + 20, int(target.top()) + 6), false);
    f.settle();
    QVERIFY(picture(view).save(folder + QStringLiteral("/drag") + suffix));
    // Over the second list tab: the tag badge.
    const QRectF tab = f.tabRect(f.model().categories().at(1)->id());
    QTest::mouseMove(&view, tab.center().toPoint());
    f.settle();
    QVERIFY(picture(view).save(folder + QStringLiteral("/drag-tab") + suffix));
    QTest::mouseMove(&view, QPoint(20, 700));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(20, 700));
    QTRY_VERIFY(!f.model().dragState().draggingId());

    // The create-list popover with a typed name, and the palette over it.
    CompactCategoryStrip* strip = view.categoryStrip();
    QTest::mouseClick(
        &view, Qt::LeftButton, {}, strip->mapTo(&view, strip->plusRect().center().toPoint()));
    f.type(strip->createContent()->nameField(), QStringLiteral("读书"));
    f.settle();
    QVERIFY(picture(view).save(folder + QStringLiteral("/create-list") + suffix));
    QTest::mouseClick(strip->createContent()->colorButton(), Qt::LeftButton);
    f.settle();
    QVERIFY(picture(view).save(folder + QStringLiteral("/palette") + suffix));
    strip->createContent()->palettePopover()->hide();
    strip->createPopover()->hide();

    // The later column's header after three more lists: "+" stays at the trailing end.
    for (const QString& name : { QStringLiteral("读书"), QStringLiteral("旅行"),
             QStringLiteral("家务") })
        f.model().createCategory(name, QStringLiteral("8E4EC6"));
    f.settle();
    const QRect header = view.column(Bucket::later)->geometry();
    QVERIFY(picture(view)
                .copy(QRect(header.left(), 0, header.width() + 20, 110))
                .save(folder + QStringLiteral("/strip-three-lists") + suffix));

    // The done popover.
    CompletedButton* done = view.completedButton();
    QTest::mouseClick(&view, Qt::LeftButton, {}, done->mapTo(&view, done->rect().center()));
    f.settle();
    QVERIFY(picture(view).save(folder + QStringLiteral("/done") + suffix));

    f.view.reset();
    QApplication::setPalette(before);
}

TOVLI_TEST(TestBoardPictures)
#include "tst_BoardPictures.moc"
