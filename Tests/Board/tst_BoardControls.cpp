/*
 * Drives the done button, its popover, the compact toggle and the update pill with mouse input,
 * then checks widgets, model, preferences and notifications. The define makes QTest hand mouse
 * events to the window system layer instead of straight to a widget, so an open popup takes the
 * press as it would on screen; it must stand before the first include of QTest. Each test builds
 * its own board, with its tasks added before the view is shown. Refreshes are queued, so settle()
 * or a QTRY wait comes before checks that depend on them.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "AnchoredPopover.h"
#include "BoardPreferences.h"
#include "BoardViewFixture.h"
#include "ColumnView.h"
#include "CompletedButton.h"
#include "DoneListView.h"
#include "TaskCheckbox.h"
#include "TestRegistry.h"
#include "UpdatePill.h"
#include "ViewModeButton.h"

#include <QCursor>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

// The top-right controls and the done popover, driven by clicks on the board window.
class TestBoardControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doneListReopensTask();
    void doneListDeletesTask();
    void longDoneListBuildsTheRowsInSight();
    void doneButtonClosesItsPopover_data();
    void doneButtonClosesItsPopover();
    void doneButtonHoverFollowsThePointerAfterItsPopover_data();
    void doneButtonHoverFollowsThePointerAfterItsPopover();
    void emptyDoneList();
    void debugDoneOpen();
    void debugDoneOpenInTheBoardWindow();
    void compactToggleFlipsPreference();
    void updatePill();
    void controlsSitInTheTopTrailingCorner();
};

namespace {

// The base fixture is constructed before these members, so add() already has a store to write to.
// The done list sorts by descending sortIndex: doneNew (4) is row 0 and doneOld (3) is row 1.
struct ControlsBoard : BoardViewFixture {
    TaskItem* open = add(QStringLiteral("open"), 5, Bucket::today);
    TaskItem* doneNew = add(QStringLiteral("done new"), 4, Bucket::done);
    TaskItem* doneOld = add(QStringLiteral("done old"), 3, Bucket::done);

    // Clicks at the widget's place in the board window rather than on the widget itself, so
    // whatever covers or grabs that point gets the press. The view must have been shown first.
    void clickWidget(QWidget* widget)
    {
        QTest::mouseClick(
            view.get(), Qt::LeftButton, {}, widget->mapTo(view.get(), widget->rect().center()));
    }
    // A real click on the button, so it opens the popover only when that is closed; with the
    // popover open the same click closes it.
    void openDone()
    {
        clickWidget(view->completedButton());
        settle();
    }
    DoneListView* list() const { return view->doneList(); }
};

} // namespace

void TestBoardControls::doneListReopensTask()
{
    ControlsBoard f;
    f.show();
    f.openDone();
    QVERIFY(f.view->donePopover()->isVisible());
    QVERIFY(f.model().showDone());
    QVERIFY(f.view->completedButton()->isOpen());
    QCOMPARE(f.list()->countText(), QStringLiteral("2"));
    QCOMPARE(f.list()->rowCount(), 2);

    // The first row is the completed task with the highest sortIndex.
    TaskCheckbox* box = f.list()->checkbox(0);
    QCOMPARE(box->toolTip(), QStringLiteral("标记为未完成"));
    // Clicked on the checkbox itself, not through the board window: a press on the board outside
    // the popover would close it.
    QTest::mouseClick(box, Qt::LeftButton);
    f.settle();

    QVERIFY(!f.doneNew->completed());
    QCOMPARE(f.sounds.played().size(), 1);
    // Back in a column of the board.
    QVERIFY(f.model().locate(f.doneNew->id()).has_value());
    // One of the two done tasks is left, and the popover stays open while its list shrinks.
    QCOMPARE(f.list()->countText(), QStringLiteral("1"));
    QCOMPARE(f.list()->rowCount(), 1);
    QVERIFY(f.view->donePopover()->isVisible());
}

void TestBoardControls::longDoneListBuildsTheRowsInSight()
{
    ControlsBoard f;
    std::vector<TaskItem*> done;
    // Sort indexes run from -10 down to -2009, all below the fixture's 3 and 4, so these tasks
    // follow in order of creation and the last one created is the last row.
    for (int i = 0; i < 2000; ++i)
        done.push_back(f.add(QStringLiteral("done %1").arg(i), -10 - i, Bucket::done));
    f.show();
    f.openDone();
    // 2000 tasks plus the fixture's two. The count covers every row, while row() gives null for
    // one that is not built, as the far end shows here.
    QCOMPARE(f.list()->rowCount(), 2002);
    QCOMPARE(f.list()->countText(), QStringLiteral("2002"));
    QVERIFY(f.list()->row(0));
    QVERIFY(!f.list()->row(2001));

    // Scrolled to the end, the last rows are built where the scrolling put them, and their
    // checkboxes reopen their own tasks.
    QScrollBar* bar = f.list()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    f.settle();
    // Rows scrolled out of sight are dropped again, so a row pointer must not be kept across
    // scrolling.
    QVERIFY(!f.list()->row(0));
    QWidget* last = f.list()->row(2001);
    QVERIFY(last);
    QWidget* viewport = f.list()->scrollArea()->viewport();
    // The last row's bottom edge meets the viewport's: the scroll range fits the full list with no
    // gap and nothing cut off.
    QCOMPARE(last->mapTo(viewport, QPoint(0, last->height())).y(), viewport->height());
    QTest::mouseClick(f.list()->checkbox(2001), Qt::LeftButton);
    f.settle();
    // Row 2001 is done.back(): two fixture rows come first, so the task made with i = 1999 sits at
    // 2 + 1999.
    QVERIFY(!done.back()->completed());
    QCOMPARE(f.list()->rowCount(), 2001);
}

void TestBoardControls::doneListDeletesTask()
{
    ControlsBoard f;
    f.show();
    f.openDone();
    QWidget* row = f.list()->row(1);
    // The menu event is sent to the row directly, with the global position a context menu needs to
    // place itself.
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, row->rect().center(), row->mapToGlobal(row->rect().center()));
    QApplication::sendEvent(row, &menuEvent);
    QMenu* menu = f.list()->rowMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("删除"));
    menu->actions().first()->trigger();
    // Triggering the action from code does not close the menu, so it is closed by hand before the
    // board settles.
    menu->close();
    f.settle();

    // The task object can still be read after its deletion, which is why its id can be compared
    // below.
    QVERIFY(f.doneOld->isDeleted());
    // Reminders are keyed by the task's id in upper case without braces; another spelling would
    // leave the reminder in place.
    QCOMPARE(f.reminders.removed(),
        QStringList { f.doneOld->id().toString(QUuid::WithoutBraces).toUpper() });
    QCOMPARE(f.list()->countText(), QStringLiteral("1"));
}

void TestBoardControls::doneButtonClosesItsPopover_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("its own button") << QStringLiteral("button");
    QTest::newRow("a column") << QStringLiteral("column");
}

void TestBoardControls::doneButtonClosesItsPopover()
{
    QFETCH(QString, where);
    ControlsBoard f;
    f.show();
    f.openDone();
    QVERIFY(f.view->donePopover()->isVisible());

    // The press closes the popover; it must not also reach the button and open it again.
    if (where == QLatin1String("button"))
        f.clickWidget(f.view->completedButton());
    else
        QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, QPoint(500, 500));
    f.settle();
    QVERIFY(!f.view->donePopover()->isVisible());
    QVERIFY(!f.model().showDone());
    QVERIFY(!f.view->completedButton()->isOpen());

    // One click must be enough to open it again; a button or model still thinking it open would
    // turn this click into a close.
    f.openDone();
    QVERIFY(f.view->donePopover()->isVisible());
}

void TestBoardControls::doneButtonHoverFollowsThePointerAfterItsPopover_data()
{
    QTest::addColumn<bool>("pointerStays");
    QTest::newRow("the pointer went away") << false;
    QTest::newRow("the pointer is back on the button") << true;
}

void TestBoardControls::doneButtonHoverFollowsThePointerAfterItsPopover()
{
    QFETCH(bool, pointerStays);
    ControlsBoard f;
    f.show();
    CompletedButton* button = f.view->completedButton();
    const QPoint centre = button->mapTo(f.view.get(), button->rect().center());
    // Into the window first, then onto the button: the pointer enters it as a user's does.
    QTest::mouseMove(f.view.get(), centre - QPoint(40, 0));
    QTest::mouseMove(f.view.get(), centre);
    QTRY_VERIFY(button->hovered());
    f.openDone();
    AnchoredPopover* popover = f.view->donePopover();
    QVERIFY(popover->isVisible());

    // While the popover is open it holds the pointer: the button hears nothing of it moving.
    const QPoint away = popover->mapToGlobal(popover->rect().center());
    // Moves the cursor itself, without a mouse event for the button. Escape then closes the
    // popover with no click, so the hover state has to be brought up to date from where the cursor
    // is.
    QCursor::setPos(pointerStays ? button->mapToGlobal(button->rect().center()) : away);
    f.settle();
    QTest::keyClick(popover, Qt::Key_Escape);
    f.settle();
    QVERIFY(!popover->isVisible());
    QVERIFY(!button->isOpen());

    // Button and model each hold a hover state, and both must agree with the pointer: a stale true
    // would leave the button lit after the pointer had gone.
    QCOMPARE(button->hovered(), pointerStays);
    QCOMPARE(f.model().doneHovered(), pointerStays);
}

void TestBoardControls::emptyDoneList()
{
    // The plain fixture, because ControlsBoard always brings two done tasks.
    BoardViewFixture f;
    f.add(QStringLiteral("open"), 1, Bucket::today);
    f.show();
    QTest::mouseClick(
        f.view.get(), Qt::LeftButton, {}, f.view->completedButton()->geometry().center());
    f.settle();
    QCOMPARE(f.view->doneList()->countText(), QStringLiteral("0"));
    QVERIFY(f.view->doneList()->emptyTextShown());
    // isHidden() tells that the list was hidden on purpose; !isVisible() would also hold if just
    // its popover were closed.
    QVERIFY(f.view->doneList()->scrollArea()->isHidden());
}

void TestBoardControls::debugDoneOpen()
{
    ControlsBoard f;
    f.show({ QStringLiteral("--debug-done-open") });
    // Nothing is clicked here: the argument alone opens the popover, and it may come after show()
    // has returned, hence the wait.
    QTRY_VERIFY(f.view->donePopover()->isVisible());
    QCOMPARE(f.view->donePopover()->anchor(), f.view->completedButton());
    QCOMPARE(f.list()->rowCount(), 2);
}

void TestBoardControls::debugDoneOpenInTheBoardWindow()
{
    // Inside the window the shell shows, which maps only after the board's own show.
    ControlsBoard f;
    f.showInWindow({ QStringLiteral("--debug-done-open") });
    QTRY_VERIFY(f.view->donePopover()->isVisible());
    QVERIFY(f.model().showDone());
    QCOMPARE(f.view->donePopover()->anchor(), f.view->completedButton());
    QCOMPARE(f.list()->rowCount(), 2);
    // Once on screen it is an ordinary popover: the button closes it. (Shown is not yet on
    // screen: a close before that counts as the window system's, and the list comes back.)
    QTRY_VERIFY(f.view->donePopover()->reachedScreen());
    f.clickWidget(f.view->completedButton());
    f.settle();
    QVERIFY(!f.view->donePopover()->isVisible());
    QVERIFY(!f.model().showDone());

    // Closed by the window system before it reached the screen, it is still asked for, and
    // comes with the board's next expose.
    f.model().setShowDone(true);
    // The popover counts as visible at once, but no events have run since, so it has not reached
    // the screen and the close() below is an early one.
    QVERIFY(f.view->donePopover()->isVisible());
    QVERIFY(!f.view->donePopover()->reachedScreen());
    f.view->donePopover()->close();
    // An early close keeps the request, unlike the click above, which cleared showDone.
    QVERIFY(f.model().showDone());
    // The frame has to go away first, so that showing it again brings the board a new expose.
    f.frame->hide();
    f.settle();
    f.frame->show();
    QTRY_VERIFY(f.view->donePopover()->isVisible());
    QTRY_VERIFY(f.view->donePopover()->reachedScreen());
    QVERIFY(f.model().showDone());
}

void TestBoardControls::compactToggleFlipsPreference()
{
    ControlsBoard f;
    f.show();
    ViewModeButton* button = f.view->viewModeButton();
    QCOMPARE(button->shownSymbol(), QStringLiteral("list.bullet"));
    QCOMPARE(button->toolTip(), QStringLiteral("切换为精简视图"));

    f.clickWidget(button);
    f.settle();
    // Read as text, which gives "true" for a stored Boolean as well as for a stored string.
    QCOMPARE(
        f.settings->value(BoardPreferences::compactRowsKey).toString(), QStringLiteral("true"));
    QCOMPARE(button->shownSymbol(), QStringLiteral("rectangle.grid.1x2"));
    QCOMPARE(button->toolTip(), QStringLiteral("切换为默认视图"));
    for (Bucket bucket : BoardModel::columns)
        QVERIFY(f.view->column(bucket)->inputs().compact);

    f.clickWidget(button);
    f.settle();
    // Switching back writes "false" rather than removing the key; a missing key would read as an
    // empty string here.
    QCOMPARE(
        f.settings->value(BoardPreferences::compactRowsKey).toString(), QStringLiteral("false"));
    QVERIFY(!f.view->column(Bucket::today)->inputs().compact);
}

void TestBoardControls::updatePill()
{
    ControlsBoard f;
    f.show();
    UpdatePill* pill = f.view->updatePill();
    QVERIFY(pill->isHidden());
    // Taken before the pill appears, so the check below also catches a pill that pushes the button
    // aside.
    const int viewModeX = f.view->viewModeButton()->x();

    f.notifications.post(NotificationName::tovliUpdateAvailabilityChanged,
        { { QStringLiteral("available"), true } });
    f.settle();
    QVERIFY(pill->isVisible());
    QCOMPARE(pill->toolTip(), QStringLiteral("下载并安装新版本"));
    // Left of the two square buttons, 8 points apart, centred on their line.
    QCOMPARE(pill->geometry().right() + 1 + 8, viewModeX);
    QCOMPARE(pill->geometry().center().y(), f.view->viewModeButton()->geometry().center().y());

    f.clickWidget(pill);
    QCOMPARE(f.posts.count(NotificationName::tovliCheckForUpdates), 1);
    // The click only asks for the update check; the pill stays until a notification withdraws it.
    QVERIFY(pill->isVisible());

    // A payload that is not a Boolean hides it.
    f.notifications.post(NotificationName::tovliUpdateAvailabilityChanged,
        { { QStringLiteral("available"), QStringLiteral("yes") } });
    f.settle();
    // QVariant would convert the text "yes" to true, so the payload's type has to be checked and
    // not just its converted value.
    QVERIFY(pill->isHidden());
}

void TestBoardControls::controlsSitInTheTopTrailingCorner()
{
    ControlsBoard f;
    f.show();
    const QRect done = f.view->completedButton()->geometry();
    const QRect mode = f.view->viewModeButton()->geometry();
    QCOMPARE(done.size(), QSize(32, 32));
    QCOMPARE(done.top(), 6);
    // With a width of 1158 the done button spans 1120 to 1152, leaving 6 at the edge; the view
    // mode button then ends at 1112, 8 before it.
    QCOMPARE(f.view->width() - (done.right() + 1), 6);
    QCOMPARE(done.left() - (mode.right() + 1), 8);
    QCOMPARE(mode.top(), 6);
    QCOMPARE(f.view->completedButton()->toolTip(), QStringLiteral("已完成的任务"));
}

TOVLI_TEST(TestBoardControls)
#include "tst_BoardControls.moc"
