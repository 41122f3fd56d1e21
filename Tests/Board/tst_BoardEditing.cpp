#define QTEST_QPA_MOUSE_HANDLING

#include "AnchoredPopover.h"
#include "BoardColumnRow.h"
#include "BoardViewFixture.h"
#include "ColumnView.h"
#include "CreateTaskCard.h"
#include "CreateTaskPanel.h"
#include "DoneListView.h"
#include "GrowingTextView.h"
#include "PanelChip.h"
#include "PanelTextField.h"
#include "TaskRowView.h"
#include "TestRegistry.h"
#include "TimeListPicker.h"

#include <QAbstractButton>
#include <QWindow>

// The board and its create/edit card together, as a user drives them with keys and clicks:
// what a save keeps, what a delete closes, where the keyboard goes when the card closes, and
// days counted in the board's zone (Berlin) on a machine in another.
class TestBoardEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deletingTheEditedTaskClosesTheCard_data();
    void deletingTheEditedTaskClosesTheCard();
    void titleEditKeepsAScheduleItDidNotTouch();
    void closingTheCardGivesTheKeysBackToTheBoard_data();
    void closingTheCardGivesTheKeysBackToTheBoard();
    void tomorrowJustAfterMidnightIsTheBoardsTomorrow();
    void reminderInTheSpringGapMovesPastIt();
};

namespace {

struct EditingBoard : BoardViewFixture {
    CreateTaskPanel* panel() const { return view->panel(); }
    CreateTaskPanelModel* card() const { return panel()->model(); }
    CreateTaskCard* cardView() const { return panel()->card(); }
    GrowingTextView* title() const { return cardView()->titleField()->editor(); }

    BoardView& showActive()
    {
        show();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view.get()))
            qWarning("board window not active");
        settle();
        return *view;
    }
    void finish()
    {
        settle();
        panel()->finishMorph();
        settle();
    }
    // A key as the user types it: to whatever has the window's focus.
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(view->windowHandle(), Qt::Key(key), modifiers);
        finish();
    }
    void click(QWidget* widget, QPoint at = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        finish();
    }
    TaskRowView* row(Bucket bucket, const TaskItem* task) const
    {
        return view->column(bucket)->rowFor(task->idText());
    }
    std::optional<QUuid> shownFocus(Bucket bucket) const
    {
        return view->column(bucket)->inputs().focusedTaskId;
    }
    QStringList storedTitles() const
    {
        QStringList result;
        for (const TaskItem* task : context.fetchTasks())
            result << task->title();
        return result;
    }
    QDateTime berlin(int month, int day, int hour = 0, int minute = 0) const
    {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), zone);
    }
};

} // namespace

void TestBoardEditing::deletingTheEditedTaskClosesTheCard_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("the row's menu") << QStringLiteral("row");
    QTest::newRow("the done list") << QStringLiteral("done");
}

void TestBoardEditing::deletingTheEditedTaskClosesTheCard()
{
    QFETCH(QString, from);
    EditingBoard f;
    f.add(QStringLiteral("留下"), 1, Bucket::today);
    TaskItem* doomed = f.add(
        QStringLiteral("删掉"), 2, from == u"done" ? Bucket::done : Bucket::today);
    f.showActive();

    f.model().beginEditing(doomed->id());
    f.finish();
    QVERIFY(f.card()->isEditing());
    QTRY_VERIFY(f.title()->hasFocus());
    f.type(f.title(), QStringLiteral("一半"));

    if (from == u"row") {
        TaskRowView* row = f.row(Bucket::today, doomed);
        QVERIFY(row);
        row->onDelete();
    } else {
        f.view->doneList()->onDelete(doomed);
    }
    f.finish();

    // The card closed with the task; neither key brings it back.
    QVERIFY(!f.card()->isOpen());
    QVERIFY(!f.card()->isEditing());
    f.key(Qt::Key_Return);
    f.key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f.storedTitles(), QStringList { QStringLiteral("留下") });
    QCOMPARE(f.model().editingTaskId(), std::nullopt);
}

void TestBoardEditing::titleEditKeepsAScheduleItDidNotTouch()
{
    EditingBoard f;
    TaskItem* task = f.add(QStringLiteral("写周报"), 1);
    task->schedule(f.berlin(3, 12), f.start, f.calendar);
    const QDateTime reminder = f.berlin(3, 12, 15, 0);
    task->setReminderAt(reminder);
    f.showActive();
    QCOMPARE(f.titles(Bucket::thisWeek), QStringList { task->title() });

    // Dragged to later: the day goes, the reminder stays.
    f.model().handleReorder(task->id(), Bucket::later, std::nullopt);
    f.finish();
    QCOMPARE(f.titles(Bucket::later), QStringList { task->title() });
    QCOMPARE(task->dueDate(), std::nullopt);
    QCOMPARE(task->reminderAt(), std::optional(reminder));
    f.reminders.reset();

    // Opened, the card shows the reminder on its own day: tomorrow.
    f.model().beginEditing(task->id());
    f.finish();
    QVERIFY(f.cardView()->tomorrowChip()->isAccent());
    QVERIFY(!f.cardView()->todayChip()->isAccent());
    QTRY_VERIFY(f.title()->hasFocus());
    f.type(f.title(), QStringLiteral("和月报"));
    f.key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!f.card()->isOpen());

    QCOMPARE(task->title(), QStringLiteral("写周报和月报"));
    QCOMPARE(f.titles(Bucket::later), QStringList { task->title() });
    QVERIFY(f.titles(Bucket::today).isEmpty());
    QCOMPARE(task->dueDate(), std::nullopt);
    QCOMPARE(task->year(), std::nullopt);
    QCOMPARE(task->week(), std::nullopt);
    QVERIFY(!task->scheduledExplicitly());
    QCOMPARE(task->reminderAt(), std::optional(reminder));
}

