/*
 * Lays the same seven tasks out in two ColumnView widgets side by side, one full and one compact,
 * and saves three PNG files for each of the light and dark rows. The checks cover only that the
 * window appears and the files are written, not how they look. The fixture owns the tasks and the
 * columns get plain pointers, so it is declared before the board and outlives it. Inputs are set
 * before the board is shown, and animations are finished before the first grab.
 */
#include "ColumnView.h"
#include "GlassWindowBackground.h"
#include "ManualClock.h"
#include "PicturePalette.h"
#include "RowFixture.h"
#include "TaskDragPreview.h"
#include "TestRegistry.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Pictures of columns for a person to look at: the today column of the demo board in full and
// compact rows, with a focused row, a done row and an overdue reminder, in light and dark, plus
// a drag card. Written only when $TOVLI_PICTURES names a folder.
class TestColumnPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
};

namespace {

class Board : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Uses the widget's own palette, so setPalette on the board decides between light and
        // dark.
        GlassWindowBackground::paint(painter, QRectF(rect()), palette());
    }
};

} // namespace

void TestColumnPictures::render_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestColumnPictures::render()
{
    QFETCH(bool, dark);
    const QString folder = qEnvironmentVariable("TOVLI_PICTURES");
    // QSKIP leaves the function here and reports the row as skipped, so a normal run writes
    // nothing.
    if (folder.isEmpty())
        QSKIP("set TOVLI_PICTURES to a folder to write the pictures");

    // Sixteen hours into the current day, so the 15:00 reminder has passed while the one at 19:30
    // is still ahead, whenever the test runs.
    ManualClock clock(QDateTime::currentDateTime().date().startOfDay().addSecs(16 * 3600));
    const QDateTime now = clock.currentDateTime();
    const Calendar iso = Calendar::iso8601();
    RowFixture f;
    TaskCategory* personal = f.list(QStringLiteral("个人"), QStringLiteral("46A758"));
    TaskCategory* work = f.list(QStringLiteral("工作"), QStringLiteral("0090FF"));
    const auto add = [&](const char* title, const char* note, TaskCategory* list) {
        TaskItem* t = f.task(QString::fromUtf8(title), QString::fromUtf8(note));
        t->setCategory(list);
        t->move(Bucket::today, now, iso);
        return t;
    };
    TaskItem* designer = add("15:00 和设计师过一遍新版方案", "", work);
    designer->setReminderAt(now.date().startOfDay().addSecs(15 * 3600)); // passed: overdue
    add("写每周回顾", "复盘本周进展，列出下周最重要的三件事", work);
    TaskItem* focused = add("回复客户的合作邮件", "", work);
    add("买菜做晚饭", "西红柿、鸡蛋、牛奶、面包", personal);
    TaskItem* gym = add("健身房练背", "", personal);
    gym->setReminderAt(now.date().startOfDay().addSecs(19 * 3600 + 1800));
    TaskItem* done = add("晨练", "", nullptr);
    done->setCompleted(true, now);
    add("发布落地页，把文案和主视觉图一起定稿，再和开发对一遍上线时间", "文案 + 主视觉图", work);

    BoardDragState drag;
    Board board;
    board.setPalette(picturePalette(dark));
    board.resize(760, 720);
    auto* layout = new QHBoxLayout(&board);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool compact : { false, true }) {
        auto* column = new ColumnView(&drag, &board);
        layout->addWidget(column);
        ColumnView::Inputs inputs;
        inputs.bucket = Bucket::today;
        inputs.tasks = f.taskPointers();
        inputs.now = now;
        inputs.categories = { personal, work };
        inputs.focusedTaskId = focused->id();
        // Indexes follow the order of the add calls: tasks[1] is the weekly review, and tasks[3],
        // used for the card below, is the shopping.
        inputs.editingTaskId = f.tasks[1]->id();
        inputs.compact = compact;
        column->setInputs(inputs);
    }
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    // Without this the grab could catch rows halfway through an animation.
    for (ColumnView* column : board.findChildren<ColumnView*>())
        column->finishAnimations();
    QDir().mkpath(folder);
    const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
    QVERIFY(
        board.grab().save(folder + QStringLiteral("/column-") + suffix + QStringLiteral(".png")));

    // Scrolled under the header, with the frosted band.
    for (ColumnView* column : board.findChildren<ColumnView*>())
        column->scrollArea()->verticalScrollBar()->setValue(60);
    // Lets the event loop run for a moment, so that changes set off by scrolling can show in the
    // grab.
    QTest::qWait(250);
    QVERIFY(
        board.grab().save(folder + QStringLiteral("/scrolled-") + suffix + QStringLiteral(".png")));

    QImage card(420, 130, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before painting.
    card.fill(picturePalette(dark).color(QPalette::Window));
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&card);
        TaskDragPreview::paintCard(
            p, QRectF(20, 20, 380, 90), *f.tasks[3], false, picturePalette(dark));
    }
    QVERIFY(card.save(folder + QStringLiteral("/card-") + suffix + QStringLiteral(".png")));
}

TOVLI_TEST(TestColumnPictures)
#include "tst_ColumnPictures.moc"
