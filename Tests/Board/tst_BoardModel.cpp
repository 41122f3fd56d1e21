/*
 * Exercises BoardModel through its public calls, against a fixture that supplies the store, a
 * settable clock, settings, and recorders for sounds, reminders and posted notifications. A test
 * typically adds tasks and lists, calls makeBoard, acts on the model and compares f.columns(), the
 * shown titles in the order later|thisWeek|today. Store changes reach the board's columns with a
 * queued refresh, so tests call f.settle() before reading a new order. The completion delay and
 * the drop timer run in real time, independent of the settable clock, and are awaited with QTRY or
 * qWait.
 */
#include "BoardFixture.h"
#include "BoardModel.h"
#include "RichText.h"
#include "StoreError.h"
#include "TaskClassifier.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

// AppSound and Bucket are used as column types in the data tables below, and QVariant can hold
// them only once they are declared as meta-types.
Q_DECLARE_METATYPE(AppSound)
Q_DECLARE_METATYPE(Bucket)

class TestBoardModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Store and state
    void storeChangesArriveInOneQueuedRefresh();
    void failedFetchShowsAnEmptyBoard();
    void plannedDayShowsOnlyAfterNowIsRefreshed();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once per
    // row, so the two names must stay in step.
    void zoneIsReadAtEachRefreshOfNow_data();
    void zoneIsReadAtEachRefreshOfNow();
    void restoresSelectedList_data();
    void restoresSelectedList();
    void selectionWritesThrough();
    void compactRowsPersist();
    void openTaskRequest_data();
    void openTaskRequest();
    void updateAvailability_data();
    void updateAvailability();
    void debugFlags();
    void beginEditingTakesTheRowFrame();
    void columnRowClickBlursInput();

    // Task and list actions
    void completionSoundFollowsColumnSize_data();
    void completionSoundFollowsColumnSize();
    void twoTicksWithinTheDelayCompleteOnce();
    void untickTakesEffectAtOnce();
    void deleteDuringCompletionDelaySkipsIt();
    void deletingTheEditedTaskEndsEditing();
    void createEnhanced_data();
    void createEnhanced();
    void saveEdit_data();
    void saveEdit();
    void listsTakeTheNextSortIndex();
    void deleteCategory_data();
    void deleteCategory();

    // Keyboard
    void keyDispatch_data();
    void keyDispatch();
    void emptyBoardStillCyclesLists();
    void cycleListWraps();
    void completeFocusedMovesTheFocusOn();
    void focusRepairOnBoardFocus();

    // Drag and drop
    void dragStartsOnlyOnARow();
    void reorderDropClearsWhenTheOrderArrives();
    void unchangedOrderClearsAfterTheTimer();
    void tabDropAssignsTheList();
    void newPressWhileCommittingDragsTheNewRow();
    void inactiveSceneEndsTheDrag();
    void reorderAcrossColumns();
    void reorderInFilteredLaterColumn();
};

// --- Store and state --------------------------------------------------------------------

void TestBoardModel::storeChangesArriveInOneQueuedRefresh()
{
    // Called without a bucket, the fixture's add puts the task in later, the first part of
    // f.columns().
    BoardFixture f;
    TaskItem* a = f.add(QStringLiteral("a"), 1);
    BoardModel& board = f.makeBoard();
    QSignalSpy spy(&board, &BoardModel::tasksChanged);

    // One insertion and two edits of an existing task, made in one go: together they may cause
    // only a single tasksChanged.
    f.add(QStringLiteral("b"), 5);
    a->setSortIndex(9);
    a->setTitle(QStringLiteral("a2"));
    // Nothing is regrouped while the changing code is still running.
    QCOMPARE(board.allTasks().size(), size_t(1));
    QCOMPARE(spy.count(), 0);
    f.settle();
    QCOMPARE(spy.count(), 1);
    // a now has sortIndex 9 against b's 5, so it stands first, under its new title.
    QCOMPARE(f.columns(), QStringLiteral("a2,b||"));
}

void TestBoardModel::failedFetchShowsAnEmptyBoard()
{
    BoardFixture f;
    f.add(QStringLiteral("a"), 1, Bucket::today);
    BoardModel& board = f.makeBoard();
    QCOMPARE(f.columns(), QStringLiteral("||a"));
    // From here on a fetch throws StoreError. Adding b is what sets off the refresh that runs into
    // it.
    f.context.setFetchTrigger([] { throw StoreError(QStringLiteral("disk gone")); });
    f.add(QStringLiteral("b"), 2);
    f.settle();
    // The board takes the failure as an empty store: the task a it showed before is dropped as
    // well, and the exception does not get out of the refresh.
    QVERIFY(board.allTasks().empty());
    QCOMPARE(f.columns(), QStringLiteral("||"));
}

void TestBoardModel::plannedDayShowsOnlyAfterNowIsRefreshed()
{
    BoardFixture f;
    TaskItem* task = f.add(QStringLiteral("tomorrow"), 1);
    // Planned one day after f.start, so the task counts as this week until the board's own day
    // moves on.
    task->schedule(f.start.addDays(1), f.start, f.calendar);
    BoardModel& board = f.makeBoard();
    QCOMPARE(f.columns(), QStringLiteral("|tomorrow|"));
    // Moving the clock by a whole day changes nothing yet, because the board groups against the
    // now it has stored and not against the clock.
    f.clock.advanceSeconds(24 * 3600);
    QCOMPARE(f.columns(), QStringLiteral("|tomorrow|"));
    // Reads the clock and regroups within the call, which is why no settle() is needed before the
    // columns are compared.
    board.calendarDayChanged();
    QCOMPARE(f.columns(), QStringLiteral("||tomorrow"));
}

void TestBoardModel::zoneIsReadAtEachRefreshOfNow_data()
{
    // Selects which of the board's four entry points the test calls; each of them has to read the
    // time zone again.
    QTest::addColumn<QString>("event");
    QTest::newRow("day changed") << QStringLiteral("day");
    QTest::newRow("zone changed") << QStringLiteral("zone");
    QTest::newRow("became active") << QStringLiteral("active");
    QTest::newRow("came on screen") << QStringLiteral("appeared");
}

void TestBoardModel::zoneIsReadAtEachRefreshOfNow()
{
    QFETCH(QString, event);
    BoardFixture f;
    // Thursday 11 March, planned in Berlin; it is 22:30 on Wednesday there.
    f.clock.set(QDateTime(QDate(2026, 3, 11), QTime(21, 30), QTimeZone::utc()));
    TaskItem* task = f.add(QStringLiteral("Thursday"), 1);
    task->schedule(f.calendar.startOfDay(QDate(2026, 3, 12)), f.clock.currentDateTime(), f.calendar);
    BoardModel& board = f.makeBoard();
    QTimeZone zone = f.zone;
    // The source captures the local zone by reference, so assigning to that variable later changes
    // what the board will read without notifying it.
    board.setTimeZoneSource([&zone] { return zone; });
    QCOMPARE(f.columns(), QStringLiteral("|Thursday|"));
    QSignalSpy calendarChanged(&board, &BoardModel::calendarChanged);

    // The zone moves to Kathmandu (+05:45), where it is 03:15 on Thursday; the board does not
    // look until one of its events.
    zone = QTimeZone("Asia/Kathmandu");
    f.clock.advanceSeconds(60);
    QCOMPARE(f.columns(), QStringLiteral("|Thursday|"));
    // The clock is already 60 seconds ahead of the board at this point, so comparing with this
    // value later tells an event that reads the clock from one that reads only the zone.
    const QDateTime nowBefore = board.now();
    if (event == QLatin1String("day"))
        board.calendarDayChanged();
    else if (event == QLatin1String("zone"))
        board.timeZoneChanged();
    else if (event == QLatin1String("active"))
        board.applicationBecameActive();
    else
        board.appeared();
    // The planned instant is midnight on Thursday in Berlin, 23:00 UTC on Wednesday, which is
    // 04:45 on Thursday in Kathmandu. The task therefore stays on Thursday, and it is the board's
    // current day that has caught up with it.
    QCOMPARE(f.columns(), QStringLiteral("||Thursday"));
    QCOMPARE(board.timeZone(), zone);
    QCOMPARE(board.userCalendar().timeZone(), zone);
    // The spy was created after the source had been set, so the one signal counted here comes from
    // the event.
    QCOMPARE(calendarChanged.count(), 1);
    // A zone change alone is not a new `now`.
    if (event == QLatin1String("zone"))
        QCOMPARE(board.now(), nowBefore);
    else
        QCOMPARE(board.now(), f.clock.currentDateTime());
}

