/*
 * Clicks, drags and hovers over a TaskRowView and checks which callbacks fire, then measures the
 * layout behind it. The mouse tests size the row with heightForWidth(), show it, wait until it is
 * exposed and build their points on currentLayout(), so they follow the layout when it changes.
 * wire() ties onToggle and onEdit to the counters in Calls. The line limits are checked on
 * TaskRowLayout alone, without a widget.
 */
#include "ManualClock.h"
#include "MetaIconPopover.h"
#include "RowFixture.h"
#include "TaskRowView.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

struct Calls {
    int toggles = 0;
    int edits = 0;
};

// The callbacks keep a reference to calls, so it has to outlive every click sent to the row.
void wire(TaskRowView& row, Calls& calls)
{
    row.onToggle = [&calls] { ++calls.toggles; };
    row.onEdit = [&calls] { ++calls.edits; };
}

// A second line would add a "|", so comparing the result with a bare title also proves that the
// title stayed on one line.
QString joined(const QList<TaskRowLayout::Line>& lines)
{
    QStringList texts;
    for (const auto& line : lines)
        texts.append(line.text);
    return texts.join(u'|');
}

} // namespace

// QTest runs the private slots by name; one ending in _data fills the table for its namesake,
// which then runs once per row. Q_OBJECT in a .cpp file is why the .moc file is included at the
// end.
class TestTaskRowView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clicks_data();
    void clicks();
    void aPressThatTravelsIsNoClick();
    void lineLimits_data();
    void lineLimits();
    void heightForWidthMatchesTheLayout();
    void compactIconOpensItsPopoverWithoutAGrab();
};

void TestTaskRowView::clicks_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<int>("edits");
    // Both forms must react alike: 2 forms times 4 places make 8 rows, and the expected counts do
    // not depend on the form.
    for (const bool compact : { false, true }) {
        const QByteArray form = compact ? "compact " : "full ";
        QTest::newRow(QByteArray(form + "checkbox").constData()) << compact << "checkbox" << 1 << 0;
        QTest::newRow(QByteArray(form + "title").constData()) << compact << "title" << 0 << 1;
        QTest::newRow(QByteArray(form + "empty text space").constData())
            << compact << "textEnd" << 0 << 1;
        QTest::newRow(QByteArray(form + "leading padding").constData())
            << compact << "padding" << 0 << 0;
    }
}

void TestTaskRowView::clicks()
{
    QFETCH(bool, compact);
    QFETCH(QString, where);
    QFETCH(int, toggles);
    QFETCH(int, edits);
    // Declared before the row, so it is destroyed after it; the row shows a task that came from
    // this fixture.
    RowFixture f;
    TaskItem* task = f.task(QStringLiteral("回复客户的合作邮件"), QStringLiteral("笔记"));
    TaskRowView row;
    row.setTask(task);
    TaskRowView::Flags flags;
    flags.compact = compact;
    row.setFlags(flags);
    row.resize(360, row.heightForWidth(360));
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    Calls calls;
    wire(row, calls);

    const TaskRowLayout& layout = row.currentLayout();
    // "title" lands 10 right of the text area's left edge and 8 below the top of the first line.
    // "textEnd" stays just inside the bottom right corner of the text area, past the end of the
    // short texts. Any other name means the padding, 6 pixels from the row's left edge at half
    // height.
    QPoint p;
    if (where == u"checkbox")
        p = layout.checkbox.center().toPoint();
    else if (where == u"title")
        p = QPoint(
            int(layout.textArea.left()) + 10, int(layout.titleLines.first().topLeft.y()) + 8);
    else if (where == u"textEnd")
        p = QPoint(int(layout.textArea.right()) - 3, int(layout.textArea.bottom()) - 4);
    else
        p = QPoint(6, int(layout.height / 2));
    QTest::mouseClick(&row, Qt::LeftButton, {}, p);
    // Both counters are compared each time, so a checkbox click that also opened the editor would
    // fail.
    QCOMPARE(calls.toggles, toggles);
    QCOMPARE(calls.edits, edits);
}

void TestTaskRowView::aPressThatTravelsIsNoClick()
{
    RowFixture f;
    TaskRowView row;
    row.setTask(f.task(QStringLiteral("任务")));
    row.resize(360, row.heightForWidth(360));
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    Calls calls;
    wire(row, calls);
    const QPoint start = row.currentLayout().textArea.center().toPoint();
    QTest::mousePress(&row, Qt::LeftButton, {}, start);
    // The release comes 12 pixels to the right of the press, at the same height.
    QTest::mouseMove(&row, start + QPoint(12, 0));
    QTest::mouseRelease(&row, Qt::LeftButton, {}, start + QPoint(12, 0));
    QCOMPARE(calls.edits, 0);
    // The checkbox too: from the box onto the title is neither a toggle nor an edit.
    QTest::mousePress(&row, Qt::LeftButton, {}, row.currentLayout().checkbox.center().toPoint());
    QTest::mouseRelease(&row, Qt::LeftButton, {}, start);
    // The counters are not reset between the two gestures, so these zeros hold for both.
    QCOMPARE(calls.toggles, 0);
    QCOMPARE(calls.edits, 0);
}

