#define QTEST_QPA_MOUSE_HANDLING

#include "AnchoredPopover.h"
#include "BoardViewFixture.h"
#include "ColumnView.h"
#include "CreateTaskCard.h"
#include "CreateTaskPanel.h"
#include "FakeUserNotificationCenter.h"
#include "GrowingTextView.h"
#include "ListPickerView.h"
#include "PanelChip.h"
#include "PanelTextField.h"
#include "ReminderScheduler.h"
#include "TaskRowLayout.h"
#include "TaskRowView.h"
#include "TestRegistry.h"
#include "TimeListPicker.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QScrollBar>

// The create/edit panel on the real board, driven by keys and clicks only: a task is created
// with a day and a reminder, lands in its column with its chip and its pending reminder, is
// opened again from its row, moved to another list and read back from the store file.
class TestBoardPanelEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createThenEditThroughTheBoard();
};

namespace {

// The board over a store file, with the real reminder scheduler in front of a notification
// centre whose user grants permission when asked.
struct StoredBoard : BoardViewFixture {
    FakeUserNotificationCenter centre;
    ReminderScheduler scheduler { centre };
    TaskCategory* work = addList(QStringLiteral("工作"), 1, QStringLiteral("3E63DD"));
    TaskCategory* home = addList(QStringLiteral("生活"), 2, QStringLiteral("46A758"));

    StoredBoard()
        : BoardViewFixture(Store::onDisk)
    {
        centre.setUserGrants(true);
        show(scheduler);
        view->activateWindow();
    }
    // The view holds the scheduler as its reminder sink.
    ~StoredBoard() { view.reset(); }

    CreateTaskPanel* panel() const { return view->panel(); }
    CreateTaskCard* card() const { return panel()->card(); }
    GrowingTextView* title() const { return card()->titleField()->editor(); }

    void finish()
    {
        settle();
        panel()->finishMorph();
        settle();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        finish();
    }
    // A click in the middle of a widget, through the window it lies in.
    void click(QWidget* widget, QPoint at = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        finish();
    }
    static bool waitForPopover(AnchoredPopover* popover)
    {
        return popover->isVisible() && QTest::qWaitForWindowExposed(popover);
    }

    TaskRowView* row(Bucket bucket, const TaskItem* task) const
    {
        return view->column(bucket)->rowFor(task->idText());
    }
    static QStringList chipTexts(const TaskRowView* row)
    {
        QStringList texts;
        for (const TaskRowLayout::ChipBox& box : row->currentLayout().chips)
            texts << box.chip.text;
        return texts;
    }

    // The one task as a fresh context reads it from the store file.
    struct Stored {
        QString title;
        std::optional<QDateTime> dueDate;
        std::optional<QDateTime> reminderAt;
        std::optional<QUuid> listId;
    };
    std::optional<Stored> readBack() const
    {
        ModelContext reopened(std::make_unique<SqliteStore>(storePath()));
        const std::vector<TaskItem*> tasks = reopened.fetchTasks();
        if (tasks.size() != 1)
            return std::nullopt;
        const TaskItem* task = tasks.front();
        return Stored { task->title(), task->dueDate(), task->reminderAt(),
            task->category() ? std::optional<QUuid>(task->category()->id()) : std::nullopt };
    }
};

} // namespace