void TestBoardModel::restoresSelectedList_data()
{
    QTest::addColumn<QString>("stored"); // "list", "deleted" or literal text
    QTest::addColumn<bool>("selected");
    QTest::newRow("existing list") << "list" << true;
    QTest::newRow("lower-case text of an existing list") << "list-lower" << true;
    QTest::newRow("deleted list") << "deleted" << false;
    QTest::newRow("garbage") << "not a uuid" << false;
    QTest::newRow("all lists") << "" << false;
}

void TestBoardModel::restoresSelectedList()
{
    QFETCH(QString, stored);
    QFETCH(bool, selected);

    BoardFixture f;
    TaskCategory* list = f.addList(QStringLiteral("工作"), 1);
    TaskCategory* gone = f.addList(QStringLiteral("gone"), 2);
    f.context.remove(gone);
    // Words in the table become real ids here, because ids exist only once the lists do.
    // QUuid::toString gives lower case, so toUpper() yields the form the board itself writes, and
    // "list-lower" checks that reading does not depend on case.
    QString text = stored;
    if (stored == QLatin1String("list"))
        text = list->id().toString(QUuid::WithoutBraces).toUpper();
    else if (stored == QLatin1String("list-lower"))
        text = list->id().toString(QUuid::WithoutBraces);
    else if (stored == QLatin1String("deleted"))
        text = gone->id().toString(QUuid::WithoutBraces).toUpper();
    f.settings.setValue(BoardPreferences::selectedListIdKey, text);

    BoardModel& board = f.makeBoard();
    // Building the board does not restore the selection; that happens in appeared(), so the stored
    // text must be in the settings before that call.
    QCOMPARE(board.selectedCategoryId(), std::nullopt);
    board.appeared();
    QCOMPARE(board.selectedCategoryId().has_value(), selected);
    if (selected)
        QCOMPARE(*board.selectedCategoryId(), list->id());
    // A stored text that selects nothing stays until the selection next changes; a restored
    // selection is written through like any other.
    QCOMPARE(f.settings.value(BoardPreferences::selectedListIdKey).toString(),
        selected ? list->id().toString(QUuid::WithoutBraces).toUpper() : text);
}

void TestBoardModel::selectionWritesThrough()
{
    BoardFixture f;
    TaskCategory* list = f.addList(QStringLiteral("A"), 1);
    BoardModel& board = f.makeBoard();
    QSignalSpy spy(&board, &BoardModel::selectedCategoryIdChanged);
    board.setSelectedCategoryId(list->id());
    QCOMPARE(f.settings.value(BoardPreferences::selectedListIdKey).toString(),
        list->id().toString(QUuid::WithoutBraces).toUpper());
    board.setSelectedCategoryId(std::nullopt);
    // "All lists" is stored as an empty text, the same value as the last row of the restore table.
    QCOMPARE(f.settings.value(BoardPreferences::selectedListIdKey).toString(), QString());
    QCOMPARE(spy.count(), 2);

    // After a relaunch the list is selected again once the board is on screen.
    board.setSelectedCategoryId(list->id());
    // The first board is destroyed before the second is made, so the selection can reach the new
    // one only through f.settings.
    f.board.reset();
    BoardModel& again = f.makeBoard();
    again.appeared();
    QCOMPARE(again.selectedCategoryId(), std::optional<QUuid>(list->id()));
}

void TestBoardModel::compactRowsPersist()
{
    BoardFixture f;
    QCOMPARE(f.makeBoard().compactRows(), false);
    f.board->setCompactRows(true);
    // sync() writes pending values out to the file, from which the second QSettings object is then
    // opened.
    f.settings.sync();
    QSettings reread(f.settings.fileName(), QSettings::IniFormat);
    // Built directly and not through makeBoard, so that this model works on reread; the empty
    // braces pass no launch arguments.
    BoardModel again(f.context, f.reminders, {}, &reread, &f.notifications);
    QCOMPARE(again.compactRows(), true);
}

void TestBoardModel::openTaskRequest_data()
{
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::addColumn<QString>("opens"); // title of the opened task, or empty

    QTest::newRow("missing") << QVariantMap() << "";
    QTest::newRow("not text") << QVariantMap { { "taskId", 42 } } << "";
    // QVariant can turn a QUuid into text, so this row holds only if the model checks the stored
    // type and does not simply convert.
    QTest::newRow("a uuid value, not its text")
        << QVariantMap { { "taskId", QVariant::fromValue(QUuid::createUuid()) } } << "";
    QTest::newRow("malformed") << QVariantMap { { "taskId", "12345678-XXXX" } } << "";
    // This text parses as a UUID, yet it must open nothing, just like an id that no task has.
    QTest::newRow("nil uuid") << QVariantMap {
        { "taskId", "00000000-0000-0000-0000-000000000000" }
    } << "";
    QTest::newRow("unknown id") << QVariantMap {
        { "taskId", QUuid::createUuid().toString(QUuid::WithoutBraces) }
    } << "";
    QTest::newRow("open task") << QVariantMap { { "taskId", "open" } } << "open";
    QTest::newRow("completed task") << QVariantMap { { "taskId", "done" } } << "done";
    // This task has no list, so with list A selected it is filtered out of the later column. A
    // request by id must open it all the same.
    QTest::newRow("hidden by the list filter")
        << QVariantMap { { "taskId", "hidden" } } << "hidden";
}

void TestBoardModel::openTaskRequest()
{
    QFETCH(QVariantMap, userInfo);
    QFETCH(QString, opens);

    BoardFixture f;
    TaskCategory* list = f.addList(QStringLiteral("A"), 1);
    f.add(QStringLiteral("open"), 1, Bucket::today);
    f.add(QStringLiteral("done"), 2, Bucket::done);
    f.add(QStringLiteral("hidden"), 3, Bucket::later);
    BoardModel& board = f.makeBoard();
    board.setSelectedCategoryId(list->id());
    // A title in place of the id names a task of the fixture.
    const QVariant value = userInfo.value(QStringLiteral("taskId"));
    // Only text is looked up as a title. The number and the QUuid value keep their type on the way
    // to the model, and text that is no title, such as the malformed id, passes through unchanged.
    if (value.typeId() == QMetaType::QString) {
        if (TaskItem* named = f.byTitle(value.toString()))
            userInfo.insert(QStringLiteral("taskId"), named->idText());
    }

    // Ten minutes pass first, so that board.now() shows whether the request refreshed it: a
    // request that opens a task moves now to f.start plus 600 seconds, one that opens nothing
    // leaves it at f.start.
    f.clock.advanceSeconds(600);
    f.notifications.post(NotificationName::tovliOpenTask, userInfo);
    if (opens.isEmpty()) {
        QCOMPARE(board.editingTaskId(), std::nullopt);
        QCOMPARE(board.now(), f.start);
    } else {
        QVERIFY(board.editingTask());
        QCOMPARE(board.editingTask()->title(), opens);
        QCOMPARE(board.now(), f.start.addSecs(600));
        // No row frame was reported.
        QCOMPARE(board.editingSrcRect(), QRectF());
        // 44 is the height the model falls back to when it knows no frame for the task's row.
        QCOMPARE(board.editingRowHeight(), 44.0);
    }
}

void TestBoardModel::updateAvailability_data()
{
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QVariantMap { { "available", true } } << true;
    QTest::newRow("false") << QVariantMap { { "available", false } } << false;
    QTest::newRow("missing") << QVariantMap() << false;
    // QVariant would convert both "true" and 1 to a true bool, so this row and the next require a
    // check of the stored type.
    QTest::newRow("text is not a Boolean") << QVariantMap { { "available", "true" } } << false;
    QTest::newRow("number is not a Boolean") << QVariantMap { { "available", 1 } } << false;
}