void TestBoardEditing::closingTheCardGivesTheKeysBackToTheBoard_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Ctrl+Return saving") << QStringLiteral("save");
}

void TestBoardEditing::closingTheCardGivesTheKeysBackToTheBoard()
{
    QFETCH(QString, how);
    EditingBoard f;
    TaskItem* first = f.add(QStringLiteral("T1"), 10, Bucket::today);
    TaskItem* second = f.add(QStringLiteral("T2"), 9, Bucket::today);
    f.showActive();
    // A click on empty space below the rows gives the board the keyboard.
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, QPoint(580, 600));
    f.finish();
    QVERIFY(f.view->columnsRow()->hasFocus());

    f.key(Qt::Key_Down);
    QCOMPARE(f.shownFocus(Bucket::today), std::optional(first->id()));
    f.key(Qt::Key_Return);
    QVERIFY(f.card()->isEditing());
    QTRY_VERIFY(f.title()->hasFocus());

    if (how == u"escape") {
        f.key(Qt::Key_Escape);
    } else {
        f.type(f.title(), QStringLiteral("!"));
        f.key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(first->title(), QStringLiteral("T1!"));
    }
    QVERIFY(!f.card()->isOpen());
    QTRY_VERIFY(f.view->columnsRow()->hasFocus());

    // Arrows and Return work again, without a click first: the first press shows the focus
    // where it was, as after any return of the keyboard to the board.
    f.key(Qt::Key_Down);
    QCOMPARE(f.shownFocus(Bucket::today), std::optional(first->id()));
    f.key(Qt::Key_Down);
    QCOMPARE(f.shownFocus(Bucket::today), std::optional(second->id()));
    f.key(Qt::Key_Return);
    QCOMPARE(f.model().editingTaskId(), std::optional(second->id()));
}

void TestBoardEditing::tomorrowJustAfterMidnightIsTheBoardsTomorrow()
{
    EditingBoard f;
    // 00:30 in Berlin is still the day before in UTC and in every zone west of Berlin.
    f.clock.set(f.berlin(3, 11, 0, 30));
    f.showActive();
    QCOMPARE(f.card()->calendar().timeZone(), f.zone);

    f.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(f.title()->hasFocus());
    f.type(f.title(), QStringLiteral("明天的事"));
    f.click(f.cardView()->tomorrowChip());
    f.key(Qt::Key_Return, Qt::ControlModifier);

    const std::vector<TaskItem*> tasks = f.context.fetchTasks();
    QCOMPARE(tasks.size(), size_t(1));
    QCOMPARE(tasks.front()->dueDate(), std::optional(f.berlin(3, 12)));
    QCOMPARE(f.titles(Bucket::thisWeek), QStringList { QStringLiteral("明天的事") });
}

void TestBoardEditing::reminderInTheSpringGapMovesPastIt()
{
    EditingBoard f;
    // Saturday; Berlin's clocks jump from 02:00 to 03:00 in the night to Sunday.
    f.clock.set(f.berlin(3, 28, 12, 0));
    f.showActive();

    f.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(f.title()->hasFocus());
    f.type(f.title(), QStringLiteral("夜里的提醒"));
    f.click(f.cardView()->tomorrowChip());
    f.click(f.cardView()->reminderChip());
    AnchoredPopover* popover = f.cardView()->timePopover();
    QVERIFY(popover->isVisible() && QTest::qWaitForWindowExposed(popover));
    auto* times = qobject_cast<TimeListPicker*>(popover->content());
    QVERIFY(times);
    const int twoThirty = 2 * 4 + 2;
    const QRect row = times->rowRect(twoThirty);
    times->ensureVisible(row.center().x(), row.center().y(), 0, row.height());
    f.click(times->widget(), row.center());
    QVERIFY(f.cardView()->reminderChip()->isAccent());
    f.key(Qt::Key_Return, Qt::ControlModifier);

    // Not dropped: the reminder stands an hour on, as the moved clock shows it.
    const std::vector<TaskItem*> tasks = f.context.fetchTasks();
    QCOMPARE(tasks.size(), size_t(1));
    TaskItem* task = tasks.front();
    QCOMPARE(task->reminderAt(), std::optional(f.berlin(3, 29, 3, 30)));
    QCOMPARE(task->dueDate(), std::optional(f.berlin(3, 29)));
    QCOMPARE(f.reminders.synced(), QList<QUuid> { task->id() });
    QCOMPARE(f.titles(Bucket::thisWeek), QStringList { task->title() });
}

TOVLI_TEST(TestBoardEditing)
#include "tst_BoardEditing.moc"