void TestBoardPanelEndToEnd::createThenEditThroughTheBoard()
{
    StoredBoard f;
    QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
    QCOMPARE(QTimeZone::systemTimeZoneId(), f.zone.id());
    const QDateTime thursday(QDate(2026, 3, 12), QTime(0, 0), f.zone);

    // Ctrl+N from the board opens a blank card with the title focused.
    f.key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(f.panel()->model()->isOpen());
    QTRY_VERIFY(f.title()->hasFocus());
    QTest::keyClicks(f.title(), QStringLiteral("  Write the weekly report "));

    f.click(f.card()->tomorrowChip());
    QVERIFY(f.card()->tomorrowChip()->isAccent());

    // The reminder chip opens the quarter hours, centred on the suggestion (10:30 at 10:00);
    // 11:00 is two rows further down and in view.
    f.click(f.card()->reminderChip());
    AnchoredPopover* timePopover = f.card()->timePopover();
    QVERIFY(StoredBoard::waitForPopover(timePopover));
    auto* times = qobject_cast<TimeListPicker*>(timePopover->content());
    QVERIFY(times);
    const int eleven = 11 * 4;
    QCOMPARE(times->anchorIndex(), eleven - 2);
    const QRect elevenRow = times->rowRect(eleven);
    const int scrolled = times->verticalScrollBar()->value();
    QVERIFY(
        elevenRow.top() >= scrolled && elevenRow.bottom() < scrolled + times->viewport()->height());
    f.click(times->widget(), elevenRow.center());
    QVERIFY(!timePopover->isVisible());
    QVERIFY(f.card()->reminderChip()->isAccent());

    f.key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!f.panel()->model()->isOpen());

    // One task, trimmed, due tomorrow with its reminder; tomorrow is in this week's column.
    const std::vector<TaskItem*> tasks = f.context.fetchTasks();
    QCOMPARE(tasks.size(), size_t(1));
    TaskItem* task = tasks.front();
    QCOMPARE(task->title(), QStringLiteral("Write the weekly report"));
    QCOMPARE(task->dueDate(), std::optional<QDateTime>(thursday));
    QCOMPARE(task->reminderAt(), std::optional<QDateTime>(thursday.addSecs(11 * 3600)));
    QCOMPARE(task->category(), nullptr);
    QCOMPARE(f.titles(Bucket::thisWeek), QStringList { task->title() });
    QVERIFY(f.titles(Bucket::today).isEmpty());
    QVERIFY(f.titles(Bucket::later).isEmpty());
    QCOMPARE(f.sounds.played(), QList<AppSound> { AppSound::create });
    TaskRowView* row = f.row(Bucket::thisWeek, task);
    QVERIFY(row);
    QCOMPARE(StoredBoard::chipTexts(row), QStringList { QStringLiteral("明天 11:00") });

    // The reminder request, named by the task's id text, at that wall-clock minute.
    f.centre.deliverAll();
    QCOMPARE(f.centre.authorizationRequests(), 1);
    QCOMPARE(f.centre.pending().size(), size_t(1));
    const auto* request = f.centre.pendingRequest(task->idText());
    QVERIFY(request);
    QCOMPARE(request->trigger, (UserNotificationCenter::Trigger { QDate(2026, 3, 12), 11, 0 }));
    QCOMPARE(request->content.title, task->title());
    QCOMPARE(request->content.body, std::nullopt);

    // A click on the row's title opens the task for editing.
    const TaskRowLayout::Line& line = row->currentLayout().titleLines.first();
    const QRectF lineBox(
        line.topLeft, QSizeF(line.width, QFontMetricsF(TaskRowLayout::textFont()).height()));
    QVERIFY(row->currentLayout().textArea.contains(lineBox.center()));
    f.click(row, lineBox.center().toPoint());
    QCOMPARE(f.model().editingTaskId(), std::optional<QUuid>(task->id()));
    QVERIFY(f.panel()->model()->isEditing());
    QCOMPARE(f.title()->text(), task->title());
    QCOMPARE(f.card()->submitButton()->text(), QStringLiteral("保存"));

    // The list popover: the two lists, then "无" (chosen).
    f.click(f.card()->listChip());
    AnchoredPopover* listPopover = f.card()->listPopover();
    QVERIFY(StoredBoard::waitForPopover(listPopover));
    auto* lists = qobject_cast<ListPickerView*>(listPopover->content());
    QVERIFY(lists);
    QCOMPARE(lists->rows().size(), 3);
    QCOMPARE(lists->rows().at(1).name, QStringLiteral("生活"));
    QVERIFY(lists->rows().at(2).chosen);
    f.click(lists, lists->rowRect(1).center());
    QVERIFY(!listPopover->isVisible());
    QCOMPARE(f.panel()->model()->chosenListId(), std::optional<QUuid>(f.home->id()));

    f.key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!f.panel()->model()->isOpen());
    QCOMPARE(f.model().editingTaskId(), std::nullopt);
    QCOMPARE(task->category(), f.home);
    // Same day and reminder: same column, now with the list chip; the request follows.
    QCOMPARE(f.titles(Bucket::thisWeek), QStringList { task->title() });
    row = f.row(Bucket::thisWeek, task);
    QVERIFY(row);
    QCOMPARE(StoredBoard::chipTexts(row),
        (QStringList { QStringLiteral("明天 11:00"), QStringLiteral("生活") }));
    f.centre.deliverAll();
    QCOMPARE(f.centre.pending().size(), size_t(1));
    request = f.centre.pendingRequest(task->idText());
    QVERIFY(request);
    QCOMPARE(request->trigger, (UserNotificationCenter::Trigger { QDate(2026, 3, 12), 11, 0 }));
    QCOMPARE(request->content.body, std::optional<QString>(QStringLiteral("生活")));

    // Saved, the store file holds the task with its new list.
    QVERIFY(f.context.hasChanges());
    f.context.save();
    const std::optional<StoredBoard::Stored> stored = f.readBack();
    QVERIFY(stored);
    QCOMPARE(stored->title, QStringLiteral("Write the weekly report"));
    QCOMPARE(stored->dueDate, std::optional<QDateTime>(thursday));
    QCOMPARE(stored->reminderAt, std::optional<QDateTime>(thursday.addSecs(11 * 3600)));
    QCOMPARE(stored->listId, std::optional<QUuid>(f.home->id()));
}

TOVLI_TEST(TestBoardPanelEndToEnd)
#include "tst_BoardPanelEndToEnd.moc"