void TestBoardModel::updateAvailability()
{
    QFETCH(QVariantMap, userInfo);
    BoardFixture f;
    BoardModel& board = f.makeBoard();
    QCOMPARE(board.updateAvailable(), false);
    // The flag is raised first, so a row that expects false proves that the post took it back and
    // did not merely leave the default in place.
    f.notifications.post(NotificationName::tovliUpdateAvailabilityChanged,
        { { QStringLiteral("available"), true } });
    QCOMPARE(board.updateAvailable(), true);
    f.notifications.post(NotificationName::tovliUpdateAvailabilityChanged, userInfo);
    QTEST(board.updateAvailable(), "expected");
}

void TestBoardModel::debugFlags()
{
    BoardFixture f;
    f.add(QStringLiteral("low"), 1, Bucket::today);
    f.add(QStringLiteral("high"), 7, Bucket::done);
    // makeBoard is given the launch arguments, program name first. Without a debug flag the done
    // column starts closed and no editor opens, even 700 ms after the board has appeared.
    BoardModel& plain = f.makeBoard({ QStringLiteral("tovli") });
    QCOMPARE(plain.showDone(), false);
    plain.appeared();
    QTest::qWait(700);
    QCOMPARE(plain.editingTaskId(), std::nullopt);

    BoardModel& debug = f.makeBoard({ QStringLiteral("tovli"), QStringLiteral("--debug-done-open"),
        QStringLiteral("--debug-open-editor") });
    QCOMPARE(debug.showDone(), true);
    debug.appeared();
    // The editor must still be closed after 300 ms and be open within the following second:
    // appeared() schedules the opening and does not perform it itself.
    QTest::qWait(300);
    QCOMPARE(debug.editingTaskId(), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(debug.editingTask(), 1000);
    // The highest sortIndex of any column, completed ones included.
    QCOMPARE(debug.editingTask()->title(), QStringLiteral("high"));
    // Again each time the board comes on screen.
    debug.endEditing();
    debug.appeared();
    QTRY_VERIFY_WITH_TIMEOUT(debug.editingTask(), 1000);
}

void TestBoardModel::beginEditingTakesTheRowFrame()
{
    BoardFixture f;
    TaskItem* task = f.add(QStringLiteral("a"), 1, Bucket::today);
    BoardModel& board = f.makeBoard();
    // Frames are reported between beginPass and endPass. beginEditing later finds the row's frame
    // by the task's id, so the pass must be complete before it is called.
    board.frames().beginPass();
    board.frames().reportRow({ task->id(), Bucket::today, QRectF(620, 80, 300, 52) });
    board.frames().endPass();
    QSignalSpy spy(&board, &BoardModel::editingTaskChanged);
    board.beginEditing(task->id());
    QCOMPARE(spy.count(), 1);
    // The reported frame is handed on as it is, and its height of 52 replaces the fallback used
    // for a task without a frame.
    QCOMPARE(board.editingSrcRect(), QRectF(620, 80, 300, 52));
    QCOMPARE(board.editingRowHeight(), 52.0);
    board.endEditing();
    QCOMPARE(board.editingTask(), nullptr);
}

void TestBoardModel::columnRowClickBlursInput()
{
    BoardFixture f;
    f.makeBoard().columnRowClicked();
    QCOMPARE(f.posts.count(NotificationName::tovliBlurInput), 1);
}

// --- Task and list actions --------------------------------------------------------------

void TestBoardModel::completionSoundFollowsColumnSize_data()
{
    QTest::addColumn<int>("others"); // other tasks in the ticked task's column
    QTest::addColumn<bool>("otherListOnly"); // they belong to a list the filter hides
    QTest::addColumn<AppSound>("expected");
    QTest::newRow("only task of its column") << 0 << false << AppSound::celebration;
    QTest::newRow("two tasks") << 1 << false << AppSound::complete;
    // One task of the hidden list plus the ticked one makes two in the later column, so the sound
    // is the ordinary one although the ticked task stands alone on screen.
    QTest::newRow("hidden tasks of another list count too") << 1 << true << AppSound::complete;
    QTest::newRow("many") << 5 << false << AppSound::complete;
}

void TestBoardModel::completionSoundFollowsColumnSize()
{
    QFETCH(int, others);
    QFETCH(bool, otherListOnly);
    BoardFixture f;
    TaskCategory* mine = f.addList(QStringLiteral("mine"), 1);
    TaskCategory* other = f.addList(QStringLiteral("other"), 2);
    TaskItem* task = f.add(QStringLiteral("t"), 100, Bucket::later, mine);
    // With others at 0 the loop adds nothing and t remains the only task in later.
    for (int i = 0; i < others; ++i)
        f.add(QStringLiteral("o%1").arg(i), i, Bucket::later, otherListOnly ? other : mine);
    // Tasks of other columns never count.
    f.add(QStringLiteral("week"), 50, Bucket::thisWeek, mine);
    BoardModel& board = f.makeBoard();
    // Turns on the filter that separates what is shown from what is counted: the sound must follow
    // the whole column, not its visible part.
    board.setSelectedCategoryId(mine->id());
    board.toggle(task->id());
    QFETCH(AppSound, expected);
    // The sound is expected right after toggle(), with no wait for the completion delay.
    QCOMPARE(f.sounds.played(), QList<AppSound> { expected });
}

void TestBoardModel::twoTicksWithinTheDelayCompleteOnce()
{
    BoardFixture f;
    TaskItem* task = f.add(QStringLiteral("t"), 1, Bucket::today);
    f.add(QStringLiteral("u"), 2, Bucket::today);
    BoardModel& board = f.makeBoard();
    board.toggle(task->id());
    // This moves only the fixture's clock. Hardly any real time passes, so the second toggle still
    // falls within the delay of the first.
    f.clock.advanceSeconds(1);
    board.toggle(task->id());
    QCOMPARE(f.sounds.played(), QList<AppSound> { AppSound::complete });
    // During the delay the task is merely marked as completing: the store is untouched and nothing
    // has been posted. Code that reads completed() in this phase still sees an open task.
    QVERIFY(board.completingIds().contains(task->id()));
    QVERIFY(!task->completed());
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);

    QTRY_VERIFY_WITH_TIMEOUT(task->completed(), 1000);
    // completedAt is one second after f.start, so it does not carry the time of the first tick,
    // which was made at f.start itself.
    QCOMPARE(task->completedAt(), std::optional<QDateTime>(f.start.addSecs(1)));
    QVERIFY(board.completingIds().isEmpty());
    QCOMPARE(f.reminders.synced(), QList<QUuid> { task->id() });
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    // Leaves time for a second pending completion to run out; it would show up as a second post.
    QTest::qWait(400);
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    f.settle();
    QCOMPARE(f.columns(), QStringLiteral("||u"));
}

void TestBoardModel::untickTakesEffectAtOnce()
{
    BoardFixture f;
    TaskItem* task = f.add(QStringLiteral("t"), 1, Bucket::done);
    BoardModel& board = f.makeBoard();
    board.toggle(task->id());
    // There is no waiting here: removing a tick changes the store, the reminder and the
    // notification within toggle() and never marks the task as completing.
    QVERIFY(!task->completed());
    QCOMPARE(task->completedAt(), std::nullopt);
    QCOMPARE(f.sounds.played(), QList<AppSound> { AppSound::uncomplete });
    QCOMPARE(f.reminders.synced(), QList<QUuid> { task->id() });
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    QVERIFY(board.completingIds().isEmpty());
}

void TestBoardModel::deleteDuringCompletionDelaySkipsIt()
{
    BoardFixture f;
    TaskItem* task = f.add(QStringLiteral("t"), 1, Bucket::today);
    BoardModel& board = f.makeBoard();
    QSignalSpy completing(&board, &BoardModel::completingIdsChanged);
    board.toggle(task->id());
    // The delay started by toggle() is still running when the task goes away, so its end has to
    // cope with a task that is already deleted.
    board.deleteTask(task->id());
    QCOMPARE(f.reminders.removed(), QStringList { task->idText() });
    // This one post belongs to the deletion. The same count at the end of the test shows that the
    // skipped completion posts nothing of its own.
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);

    QTRY_VERIFY_WITH_TIMEOUT(board.completingIds().isEmpty(), 1000);
    // Two changes in all: the id enters the set at the tick and leaves it again, although the
    // completion never took place. A leftover id would keep the set from becoming empty.
    QCOMPARE(completing.count(), 2);
    QVERIFY(!task->completed());
    QVERIFY(f.reminders.synced().isEmpty());
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
}