void TestTaskRowView::lineLimits_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("titleLines");
    QTest::addColumn<int>("noteLines");
    QTest::newRow("full: two title lines, three note lines") << false << 2 << 3;
    QTest::newRow("compact: one title line, no note") << true << 1 << 0;
}

void TestTaskRowView::lineLimits()
{
    QFETCH(bool, compact);
    QFETCH(int, titleLines);
    QFETCH(int, noteLines);
    RowFixture f;
    // 12 characters repeated 12 times make 144, enough to overflow the title and the note at width
    // 300; the ellipsis checks below depend on that.
    const QString longText = QStringLiteral("这是一段很长很长的文字，").repeated(12);
    TaskItem* task = f.task(longText, longText);
    const TaskRowLayout layout
        = TaskRowLayout::make(*task, 300, compact, RowFixture::noon(), RowFixture::calendar());
    QCOMPARE(layout.titleLines.size(), titleLines);
    QCOMPARE(layout.noteLines.size(), noteLines);
    // U+2026 is the ellipsis that marks a cut text.
    QVERIFY(layout.titleLines.last().text.endsWith(QChar(0x2026)));
    // In the compact form noteLines is empty, and last() or at(1) must not be called on it.
    if (noteLines > 0) {
        QVERIFY(layout.noteLines.last().text.endsWith(QChar(0x2026)));
        // 4 points between lines of 14-point text.
        const double step = layout.noteLines.at(1).topLeft.y() - layout.noteLines.at(0).topLeft.y();
        // With a font height of 17, for instance, the second line has to start 21 below the first.
        QCOMPARE(step, QFontMetricsF(TaskRowLayout::textFont()).height() + 4);
    }
    // A short title is not cut.
    TaskItem* brief = f.task(QStringLiteral("晨练"));
    // This task gets no note, so noteLines has to be empty in the full form too.
    const TaskRowLayout shortLayout
        = TaskRowLayout::make(*brief, 300, compact, RowFixture::noon(), RowFixture::calendar());
    QCOMPARE(joined(shortLayout.titleLines), QStringLiteral("晨练"));
    QVERIFY(shortLayout.noteLines.isEmpty());
}

void TestTaskRowView::heightForWidthMatchesTheLayout()
{
    ManualClock clock(RowFixture::noon());
    RowFixture f;
    TaskItem* task
        = f.task(QStringLiteral("规划 Q3 副业项目"), QStringLiteral("先把大致框架画出来"));
    task->setCategory(f.list(QStringLiteral("工作"), QStringLiteral("0090FF")));
    TaskRowView row;
    row.setTask(task);
    for (const int width : { 220, 300, 480 }) {
        // The height of 10 is arbitrary. The row is never shown here, and Qt holds back resize
        // events from hidden widgets, so currentLayout() has to reflect the new width without one.
        row.resize(width, 10);
        // int() drops a fraction: a layout 61.5 high counts as 61.
        QCOMPARE(row.heightForWidth(width), int(row.currentLayout().height));
    }
    const int before = row.heightForWidth(300);
    // The note is cleared on the task itself and setTask() is not called again, so the row may not
    // go on answering from its earlier measurement.
    task->setNote(QString());
    QVERIFY(row.heightForWidth(300) < before);
}

void TestTaskRowView::compactIconOpensItsPopoverWithoutAGrab()
{
    RowFixture f;
    TaskItem* task
        = f.task(QStringLiteral("买菜做晚饭"), QStringLiteral("西红柿、鸡蛋、牛奶、面包"));
    TaskRowView row;
    row.setTask(task);
    TaskRowView::Flags flags;
    flags.compact = true;
    row.setFlags(flags);
    row.resize(360, row.heightForWidth(360));
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // The note is what gives this compact row an icon. The first one has to be the note's, because
    // its detail is compared with task->note() below.
    const QPoint icon = row.currentLayout().icons.first().rect.center().toPoint();
    QTest::mouseMove(&row, icon);
    // The popover may open after a delay, so its appearance is polled for up to 1.5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(row.iconPopover() != nullptr, 1500);
    MetaIconPopover* popover = row.iconPopover();
    // Qt lets a Qt::Popup window grab the mouse, which would take the following moves away from
    // the row; a Qt::ToolTip window does not.
    QVERIFY(popover->windowFlags().testFlag(Qt::ToolTip));
    QVERIFY(QWidget::mouseGrabber() != popover);
    QCOMPARE(popover->icon().detail, task->note());
    // Moving on over the row, off the icon, closes it at once.
    QTest::mouseMove(&row, QPoint(60, icon.y()));
    // A plain QVERIFY, not a QTRY: the popover has to be gone by the time the move has been
    // handled. The popover pointer must not be used from here on.
    QVERIFY(row.iconPopover() == nullptr);
}

TOVLI_TEST(TestTaskRowView)
#include "tst_TaskRowView.moc"