void TestBoardModel::deletingTheEditedTaskEndsEditing()
{
    BoardFixture f;
    TaskItem* mine = f.add(QStringLiteral("mine"), 1, Bucket::today);
    TaskItem* remote = f.add(QStringLiteral("remote"), 2, Bucket::today);
    BoardModel& board = f.makeBoard();

    board.beginEditing(mine->id());
    board.deleteTask(mine->id());
    QCOMPARE(board.editingTaskId(), std::nullopt);

    // Deleted elsewhere (another device, the shell): noticed with the store's next delivery.
    board.beginEditing(remote->id());
    f.context.remove(remote);
    // editingTask() gives null as soon as the edited task is deleted, ahead of the refresh; after
    // settle() the id is cleared too. Callers must therefore be ready for a null task while
    // editing.
    QCOMPARE(board.editingTask(), nullptr);
    f.settle();
    QCOMPARE(board.editingTaskId(), std::nullopt);

    // The panel may still hand in its save; nothing comes of it.
    f.posts.reset();
    // Both recorders are emptied, so that the zero counts below speak only about the late save.
    f.reminders.reset();
    board.saveEdit(remote->id(),
        { QStringLiteral("renamed"), QStringLiteral("note"), std::nullopt, f.start, std::nullopt });
    QCOMPARE(remote->title(), QStringLiteral("remote"));
    QVERIFY(f.reminders.synced().isEmpty());
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);
}

void TestBoardModel::createEnhanced_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("list"); // "", "known" or "unknown"
    QTest::addColumn<int>("dueInDays"); // -1: none
    QTest::addColumn<int>("reminderInHours"); // -1: none
    QTest::addColumn<bool>("existing"); // the store holds tasks up to sortIndex 7
    QTest::addColumn<QString>("expectedTitle"); // empty: nothing is created
    QTest::addColumn<qint64>("expectedSortIndex");
    QTest::addColumn<Bucket>("expectedBucket");

    // A day is given and other tasks exist, but a title made up of white space alone still stops
    // the creation.
    QTest::newRow("blank title creates nothing")
        << " \n\t "
        << "note"
        << "" << 0 << -1 << true << "" << qint64(0) << Bucket::later;
    // White space around the title is trimmed. The list "known" already has sortIndex 1, yet the
    // first task gets 1 as well, since lists and tasks are numbered separately.
    QTest::newRow("first task of the store")
        << "  buy milk\n"
        << ""
        << "" << -1 << -1 << false << "buy milk" << qint64(1) << Bucket::later;
    // The completed task holds 7 and the highest open one 3. The expected 8 shows that completed
    // tasks count; otherwise it would be 4.
    QTest::newRow("above the highest, completed ones included")
        << "t"
        << ""
        << "" << -1 << -1 << true << "t" << qint64(8) << Bucket::later;
    QTest::newRow("due today") << "t"
                               << ""
                               << "" << 0 << -1 << true << "t" << qint64(8) << Bucket::today;
    // The reminder lies three hours after f.start, which is noon, so its day is today and the task
    // lands there without a due day in the draft.
    QTest::newRow("reminder without a day schedules on the reminder's day")
        << "t"
        << ""
        << "" << -1 << 3 << true << "t" << qint64(8) << Bucket::today;
    QTest::newRow("a day later this week")
        << "t"
        << ""
        << "" << 2 << -1 << true << "t" << qint64(8) << Bucket::thisWeek;
    QTest::newRow("known list") << "t"
                                << ""
                                << "known" << -1 << -1 << true << "t" << qint64(8) << Bucket::later;
    // An id that belongs to no list does not stop the creation; the task simply ends up without a
    // list.
    QTest::newRow("unknown list gives no list")
        << "t"
        << ""
        << "unknown" << -1 << -1 << true << "t" << qint64(8) << Bucket::later;
    QTest::newRow("note is taken untrimmed")
        << "t"
        << "  line one\nline two "
        << "" << -1 << -1 << true << "t" << qint64(8) << Bucket::later;
}

void TestBoardModel::createEnhanced()
{
    QFETCH(QString, title);
    QFETCH(QString, note);
    QFETCH(QString, list);
    QFETCH(int, dueInDays);
    QFETCH(int, reminderInHours);
    QFETCH(bool, existing);
    QFETCH(QString, expectedTitle);

    BoardFixture f;
    TaskCategory* known = f.addList(QStringLiteral("known"), 1);
    if (existing) {
        f.add(QStringLiteral("old"), 3, Bucket::today);
        f.add(QStringLiteral("finished"), 7, Bucket::done);
    }
    BoardModel& board = f.makeBoard();
    // Kept for the blank-title row, where the store must be exactly as large as before.
    const auto before = f.context.fetchTasks().size();

    // The fields are title, note, list, day and reminder, in that order. The last three stay empty
    // unless the row fills them in below.
    EnhancedDraft draft { title, note, std::nullopt, std::nullopt, std::nullopt };
    if (list == QLatin1String("known"))
        draft.listId = known->id();
    else if (list == QLatin1String("unknown"))
        draft.listId = QUuid::createUuid();
    // A value of 0 means today and is a real day; only the negative value leaves the draft without
    // one. The hours below work the same way.
    if (dueInDays >= 0)
        draft.dueDate = f.calendar.startOfDay(f.start.addDays(dueInDays));
    if (reminderInHours >= 0)
        draft.reminderAt = f.start.addSecs(reminderInHours * 3600);
    board.createEnhanced(draft);

    // The row without an expected title ends here, because the checks further down need a created
    // task.
    if (expectedTitle.isEmpty()) {
        QCOMPARE(f.context.fetchTasks().size(), before);
        QVERIFY(f.sounds.played().isEmpty());
        QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);
        return;
    }
    TaskItem* created = f.byTitle(expectedTitle);
    QVERIFY(created);
    QTEST(created->sortIndex(), "expectedSortIndex");
    QTEST(TaskClassifier::bucket(*created, f.start, f.calendar), "expectedBucket");
    // Either a day or a reminder makes the schedule explicit; with neither, the task stays
    // unscheduled in later.
    QCOMPARE(created->scheduledExplicitly(), dueInDays >= 0 || reminderInHours >= 0);
    QCOMPARE(created->reminderAt(), draft.reminderAt);
    QCOMPARE(created->category(), list == QLatin1String("known") ? known : nullptr);
    QCOMPARE(created->note(), note);
    // The note is held both as text and as rich text, and the two must agree down to outer blanks
    // and line breaks.
    QCOMPARE(created->richNote().plainText(), note);
    QCOMPARE(f.reminders.synced(), QList<QUuid> { created->id() });
    QCOMPARE(f.sounds.played(), QList<AppSound> { AppSound::create });
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    // A new task stands first in its column.
    f.settle();
    QFETCH(Bucket, expectedBucket);
    // The new index is one above the highest in the store, which is what puts the task in front of
    // its column.
    QCOMPARE(board.grouped().tasks(expectedBucket).front(), created);
}

void TestBoardModel::saveEdit_data()
{
    QTest::addColumn<QString>("storedNote");
    QTest::addColumn<QString>("draftNote");
    QTest::addColumn<int>("draftDueInDays"); // -1: none
    QTest::addColumn<bool>("keepsFormatting");
    QTest::addColumn<bool>("rescheduled");
    QTest::addColumn<Bucket>("expectedBucket");

    // The draft carries the start of today while the store holds a time later in the same day.
    // They are the same day, so nothing is rescheduled.
    QTest::newRow("same day, same note") << "plan"
                                         << "plan" << 0 << true << false << Bucket::today;
    // A note that differs from the stored one only in its outer blanks counts as unchanged;
    // treating it as an edit would cost the user the formatting.
    QTest::newRow("stored note with blanks at both ends, handed in trimmed")
        << "  plan \n"
        << "plan" << 0 << true << false << Bucket::today;
    QTest::newRow("changed note") << "plan"
                                  << "plan B" << 0 << false << false << Bucket::today;
    // A draft without a day takes the schedule away, and the task falls back to later.
    QTest::newRow("cleared day unschedules") << "plan"
                                             << "plan" << -1 << true << true << Bucket::later;
    QTest::newRow("another day") << "plan"
                                 << "plan" << 2 << true << true << Bucket::thisWeek;
}

void TestBoardModel::saveEdit()
{
    QFETCH(QString, storedNote);
    QFETCH(QString, draftNote);
    QFETCH(int, draftDueInDays);
    QFETCH(bool, keepsFormatting);
    QFETCH(bool, rescheduled);

    BoardFixture f;
    TaskCategory* list = f.addList(QStringLiteral("A"), 1);
    TaskItem* task = f.add(QStringLiteral("old"), 1);
    // Explicitly scheduled on today at noon: the stored day is not a start of day.
    task->schedule(f.start, f.start, f.calendar);
    // Moves the stored day to 14:00, so that any rewrite shows: the draft brings a start of day,
    // and taking it over would replace this value.
    task->setDueDate(f.start.addSecs(2 * 3600));
    RichText formatted;
    // One run with a style flag set, which tells this note from the plain one that a changed text
    // produces.
    formatted.append({ storedNote, true, false, false, false, std::nullopt });
    task->setRichNote(formatted);
    const QDateTime updatedAt = f.start.addSecs(-3600);
    // Set after the other changes to the task, so that a value one hour old is in place when the
    // board saves.
    task->setUpdatedAt(updatedAt);
    BoardModel& board = f.makeBoard();
    f.clock.advanceSeconds(60);

    // A negative number stands for a cleared day and gives an empty optional; 0 and 2 give the
    // start of today and of the day after tomorrow.
    const std::optional<QDateTime> due = draftDueInDays >= 0
        ? std::optional<QDateTime>(f.calendar.startOfDay(f.start.addDays(draftDueInDays)))
        : std::nullopt;
    const QDateTime reminder = f.start.addSecs(3 * 3600);
    board.saveEdit(task->id(), { QStringLiteral("new"), draftNote, list->id(), due, reminder });

    QCOMPARE(task->title(), QStringLiteral("new"));
    QCOMPARE(task->richNote() == formatted, keepsFormatting);
    if (!keepsFormatting)
        QCOMPARE(task->richNote(), RichText::plain(draftNote));
    // Tells whether the 14:00 value survived. With the same day handed in it must; with a cleared
    // or different day it must not.
    QCOMPARE(task->dueDate() != std::optional<QDateTime>(f.start.addSecs(2 * 3600)), rescheduled);
    // A cleared day ends the explicit schedule, while a kept or a new day leaves it explicit.
    QCOMPARE(task->scheduledExplicitly(), draftDueInDays >= 0);
    // Title, list and reminder change in every row, but updatedAt moves only when the day or the
    // note does.
    QCOMPARE(task->updatedAt() != updatedAt, rescheduled || !keepsFormatting);
    QCOMPARE(task->reminderAt(), std::optional<QDateTime>(reminder));
    QCOMPARE(task->category(), list);
    QTEST(TaskClassifier::bucket(*task, f.start, f.calendar), "expectedBucket");
    // One sync and one post per save, whatever was changed, and no sound.
    QCOMPARE(f.reminders.synced(), QList<QUuid> { task->id() });
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    QVERIFY(f.sounds.played().isEmpty());
}

void TestBoardModel::listsTakeTheNextSortIndex()
{
    BoardFixture f;
    BoardModel& board = f.makeBoard();
    board.createCategory(QStringLiteral("工作"), QStringLiteral("E5484D"));
    f.settle();
    QCOMPARE(board.categories().size(), size_t(1));
    // The first list of an empty store gets 1, as the first task does.
    QCOMPARE(board.categories().front()->sortIndex(), qint64(1));
    QCOMPARE(board.categories().front()->colorHex(), QStringLiteral("E5484D"));
    // Added past the model with a gap in the numbering, so that the next list shows which rule
    // applies.
    f.addList(QStringLiteral("x"), 9);
    f.settle();
    board.createCategory(QStringLiteral("生活"), QStringLiteral("30A46C"));
    f.settle();
    QCOMPARE(board.categories().back()->name(), QStringLiteral("生活"));
    // One above the highest index, 9, and not the number of lists plus one, which would be 2.
    QCOMPARE(board.categories().back()->sortIndex(), qint64(10));
    // Creating a list does not select it, and it posts no change of tasks.
    QCOMPARE(board.selectedCategoryId(), std::nullopt);
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);
}

void TestBoardModel::deleteCategory_data()
{
    QTest::addColumn<bool>("deleteSelected");
    QTest::newRow("the selected list") << true;
    QTest::newRow("another list") << false;
}

void TestBoardModel::deleteCategory()
{
    QFETCH(bool, deleteSelected);
    BoardFixture f;
    TaskCategory* selected = f.addList(QStringLiteral("A"), 1);
    TaskCategory* other = f.addList(QStringLiteral("B"), 2);
    // The task belongs to whichever list is about to be deleted, so both rows check that it
    // outlives its list.
    TaskItem* task
        = f.add(QStringLiteral("a"), 1, Bucket::later, deleteSelected ? selected : other);
    BoardModel& board = f.makeBoard();
    board.setSelectedCategoryId(selected->id());
    board.deleteCategory(deleteSelected ? selected->id() : other->id());
    // The task stays in the store and merely loses its list, even before the queued refresh has
    // run.
    QCOMPARE(task->category(), nullptr);
    if (deleteSelected) {
        QCOMPARE(board.selectedCategoryId(), std::nullopt);
        QCOMPARE(f.settings.value(BoardPreferences::selectedListIdKey).toString(), QString());
        // With the selection cleared the later column is no longer filtered, so the task, now
        // without a list, is visible again without a settle().
        QCOMPARE(f.columns(), QStringLiteral("a||"));
    } else {
        QCOMPARE(board.selectedCategoryId(), std::optional<QUuid>(selected->id()));
    }
    f.settle();
    QCOMPARE(board.categories().size(), size_t(1));
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);
}

// --- Keyboard ---------------------------------------------------------------------------

void TestBoardModel::keyDispatch_data()
{
    QTest::addColumn<QString>("focus"); // title, or empty for none
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("expectedFocus");
    QTest::addColumn<QString>("expectedColumns");
    QTest::addColumn<QString>("expectedEditing");

    // The starting order, with today left empty so that moves into an empty column can be tried.
    // Rows that expect this string expect no task to have moved.
    const QString board = QStringLiteral("L1,L2,L3,L4|W1,W2|");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers cmd = Qt::ControlModifier;
    const Qt::KeyboardModifiers opt = Qt::AltModifier;
    const int up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right,
              ret = Qt::Key_Return;

    // With keyboard mode off, the first press turns it on and makes the focus visible. The key's
    // own action is not carried out, so Return opens nothing and, in the next row, Ctrl+Return
    // completes nothing.
    QTest::newRow("first return only shows the focus")
        << "L2" << false << ret << none << true << "L2" << board << "";
    QTest::newRow("first ctrl-return completes nothing")
        << "L2" << false << ret << cmd << true << "L2" << board << "";
    // The default focus is the top row of this week here, because today is empty; later is not the
    // first choice although it has more rows.
    QTest::newRow("first press without a focus picks the default")
        << "" << false << down << none << true << "W1" << board << "";
    QTest::newRow("escape is ignored")
        << "L2" << true << int(Qt::Key_Escape) << none << false << "L2" << board << "";
    QTest::newRow("space is ignored")
        << "L2" << true << int(Qt::Key_Space) << none << false << "L2" << board << "";
    QTest::newRow("down") << "L2" << true << down << none << true << "L3" << board << "";
    QTest::newRow("up on the top row stays")
        << "L1" << true << up << none << true << "L1" << board << "";
    QTest::newRow("down on the last row stays")
        << "L4" << true << down << none << true << "L4" << board << "";
    QTest::newRow("left on the later column stays")
        << "L3" << true << left << none << true << "L3" << board << "";
    // Row 4 has no counterpart in a column of two, so the position is limited to the last row, W2.
    QTest::newRow("right from row 4 lands on the shorter column's last row")
        << "L4" << true << right << none << true << "W2" << board << "";
    // The key still counts as handled, and the focus stays on W1 instead of getting lost in a
    // column without rows.
    QTest::newRow("right into an empty column does nothing")
        << "W1" << true << right << none << true << "W1" << board << "";
    QTest::newRow("shift-down acts as down")
        << "L1" << true << down << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << "L2" << board
        << "";
    QTest::newRow("alt-up moves the focus")
        << "L3" << true << up << opt << true << "L2" << board << "";
    QTest::newRow("return opens") << "W2" << true << ret << none << true << "W2" << board << "W2";
    QTest::newRow("alt-return opens")
        << "W2" << true << ret << opt << true << "W2" << board << "W2";
    // L3 trades places with L2, the row above it, and keeps the focus.
    QTest::newRow("ctrl-up moves the task up") << "L3" << true << up << cmd << true << "L3"
                                               << "L1,L3,L2,L4|W1,W2|"
                                               << "";
    QTest::newRow("ctrl-up on the top row changes nothing")
        << "L1" << true << up << cmd << true << "L1" << board << "";
    QTest::newRow("ctrl-down on the second-to-last row goes to the end")
        << "L3" << true << down << cmd << true << "L3"
        << "L1,L2,L4,L3|W1,W2|"
        << "";
    QTest::newRow("ctrl-down on the last row changes nothing")
        << "L4" << true << down << cmd << true << "L4" << board << "";
    QTest::newRow("ctrl-left in the later column changes nothing")
        << "L2" << true << left << cmd << true << "L2" << board << "";
    // L3 stood in the third row, but it arrives above W1 and not at the same height.
    QTest::newRow("ctrl-right carries the task to the top of the next column")
        << "L3" << true << right << cmd << true << "L3"
        << "L1,L2,L4|L3,W1,W2|"
        << "";
    QTest::newRow("ctrl-right into an empty column") << "W2" << true << right << cmd << true << "W2"
                                                     << "L1,L2,L3,L4|W1|W2"
                                                     << "";
    // Alt+Left alone would switch lists. With Ctrl held too, W1 moves into later and takes the top
    // place there.
    QTest::newRow("ctrl-alt-left: ctrl wins") << "W1" << true << left << (cmd | opt) << true << "W1"
                                              << "W1,L1,L2,L3,L4|W2|"
                                              << "";
}

void TestBoardModel::keyDispatch()
{
    QFETCH(QString, focus);
    QFETCH(bool, active);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    BoardFixture f;
    // Descending indices make the title order the shown order: L1 gets 4000, L4 gets 1000, and W1
    // and W2 below get 4000 and 3000.
    for (int i = 1; i <= 4; ++i)
        f.add(QStringLiteral("L%1").arg(i), 5000 - i * 1000);
    for (int i = 1; i <= 2; ++i)
        f.add(QStringLiteral("W%1").arg(i), 5000 - i * 1000, Bucket::thisWeek);
    BoardModel& board = f.makeBoard();
    board.setBoardFocused(true);
    if (!focus.isEmpty()) {
        // Reach the wanted focus from the default one through ordinary presses.
        const auto wanted = f.byTitle(focus)->id();
        // This press only turns keyboard mode on and settles on the default W1, so the steps below
        // start from the top row of this week.
        board.handleBoardKey(Qt::Key_Up, {});
        const auto target = board.locate(wanted);
        QVERIFY(target);
        // locate() gives column and row. The wanted tasks are in this week or in later to its
        // left, so Left is enough to reach the column, and since the focus starts in the top row
        // it arrives in the top row too.
        while (board.locate(board.focusedTaskId())->first != target->first)
            board.handleBoardKey(Qt::Key_Left, {});
        for (int i = 0; i < target->second; ++i)
            board.handleBoardKey(Qt::Key_Down, {});
        QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(wanted));
        // A pointer move ends keyboard mode but leaves the focus where it is, which is the state
        // that the rows with active at false need.
        if (!active)
            board.pointerMoved();
    }
    // Also holds for the row without a focus: it has pressed no key yet, so keyboard mode is off.
    QCOMPARE(board.keyboardActive(), active);

    QFETCH(bool, handled);
    QCOMPARE(board.handleBoardKey(key, modifiers), handled);
    f.settle();
    QFETCH(QString, expectedFocus);
    QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(f.byTitle(expectedFocus)->id()));
    QTEST(f.columns(), "expectedColumns");
    QFETCH(QString, expectedEditing);
    QCOMPARE(board.editingTask() ? board.editingTask()->title() : QString(), expectedEditing);
    // A handled key turns keyboard mode on, while an ignored one leaves it as it was.
    QCOMPARE(board.keyboardActive(), active || handled);
    // No row completes a task; the one Ctrl+Return in the table is a first press and only shows
    // the focus.
    QVERIFY(board.completingIds().isEmpty());
}

void TestBoardModel::emptyBoardStillCyclesLists()
{
    BoardFixture f;
    TaskCategory* list = f.addList(QStringLiteral("A"), 1);
    BoardModel& board = f.makeBoard();
    board.setBoardFocused(true);
    // The key is handled and keyboard mode starts even though there is no task to focus.
    QVERIFY(board.handleBoardKey(Qt::Key_Down, {}));
    QVERIFY(board.keyboardActive());
    QCOMPARE(board.focusedTaskId(), std::nullopt);
    // Ten presses, with and without Ctrl, all handled and none with an effect. With no focused
    // task there is nothing to move, open or complete.
    for (int key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return })
        for (auto mods : { Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier) })
            QVERIFY(board.handleBoardKey(key, mods));
    QCOMPARE(board.selectedCategoryId(), std::nullopt);
    QVERIFY(f.sounds.played().isEmpty());
    // Switching lists needs no focused task, so it is the one thing the keys can still do here.
    QVERIFY(board.handleBoardKey(Qt::Key_Right, Qt::AltModifier));
    QCOMPARE(board.selectedCategoryId(), std::optional<QUuid>(list->id()));
}

void TestBoardModel::cycleListWraps()
{
    BoardFixture f;
    // Added out of order on purpose: the cycle has to follow sortIndex 1, 2, 3 and not the order
    // of creation.
    TaskCategory* c = f.addList(QStringLiteral("C"), 3);
    TaskCategory* a = f.addList(QStringLiteral("A"), 1);
    TaskCategory* b = f.addList(QStringLiteral("B"), 2);
    BoardModel& board = f.makeBoard();
    // "All lists" is a stop of its own in the cycle, between the last list and the first.
    const QList<std::optional<QUuid>> forward { a->id(), b->id(), c->id(), std::nullopt };
    for (const auto& expected : forward) {
        board.cycleList(1);
        QCOMPARE(board.selectedCategoryId(), expected);
    }
    // The loop ended on all lists, so one step back leads to the last list, C.
    board.cycleList(-1);
    QCOMPARE(board.selectedCategoryId(), std::optional<QUuid>(c->id()));
    // A selection that is no longer a list counts as all lists.
    board.setSelectedCategoryId(QUuid::createUuid());
    // The unknown id is treated as the all-lists stop, so one step forward gives the first list,
    // A.
    board.cycleList(1);
    QCOMPARE(board.selectedCategoryId(), std::optional<QUuid>(a->id()));

    BoardFixture empty;
    BoardModel& bare = empty.makeBoard();
    // Without lists the cycle has a single stop, and stepping either way stays on it.
    bare.cycleList(1);
    bare.cycleList(-1);
    QCOMPARE(bare.selectedCategoryId(), std::nullopt);
}

void TestBoardModel::completeFocusedMovesTheFocusOn()
{
    BoardFixture f;
    f.add(QStringLiteral("T1"), 3, Bucket::today);
    f.add(QStringLiteral("T2"), 2, Bucket::today);
    f.add(QStringLiteral("W1"), 1, Bucket::thisWeek);
    BoardModel& board = f.makeBoard();
    board.setBoardFocused(true);
    // The first press shows the default T1, the second moves down to T2.
    board.handleBoardKey(Qt::Key_Down, {});
    board.handleBoardKey(Qt::Key_Down, {});
    QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(f.byTitle("T2")->id()));

    // Last row: the focus goes up and moves before the completion takes effect.
    QVERIFY(board.handleBoardKey(Qt::Key_Return, Qt::ControlModifier));
    QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(f.byTitle("T1")->id()));
    QVERIFY(board.completingIds().contains(f.byTitle("T2")->id()));
    // The store is changed only after the completion delay; settle() then lets the columns drop
    // T2, so that T1 is alone for the next step.
    QTRY_VERIFY_WITH_TIMEOUT(f.byTitle("T2")->completed(), 1000);
    f.settle();

    // The only task of its column: no focus is left, the next press picks the default.
    QVERIFY(board.handleBoardKey(Qt::Key_Return, Qt::ControlModifier));
    // The focus does not jump to W1 in the neighbouring column; it stays empty until the next key.
    QCOMPARE(board.focusedTaskId(), std::nullopt);
    // T1 was the last task in today, so its completion earns the celebration sound.
    QCOMPARE(f.sounds.played().back(), AppSound::celebration);
    QTRY_VERIFY_WITH_TIMEOUT(f.byTitle("T1")->completed(), 1000);
    f.settle();
    QVERIFY(board.handleBoardKey(Qt::Key_Down, {}));
    // Today is empty by now, so the default is the top task of this week.
    QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(f.byTitle("W1")->id()));
}

void TestBoardModel::focusRepairOnBoardFocus()
{
    BoardFixture f;
    TaskItem* t1 = f.add(QStringLiteral("T1"), 2, Bucket::today);
    f.add(QStringLiteral("L1"), 1, Bucket::later);
    BoardModel& board = f.makeBoard();
    board.setBoardFocused(true);
    // Giving the board the focus picks a default task, T1 in today ahead of L1 in later, but
    // shownFocusId stays empty until a key turns keyboard mode on.
    QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(t1->id()));
    QCOMPARE(board.shownFocusId(), std::nullopt);
    // As the first press, Left only shows the focus on T1 and does not yet move it to L1.
    board.handleBoardKey(Qt::Key_Left, {});
    QCOMPARE(board.shownFocusId(), std::optional<QUuid>(t1->id()));

    // Losing the board's focus ends keyboard mode, but the focused id is kept for the way back.
    board.setBoardFocused(false);
    QVERIFY(!board.keyboardActive());
    QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(t1->id()));
    board.deleteTask(t1->id());
    f.settle();
    // The remembered id now belongs to a deleted task, so taking the focus again has to replace it
    // with a default, L1 being the only task left.
    board.setBoardFocused(true);
    QCOMPARE(board.focusedTaskId(), std::optional<QUuid>(f.byTitle("L1")->id()));
}

// --- Drag and drop ----------------------------------------------------------------------

namespace {

// Rows of 40 points: the later column at x 0…300, this week at 310…610, today at 620…920.
void reportFrames(BoardModel& board)
{
    // The frames are a snapshot of the rows shown at this moment. They do not follow later
    // changes, so a test that needs the new order has to call this again after settle().
    board.frames().beginPass();
    board.frames().reportCategoryStrip(QRectF(0, 0, 300, 30));
    // The tab without an id is the one for all lists, at x 0 to 50. List tabs follow every 60
    // points, the first at 60 to 110, the second at 120 to 170.
    board.frames().reportTab({ std::nullopt, QRectF(0, 0, 50, 30) });
    for (size_t i = 0; i < board.categories().size(); ++i)
        board.frames().reportTab(
            { board.categories()[i]->id(), QRectF(60 + 60 * double(i), 0, 50, 30) });
    // Neighbouring columns are 10 points apart, so x 305 lies in none of them. Row r covers y from
    // 40 + 40r to 80 + 40r: the first row 40 to 80, the third 120 to 160.
    const double left[] = { 0, 310, 620 };
    for (size_t c = 0; c < BoardModel::columns.size(); ++c) {
        const Bucket bucket = BoardModel::columns[c];
        board.frames().reportColumn({ bucket, QRectF(left[c], 40, 300, 600) });
        const auto rows = board.tasks(bucket);
        for (size_t r = 0; r < rows.size(); ++r)
            board.frames().reportRow(
                { rows[r]->id(), bucket, QRectF(left[c], 40 + 40 * double(r), 300, 40) });
    }
    board.frames().endPass();
}

void drag(BoardModel& board, QPointF from, QPointF to)
{
    // from is the start of the whole gesture and must stay the same over its calls; the
    // translation is derived from it and not from the previous position.
    board.dragChanged(from, to, QSizeF(to.x() - from.x(), to.y() - from.y()));
}

} // namespace

void TestBoardModel::dragStartsOnlyOnARow()
{
    BoardFixture f;
    f.add(QStringLiteral("L1"), 1);
    BoardModel& board = f.makeBoard();
    reportFrames(board);
    // Three places without a row: below the only row of later, in the gap between two columns, and
    // on the tab for all lists.
    for (const QPointF start : { QPointF(150, 300), QPointF(305, 50), QPointF(20, 10) }) {
        drag(board, start, start + QPointF(100, 100));
        // The pointer goes on to the today column, where a drop would be possible, but a gesture
        // that did not begin on a row must not pick one up on the way.
        drag(board, start, QPointF(700, 60));
        QCOMPARE(board.dragState().draggingId(), std::nullopt);
        QCOMPARE(board.dragState().target(), std::nullopt);
        board.dragEnded();
    }
    QCOMPARE(f.columns(), QStringLiteral("L1||"));
    QVERIFY(f.sounds.played().isEmpty());
}

void TestBoardModel::reorderDropClearsWhenTheOrderArrives()
{
    BoardFixture f;
    f.add(QStringLiteral("L1"), 3000);
    f.add(QStringLiteral("L2"), 2000);
    f.add(QStringLiteral("L3"), 1000);
    BoardModel& board = f.makeBoard();
    reportFrames(board);
    QSignalSpy targets(&board.dragState(), &BoardDragState::targetChanged);
    // y 130 lies in the third row, 120 to 160, so L3 is picked up. y 50 is above the middle of the
    // first row, 60, which puts the target before L1.
    drag(board, QPointF(100, 130), QPointF(100, 50));
    QCOMPARE(board.dragState().draggingId(), std::optional<QUuid>(f.byTitle("L3")->id()));
    // The top left corner of the grabbed row, not the point where it was pressed.
    QCOMPARE(board.dragState().grabbedOrigin(), QPointF(0, 120));
    // Wandering within the upper half of the first row keeps the target.
    drag(board, QPointF(100, 130), QPointF(120, 45));
    drag(board, QPointF(100, 130), QPointF(90, 55));
    // The positions 50, 45 and 55 all lie above 60, so the target is announced once and not with
    // every move.
    QCOMPARE(targets.count(), 1);
    board.dragEnded();
    QVERIFY(board.dragState().committing());
    QVERIFY(board.pendingDropClear());
    QCOMPARE(f.sounds.played(), QList<AppSound> { AppSound::move });
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    // Not cleared inside the drop: the columns still show the gap until the order arrives.
    QCOMPARE(board.dragState().draggingId(), std::optional<QUuid>(f.byTitle("L3")->id()));
    // The refresh delivers the new order, and that clears the drop at once, without waiting for
    // the timer.
    f.settle();
    QVERIFY(!board.pendingDropClear());
    QVERIFY(!board.dragState().committing());
    QCOMPARE(board.dragState().draggingId(), std::nullopt);
    // The origin survives the clearing, so it can still be read after the dragged id is gone.
    QCOMPARE(board.dragState().grabbedOrigin(), QPointF(0, 120));
    QCOMPARE(f.columns(), QStringLiteral("L3,L1,L2||"));
}

void TestBoardModel::unchangedOrderClearsAfterTheTimer()
{
    BoardFixture f;
    f.add(QStringLiteral("L1"), 3000);
    f.add(QStringLiteral("L2"), 2000);
    BoardModel& board = f.makeBoard();
    reportFrames(board);
    // Dropped just below itself: the same place.
    drag(board, QPointF(100, 50), QPointF(100, 70));
    // y 70 is in the lower half of L1's own row, so the drop would put L1 before L2, where it
    // already stands.
    board.dragEnded();
    f.settle();
    QCOMPARE(f.columns(), QStringLiteral("L1,L2||"));
    // The order did not change, so no new one arrives to clear the drop; without the timer the
    // state would remain committing.
    QVERIFY(board.dragState().committing());
    QTRY_VERIFY_WITH_TIMEOUT(!board.dragState().committing(), 1000);
    QVERIFY(!board.pendingDropClear());
    QCOMPARE(board.dragState().draggingId(), std::nullopt);
}

void TestBoardModel::tabDropAssignsTheList()
{
    BoardFixture f;
    TaskCategory* list = f.addList(QStringLiteral("A"), 1);
    TaskItem* task = f.add(QStringLiteral("W1"), 1, Bucket::thisWeek, nullptr);
    BoardModel& board = f.makeBoard();
    reportFrames(board);
    f.clock.advanceSeconds(60);
    // From W1's row in this week, x 310 to 610, onto the tab of list A, x 60 to 110.
    drag(board, QPointF(400, 50), QPointF(80, 10));
    QCOMPARE(board.dragState().target(),
        std::optional<BoardDragState::DropTarget>(BoardDragState::AssignCategory { list->id() }));
    board.dragEnded();
    QCOMPARE(task->category(), list);
    // The change is stamped with the board's now, not with the time the task was added; the clock
    // was moved by a minute beforehand to keep the two apart.
    QCOMPARE(task->updatedAt(), board.now());
    // A drop on a tab changes no order, so there is nothing to wait for and the drag state is
    // cleared inside dragEnded().
    QCOMPARE(board.dragState().draggingId(), std::nullopt);
    QVERIFY(!board.dragState().committing());

    // The tab for all lists works as "no list": dropping a task there takes its list away.
    drag(board, QPointF(400, 50), QPointF(20, 10));
    board.dragEnded();
    QCOMPARE(task->category(), nullptr);
    f.settle();
    QCOMPARE(f.columns(), QStringLiteral("|W1|"));
    // Unlike a reorder, assigning a list makes no sound and posts no change of tasks.
    QVERIFY(f.sounds.played().isEmpty());
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);
}

void TestBoardModel::newPressWhileCommittingDragsTheNewRow()
{
    BoardFixture f;
    f.add(QStringLiteral("L1"), 3000);
    f.add(QStringLiteral("L2"), 2000);
    f.add(QStringLiteral("L3"), 1000);
    BoardModel& board = f.makeBoard();
    reportFrames(board);
    TaskItem* l3 = f.byTitle("L3");
    // L3 to the top; the drop is committing, the store has not delivered yet.
    drag(board, QPointF(100, 130), QPointF(100, 45));
    board.dragEnded();
    // Remembered to prove that neither the second gesture nor the extra dragEnded() moves L3
    // again.
    const qint64 l3Index = l3->sortIndex();
    QVERIFY(board.dragState().committing());

    // A new gesture on L1's row (frames still from before the drop) to the end of the column.
    drag(board, QPointF(100, 50), QPointF(100, 300));
    // L3 is already first in the store, but y 50 still hits L1 in the reported frames, and the row
    // that was under the pointer is the one to drag.
    QCOMPARE(board.dragState().draggingId(), std::optional<QUuid>(f.byTitle("L1")->id()));
    // The new gesture takes over the drag state, so it must not inherit the committing mark of the
    // drop before it.
    QVERIFY(!board.dragState().committing());
    board.dragEnded();
    // A stray second end of the committed gesture moves nothing again.
    board.dragEnded();
    QCOMPARE(l3->sortIndex(), l3Index);
    // Two drops, two sounds: the third dragEnded() finds no drag to finish.
    QCOMPARE(f.sounds.played(), QList<AppSound>({ AppSound::move, AppSound::move }));
    f.settle();
    // L3 went to the top and L1 to the end, which leaves L2 in the middle; both drops arrive with
    // the same refresh.
    QCOMPARE(f.columns(), QStringLiteral("L3,L2,L1||"));
}

void TestBoardModel::inactiveSceneEndsTheDrag()
{
    BoardFixture f;
    f.add(QStringLiteral("L1"), 1);
    BoardModel& board = f.makeBoard();
    reportFrames(board);
    drag(board, QPointF(100, 50), QPointF(400, 50));
    QVERIFY(board.dragState().draggingId());
    // Becoming active is no reason to end a drag; only the change to inactive below is.
    board.sceneActiveChanged(true);
    QVERIFY(board.dragState().draggingId());
    board.sceneActiveChanged(false);
    QCOMPARE(board.dragState().draggingId(), std::nullopt);
    QCOMPARE(board.dragState().target(), std::nullopt);
    // The release that follows a cancelled drag finds nothing to drop, so L1 stays in later
    // although the pointer was over this week.
    board.dragEnded();
    QCOMPARE(f.columns(), QStringLiteral("L1||"));

    drag(board, QPointF(100, 50), QPointF(400, 50));
    // Going off screen ends a drag just as an inactive scene does.
    board.disappeared();
    QCOMPARE(board.dragState().draggingId(), std::nullopt);
}

void TestBoardModel::reorderAcrossColumns()
{
    BoardFixture f;
    f.add(QStringLiteral("L1"), 1);
    f.add(QStringLiteral("T1"), 2000, Bucket::today);
    f.add(QStringLiteral("T2"), 1000, Bucket::today);
    BoardModel& board = f.makeBoard();
    reportFrames(board);
    // Into today between T1 and T2.
    drag(board, QPointF(100, 50), QPointF(700, 85));
    // y 85 lies in the upper half of T2's row, 80 to 120, so the task goes before T2 and the drop
    // also changes its bucket from later to today.
    board.dragEnded();
    TaskItem* moved = f.byTitle("L1");
    QCOMPARE(TaskClassifier::bucket(*moved, f.start, f.calendar), Bucket::today);
    // A drag into a day column changes the bucket without counting as a day chosen by the user.
    QVERIFY(!moved->scheduledExplicitly());
    f.settle();
    QCOMPARE(f.columns(), QStringLiteral("||T1,L1,T2"));

    // A before-row that vanished before the commit: the end of the column.
    board.handleReorder(f.byTitle("T1")->id(), Bucket::today, QUuid::createUuid());
    f.settle();
    // T1 moves behind T2, since an id that is not found is treated like no before-row at all.
    QCOMPARE(f.columns(), QStringLiteral("||L1,T2,T1"));
    // An unknown task moves nothing.
    board.handleReorder(QUuid::createUuid(), Bucket::later, std::nullopt);
    // One sound for the drag and one for the first handleReorder call; the unknown task adds none.
    QCOMPARE(f.sounds.played().size(), 2);
}

void TestBoardModel::reorderInFilteredLaterColumn()
{
    BoardFixture f;
    TaskCategory* a = f.addList(QStringLiteral("A"), 1);
    TaskCategory* b = f.addList(QStringLiteral("B"), 2);
    // The four indices interleave the two lists, so that under filter A there is a hidden task
    // between the visible ones and another one after them.
    f.add(QStringLiteral("A1"), 4000, Bucket::later, a);
    f.add(QStringLiteral("B1"), 3000, Bucket::later, b);
    f.add(QStringLiteral("A2"), 2000, Bucket::later, a);
    f.add(QStringLiteral("B2"), 1000, Bucket::later, b);
    f.add(QStringLiteral("W"), 1, Bucket::thisWeek, a);
    BoardModel& board = f.makeBoard();
    board.setSelectedCategoryId(a->id());
    reportFrames(board);
    // The filter hides B1 and B2 in later only; W is shown in this week in any case.
    QCOMPARE(f.columns(), QStringLiteral("A1,A2|W|"));
    // Before A2 (the visible second row).
    drag(board, QPointF(400, 50), QPointF(100, 75));
    // y 75 is in the lower half of A1's row, 40 to 80, so the target is before the next visible
    // row, A2.
    board.dragEnded();
    f.settle();
    board.setSelectedCategoryId(std::nullopt);
    // In the full order W stands directly before A2 and therefore after the hidden B1, not
    // directly behind A1, as the filtered view suggests.
    QCOMPARE(f.columns(), QStringLiteral("A1,B1,W,A2,B2||"));

    // At the end: after every task of the column, other lists' included.
    board.setSelectedCategoryId(a->id());
    // W has moved into later, so the rows under the pointer are different and the frames must be
    // reported anew.
    reportFrames(board);
    // Three rows end at y 160, so 500 is in the empty part of the column and means its end.
    drag(board, QPointF(100, 50), QPointF(100, 500));
    board.dragEnded();
    f.settle();
    board.setSelectedCategoryId(std::nullopt);
    // A1 goes behind B2, which was hidden during the drag; stopping behind A2, the last visible
    // row, would have given B1,W,A2,A1,B2.
    QCOMPARE(f.columns(), QStringLiteral("B1,W,A2,B2,A1||"));
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included at the
// end for the meta-object to be compiled.
TOVLI_TEST(TestBoardModel)
#include "tst_BoardModel.moc"
