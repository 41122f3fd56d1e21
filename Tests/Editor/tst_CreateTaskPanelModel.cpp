/*
 * Tests the panel's model and the date rules without widgets, comparing the model's state, the
 * sequence of callbacks and the draft handed over. ModelFixture gives a test its own model and
 * clock, writes the callbacks to calls in the order they arrive, and keeps the latest draft. Its
 * end callback clears the editing task, as the board is expected to do, so a finished edit leaves
 * the model ready for the next card. Blur is simulated by posting tovliBlurInput to the default
 * notification center, with the result checked straight after. The rules for default times and
 * tomorrow are also called directly with a given moment.
 */
#include "CreateTaskPanelModel.h"
#include "ScheduleRules.h"
#include "ManualClock.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "PanelHost.h"
#include "TestRegistry.h"

#include <QTest>

// Test data columns need a metatype, and several tables here hold an optional day or time.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// A model with recorded callbacks; the clock stands on 2026-03-10 14:10 in Shanghai.
struct ModelFixture {
    // The clock is declared before the model, so it is set before the model is built. It isn't
    // passed in, yet setting it changes the model's today() and defaultTime(), so a model test
    // needs a clock alive beside it.
    ModelFixture()
        : clock(PanelHost::at(2026, 3, 10, 14, 10))
        , model(PanelHost::calendar())
    {
        work = std::make_unique<TaskCategory>(QStringLiteral("工作"), QStringLiteral("3E63DD"), 0);
        model.setCategories({ work.get() });
        model.onCreate = [this](const EnhancedDraft& d) {
            calls << QStringLiteral("create");
            draft = d;
        };
        // Records the title the task has at that moment and leaves the draft unapplied. An edit
        // from "写周报" to "写月报" is therefore logged as "save 写周报", and the task keeps its old values
        // for later comparisons.
        model.onSave = [this](TaskItem* task, const EnhancedDraft& d) {
            calls << QStringLiteral("save ") + task->title();
            draft = d;
        };
        model.onDelete
            = [this](TaskItem* task) { calls << QStringLiteral("delete ") + task->title(); };
        // Calls back into the model while it is ending the edit, so the model has to cope with
        // setEditingTask(nullptr) arriving from inside its own callback.
        model.onEndEditing = [this] {
            calls << QStringLiteral("end");
            model.setEditingTask(nullptr);
        };
    }

    // Due tomorrow at the start of the day, reminder tomorrow 15:00, in the work list.
    std::unique_ptr<TaskItem> makeTask()
    {
        auto task = std::make_unique<TaskItem>(QStringLiteral("写周报"), 0);
        task->setNote(QStringLiteral("数据"));
        task->setDueDate(PanelHost::at(2026, 3, 11, 0, 0));
        task->setReminderAt(PanelHost::at(2026, 3, 11, 15, 0));
        task->setCategory(work.get());
        return task;
    }

    ManualClock clock;
    CreateTaskPanelModel model;
    std::unique_ptr<TaskCategory> work;
    QStringList calls;
    // Empty until a create or a save hands something over, so a check on it proves that a callback
    // ran. It isn't reset between submits.
    std::optional<EnhancedDraft> draft;
};

} // namespace

// A _data slot fills the table for the test of the same name, which then runs once per row with a
// fresh fixture. Slots not declared here are not run.
class TestCreateTaskPanelModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void draftFromTheFields_data();
    void draftFromTheFields();
    void draftIsTrimmed();
    void blankTitleSubmitsNothing();
    void editDirty_data();
    void editDirty();
    void blurInCreateMode_data();
    void blurInCreateMode();
    void blurInEditMode();
    void trashButton_data();
    void trashButton();
    void editSavesThroughOnSave();
    void editingTaskGoneSavesNothing();
    void editedTaskDisappearingClosesTheCard();
    void untouchedScheduleIsKeptAsItStands_data();
    void untouchedScheduleIsKeptAsItStands();
    void midnightSlotBringsTheNextDay_data();
    void midnightSlotBringsTheNextDay();
    void pickedTimeKeepsAPastDay_data();
    void pickedTimeKeepsAPastDay();
    void newCalendarKeepsTheChosenDay();
    void handingOverATaskReplacesTypedText();
    void openingStartsBlankWithTheBoardsList();
    void newTaskShortcutOnlyFocusesAnOpenCard();
    void defaultTime_data();
    void defaultTime();
    void tomorrowAcrossMidnight();
    void dayChipsToggle();
    void pickingATimeSetsTodayWhenNoDay();
    void clearingKeepsTheOtherValue();
    void onePopoverAtATime();
    void focusComesBackWhenTheLastPopoverCloses();
    void listNamesAndRows();
};

void TestCreateTaskPanelModel::draftFromTheFields_data()
{
    QTest::addColumn<std::optional<QDateTime>>("day");
    QTest::addColumn<std::optional<QDateTime>>("time");
    QTest::addColumn<std::optional<QDateTime>>("due");
    QTest::addColumn<std::optional<QDateTime>>("reminder");

    using Opt = std::optional<QDateTime>;
    const QDateTime today = PanelHost::at(2026, 3, 10, 0, 0);
    const QDateTime tomorrow = PanelHost::at(2026, 3, 11, 0, 0);
    // A slot from the list lies on the default time's day: today, at 14:10. Its clock time is
    // composed onto the chosen day (a slot on a later day brings its day along; see
    // midnightSlotBringsTheNextDay).
    const QDateTime nineThirty = PanelHost::at(2026, 3, 10, 9, 30, 0);
    // With no day chosen, the draft still gets today, 10 March, as its due day along with the
    // 09:30 reminder.
    QTest::newRow("time only: today")
        << Opt() << Opt(nineThirty) << Opt(today) << Opt(PanelHost::at(2026, 3, 10, 9, 30));
    // The time lies on 10 March but the chosen day is the 11th, so the reminder becomes 11 March
    // 09:30. The clock time is used and its date is not.
    QTest::newRow("day and time") << Opt(tomorrow) << Opt(nineThirty) << Opt(tomorrow)
                                  << Opt(PanelHost::at(2026, 3, 11, 9, 30));
    QTest::newRow("day only") << Opt(tomorrow) << Opt() << Opt(tomorrow) << Opt();
    QTest::newRow("neither") << Opt() << Opt() << Opt() << Opt();
    // 09:30:42 must come out as 09:30:00, so that a reminder falls on the full minute.
    QTest::newRow("seconds of the time are dropped")
        << Opt(tomorrow) << Opt(PanelHost::at(2026, 3, 10, 9, 30, 42)) << Opt(tomorrow)
        << Opt(PanelHost::at(2026, 3, 11, 9, 30));
}

void TestCreateTaskPanelModel::draftFromTheFields()
{
    QFETCH(std::optional<QDateTime>, day);
    QFETCH(std::optional<QDateTime>, time);
    QFETCH(std::optional<QDateTime>, due);
    QFETCH(std::optional<QDateTime>, reminder);

    ModelFixture f;
    f.model.openPanel();
    f.model.setTitle(QStringLiteral("买牛奶"));
    if (day)
        f.model.pickDay(*day);
    if (time) {
        f.model.pickTime(*time);
        // pickTime() fills in today when no day is chosen. Clearing it again is how the test gets
        // a time without a day, which leaves it to submit() to find the day.
        if (!day)
            f.model.clearDay();
    }
    f.model.submit();

    QCOMPARE(f.calls, QStringList { QStringLiteral("create") });
    QVERIFY(f.draft);
    QCOMPARE(f.draft->dueDate, due);
    QCOMPARE(f.draft->reminderAt, reminder);
    if (reminder)
        QCOMPARE(reminder->time().second(), 0);
    QVERIFY(!f.model.isOpen());
}

void TestCreateTaskPanelModel::draftIsTrimmed()
{
    ModelFixture f;
    // Set before opening, because opening a blank card is when the chosen list is taken from the
    // default.
    f.model.setDefaultListId(f.work->id());
    f.model.openPanel();
    f.model.setTitle(QStringLiteral("  买 牛奶 \n"));
    f.model.setNote(QStringLiteral("   "));
    f.model.submit();
    QVERIFY(f.draft);
    // Outer spaces and the line break go, but the space inside the title stays. A note of nothing
    // but spaces becomes empty.
    QCOMPARE(f.draft->title, QStringLiteral("买 牛奶"));
    QCOMPARE(f.draft->note, QString());
    QCOMPARE(f.draft->listId, std::optional(f.work->id()));
}

void TestCreateTaskPanelModel::blankTitleSubmitsNothing()
{
    ModelFixture f;
    f.model.openPanel();
    // Whitespace is judged in two ways: it is no title for canCreate() and submit(), but it does
    // count as typed text when a blur decides whether to close the card.
    f.model.setTitle(QStringLiteral(" \n\t "));
    QVERIFY(!f.model.canCreate());
    f.model.submit();
    QVERIFY(f.calls.isEmpty());
    QVERIFY(f.model.isOpen());
    // Not empty, so a click on the board keeps it.
    NotificationCenter::defaultCenter().post(NotificationName::tovliBlurInput);
    QVERIFY(f.model.isOpen());
}

void TestCreateTaskPanelModel::editDirty_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("nothing") << "" << false;
    // The title is compared as typed, without trimming, although a saved draft would lose the
    // extra space.
    QTest::newRow("trailing space in the title") << "title" << true;
    QTest::newRow("note") << "note" << true;
    QTest::newRow("list cleared") << "list" << true;
    QTest::newRow("day changed") << "day" << true;
    QTest::newRow("day cleared") << "clearDay" << true;
    QTest::newRow("time cleared") << "clearTime" << true;
    // The time keeps its date: 10 March 15:00 differs from the task's 11 March 15:00 and counts as
    // a change, even though both give the same reminder once put on the chosen day.
    QTest::newRow("same clock time on another date") << "timeOtherDate" << true;
    // Picking 11 March again leaves the same value as before, so the pick alone doesn't make the
    // edit dirty.
    QTest::newRow("same day picked again") << "sameDay" << false;
}

void TestCreateTaskPanelModel::editDirty()
{
    QFETCH(QString, change);
    QFETCH(bool, dirty);
    ModelFixture f;
    auto task = f.makeTask();
    f.model.setEditingTask(task.get());
    QVERIFY(f.model.isOpen());
    // Checked before any change, so a dirty result further down comes from the change and not from
    // loading the task.
    QVERIFY(!f.model.editDirty());

    if (change == u"title")
        f.model.setTitle(task->title() + u' ');
    else if (change == u"note")
        f.model.setNote(QStringLiteral("别的"));
    else if (change == u"list")
        f.model.pickList(std::nullopt);
    else if (change == u"day")
        f.model.pickDay(PanelHost::at(2026, 3, 12, 0, 0));
    else if (change == u"clearDay")
        f.model.clearDay();
    else if (change == u"clearTime")
        f.model.clearTime();
    else if (change == u"timeOtherDate")
        f.model.pickTime(PanelHost::at(2026, 3, 10, 15, 0));
    else if (change == u"sameDay")
        f.model.pickDay(PanelHost::at(2026, 3, 11, 0, 0));
    QCOMPARE(f.model.editDirty(), dirty);

    // A cleared list must reach the draft as std::nullopt and not fall back to the list the task
    // had.
    if (change == u"list") {
        f.model.submit();
        QVERIFY(f.draft);
        QCOMPARE(f.draft->listId, std::nullopt);
    }
}

void TestCreateTaskPanelModel::blurInCreateMode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closes");
    QTest::newRow("blank") << "" << true;
    // A chosen list alone isn't worth keeping the card for, while a single space in the note is.
    QTest::newRow("only a list chosen") << "list" << true;
    QTest::newRow("title") << "title" << false;
    QTest::newRow("a space in the note") << "note" << false;
    QTest::newRow("a day") << "day" << false;
    QTest::newRow("a time") << "time" << false;
}

void TestCreateTaskPanelModel::blurInCreateMode()
{
    QFETCH(QString, typed);
    QFETCH(bool, closes);
    ModelFixture f;
    f.model.openPanel();
    if (typed == u"list")
        f.model.pickList(f.work->id());
    else if (typed == u"title")
        f.model.setTitle(QStringLiteral("x"));
    else if (typed == u"note")
        f.model.setNote(QStringLiteral(" "));
    else if (typed == u"day")
        f.model.tapDayChip(f.model.today());
    else if (typed == u"time") {
        f.model.pickTime(PanelHost::at(2026, 3, 10, 16, 0));
        // pickTime() has also set today. The day is removed so that the time alone has to keep the
        // card open.
        f.model.clearDay();
    }
    NotificationCenter::defaultCenter().post(NotificationName::tovliBlurInput);
    QCOMPARE(f.model.isOpen(), !closes);
    // Closing a blank card on blur calls no callback: nothing is created, and there is no edit to
    // end.
    QVERIFY(f.calls.isEmpty());
}

void TestCreateTaskPanelModel::blurInEditMode()
{
    ModelFixture f;
    auto task = f.makeTask();
    f.model.setEditingTask(task.get());
    f.model.setTitle(task->title() + u' ');
    NotificationCenter::defaultCenter().post(NotificationName::tovliBlurInput);
    QVERIFY(f.model.isOpen());
    QVERIFY(f.calls.isEmpty());

    // Putting the original title back makes the edit clean again, so the same notification now
    // closes the card and ends editing once.
    f.model.setTitle(task->title());
    NotificationCenter::defaultCenter().post(NotificationName::tovliBlurInput);
    QVERIFY(!f.model.isOpen());
    QCOMPARE(f.calls, QStringList { QStringLiteral("end") });
    QVERIFY(!f.model.isEditing());

    // Closed, it ignores the notification.
    NotificationCenter::defaultCenter().post(NotificationName::tovliBlurInput);
    QCOMPARE(f.calls.size(), 1);
}

void TestCreateTaskPanelModel::trashButton_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("create mode only closes") << false << QStringList();
    // The order matters: the end callback clears the editing task, so the delete has to be
    // reported while the model still has it.
    QTest::newRow("edit mode deletes, then ends editing")
        << true << QStringList { QStringLiteral("delete 写周报"), QStringLiteral("end") };
}

void TestCreateTaskPanelModel::trashButton()
{
    QFETCH(bool, editing);
    QFETCH(QStringList, calls);
    ModelFixture f;
    auto task = f.makeTask();
    if (editing)
        f.model.setEditingTask(task.get());
    else
        f.model.openPanel();
    // Text is typed in both modes to show that the button discards it without a save or a create.
    f.model.setTitle(QStringLiteral("typed"));
    f.model.deleteOrCancel();
    QCOMPARE(f.calls, calls);
    QVERIFY(!f.model.isOpen());
    QVERIFY(!f.model.isEditing());
}

void TestCreateTaskPanelModel::editSavesThroughOnSave()
{
    ModelFixture f;
    auto task = f.makeTask();
    f.model.setEditingTask(task.get());
    QCOMPARE(f.model.title(), task->title());
    QCOMPARE(f.model.day(), std::optional(PanelHost::at(2026, 3, 11, 0, 0)));
    // The model holds the reminder itself, date included, and not just a clock time.
    QCOMPARE(f.model.time(), task->reminderAt());
    QCOMPARE(f.model.chosenListId(), std::optional(f.work->id()));
    f.model.setTitle(QStringLiteral("写月报 "));
    f.model.submit();
    QCOMPARE(f.calls, (QStringList { QStringLiteral("save 写周报"), QStringLiteral("end") }));
    QCOMPARE(f.draft->title, QStringLiteral("写月报"));
    QCOMPARE(f.draft->reminderAt, task->reminderAt());
    QCOMPARE(f.draft->dueDate, std::optional(PanelHost::at(2026, 3, 11, 0, 0)));

    // Without onSave the edit is not handed over, but the card still closes.
    f.calls.clear();
    // The draft from the first save is still in the fixture, so the second half can rely on the
    // calls alone.
    f.model.onSave = nullptr;
    // The same task can be opened again because the end callback cleared it. While it is still
    // being edited, handing it over a second time has no effect.
    f.model.setEditingTask(task.get());
    f.model.submit();
    QCOMPARE(f.calls, QStringList { QStringLiteral("end") });
}

void TestCreateTaskPanelModel::editingTaskGoneSavesNothing()
{
    ModelFixture f;
    auto task = f.makeTask();
    f.model.setEditingTask(task.get());
    // Destroys the task while the card is open. The model must notice this and not use the
    // pointer: the save callback reads the task's title, so a call would touch freed memory.
    task.reset();
    f.model.setTitle(QStringLiteral("still typing"));
    f.model.submit();
    // Neither a save on a record that is gone nor a second task in its place.
    QCOMPARE(f.calls, QStringList { QStringLiteral("end") });
}

void TestCreateTaskPanelModel::editedTaskDisappearingClosesTheCard()
{
    ModelFixture f;
    auto task = f.makeTask();
    f.model.setEditingTask(task.get());
    f.model.setTitle(QStringLiteral("改了一半"));
    // The board deleted the task (row menu, done list) and hands over none.
    f.model.setEditingTask(nullptr);
    // The card closes without the end callback, since the order came from the board. On the closed
    // card submit() and deleteOrCancel() do nothing, so calls stays empty to the end.
    QVERIFY(!f.model.isOpen());
    QVERIFY(!f.model.isEditing());
    f.model.submit();
    f.model.deleteOrCancel();
    QVERIFY(f.calls.isEmpty());

    // The next card starts blank in create mode.
    f.model.newTaskShortcut();
    QVERIFY(f.model.isOpen());
    // The half-changed title of the vanished task must not show up in the next card.
    QVERIFY(f.model.title().isEmpty());
}

void TestCreateTaskPanelModel::untouchedScheduleIsKeptAsItStands_data()
{
    QTest::addColumn<std::optional<QDateTime>>("due");
    QTest::addColumn<std::optional<QDateTime>>("reminder");
    QTest::addColumn<std::optional<QDateTime>>("shownDay");
    using Day = std::optional<QDateTime>;
    const Day tomorrow3pm = PanelHost::at(2026, 3, 11, 15, 0);
    const Day yesterday3pm = PanelHost::at(2026, 3, 9, 15, 0);
    QTest::newRow("no due day, reminder tomorrow (dragged to later)")
        << Day() << tomorrow3pm << Day(PanelHost::at(2026, 3, 11, 0, 0));
    // The card shows the reminder's day, 11 March, while the task is due on the 10th. Saving must
    // still return the 10th, so the draft can't simply be built from the day on show.
    QTest::newRow("due today, reminder tomorrow")
        << Day(PanelHost::at(2026, 3, 10, 0, 0)) << tomorrow3pm
        << Day(PanelHost::at(2026, 3, 11, 0, 0));
    QTest::newRow("no due day, reminder passed yesterday")
        << Day() << yesterday3pm << Day(PanelHost::at(2026, 3, 9, 0, 0));
    QTest::newRow("due day, no reminder")
        << Day(PanelHost::at(2026, 3, 12, 0, 0)) << Day() << Day(PanelHost::at(2026, 3, 12, 0, 0));
}

void TestCreateTaskPanelModel::untouchedScheduleIsKeptAsItStands()
{
    QFETCH(std::optional<QDateTime>, due);
    QFETCH(std::optional<QDateTime>, reminder);
    QFETCH(std::optional<QDateTime>, shownDay);
    ModelFixture f;
    auto task = f.makeTask();
    task->setDueDate(due);
    task->setReminderAt(reminder);
    f.model.setEditingTask(task.get());
    // The reminder shows on its own day, and opening alone changes nothing.
    QCOMPARE(f.model.day(), shownDay);
    QCOMPARE(f.model.time(), reminder);
    QVERIFY(!f.model.editDirty());

    // Changes the title and leaves the schedule alone. The due day and the reminder then have to
    // come back as the task had them, including a missing due day or a reminder already past.
    f.model.setTitle(QStringLiteral("写月报"));
    f.model.submit();
    QVERIFY(f.draft);
    QCOMPARE(f.draft->title, QStringLiteral("写月报"));
    QCOMPARE(f.draft->dueDate, due);
    QCOMPARE(f.draft->reminderAt, reminder);
}

void TestCreateTaskPanelModel::midnightSlotBringsTheNextDay_data()
{
    QTest::addColumn<bool>("todayChosen");
    QTest::newRow("no day chosen") << false;
    QTest::newRow("today chosen") << true;
}

void TestCreateTaskPanelModel::midnightSlotBringsTheNextDay()
{
    QFETCH(bool, todayChosen);
    ModelFixture f;
    // At 23:40 the next half hour is 00:00 on 11 March, which is what makes the suggested slot
    // cross into the next day.
    f.clock.set(PanelHost::at(2026, 3, 10, 23, 40));
    f.model.openPanel();
    if (todayChosen)
        f.model.tapDayChip(f.model.today());
    f.model.setTitle(QStringLiteral("睡觉"));
    // The list's suggested slot from 23:30 on: 00:00 of the next day.
    const QDateTime slot = f.model.defaultTime();
    QCOMPARE(slot, PanelHost::at(2026, 3, 11, 0, 0));
    // Putting just the clock time on today would give 10 March 00:00, more than 23 hours ago. The
    // slot therefore moves the day to tomorrow, also when today was chosen before.
    f.model.pickTime(slot);
    QCOMPARE(f.model.day(), std::optional(f.model.tomorrow()));
    f.model.submit();
    QVERIFY(f.draft);
    QCOMPARE(f.draft->reminderAt, std::optional(PanelHost::at(2026, 3, 11, 0, 0)));
    QCOMPARE(f.draft->dueDate, std::optional(PanelHost::at(2026, 3, 11, 0, 0)));
}

void TestCreateTaskPanelModel::pickedTimeKeepsAPastDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::newRow("in the afternoon") << PanelHost::at(2026, 3, 10, 14, 10);
    // The suggested slot is 11 March 00:00. With today chosen it would move the day on, but a past
    // due day has to stay, so the reminder becomes 5 March 00:00.
    QTest::newRow("at 23:40, the slot past midnight") << PanelHost::at(2026, 3, 10, 23, 40);
}

void TestCreateTaskPanelModel::pickedTimeKeepsAPastDay()
{
    QFETCH(QDateTime, now);
    ModelFixture f;
    f.clock.set(now);
    // An overdue task, due last Thursday, without a reminder.
    auto task = f.makeTask();
    task->setDueDate(PanelHost::at(2026, 3, 5, 0, 0));
    task->setReminderAt(std::nullopt);
    f.model.setEditingTask(task.get());
    const QDateTime slot = f.model.defaultTime();
    f.model.pickTime(slot);
    QCOMPARE(f.model.day(), std::optional(PanelHost::at(2026, 3, 5, 0, 0)));
    f.model.submit();
    QVERIFY(f.draft);
    QCOMPARE(f.draft->dueDate, std::optional(PanelHost::at(2026, 3, 5, 0, 0)));
    // The expected reminder takes the slot's clock time in Shanghai and puts it on 5 March: 14:30
    // for the afternoon row and 00:00 for the late one.
    const QTime clock = PanelHost::calendar().local(slot).time();
    QCOMPARE(f.draft->reminderAt,
        std::optional(QDateTime(QDate(2026, 3, 5), clock, QTimeZone("Asia/Shanghai"))));
}

void TestCreateTaskPanelModel::newCalendarKeepsTheChosenDay()
{
    ModelFixture f;
    f.model.openPanel();
    f.model.tapDayChip(f.model.tomorrow());
    // Shanghai's 11 March begins at 16:00 UTC on the 10th; in New York that is still the 10th.
    const QTimeZone newYork("America/New_York");
    // The day has to be converted by its calendar date, not by its instant. New York's 11 March
    // begins at 04:00 UTC on the 11th, twelve hours after Shanghai's.
    f.model.setCalendar(Calendar(newYork, Qt::Sunday, 1));
    QCOMPARE(f.model.day(), std::optional(QDateTime(QDate(2026, 3, 11), QTime(0, 0), newYork)));
}

void TestCreateTaskPanelModel::handingOverATaskReplacesTypedText()
{
    ModelFixture f;
    f.model.openPanel();
    f.model.setTitle(QStringLiteral("half typed"));
    auto task = f.makeTask();
    f.model.setEditingTask(task.get());
    QVERIFY(f.model.isEditing());
    QCOMPARE(f.model.title(), task->title());
    // The same task again changes nothing.
    f.model.setTitle(QStringLiteral("changed"));
    // A board may hand over the same task again while the user types, so this must not load the
    // fields afresh.
    f.model.setEditingTask(task.get());
    QCOMPARE(f.model.title(), QStringLiteral("changed"));
}

void TestCreateTaskPanelModel::openingStartsBlankWithTheBoardsList()
{
    ModelFixture f;
    f.model.setDefaultListId(f.work->id());
    f.model.openPanel();
    f.model.setTitle(QStringLiteral("x"));
    f.model.pickList(std::nullopt);
    f.model.tapDayChip(f.model.tomorrow());
    f.model.closePanel();
    // Closing leaves the fields as they were. It is the next opening that clears them and brings
    // back the default list, even though no list had been picked in between.
    QCOMPARE(f.model.title(), QStringLiteral("x"));
    f.model.openPanel();
    QCOMPARE(f.model.title(), QString());
    QCOMPARE(f.model.day(), std::nullopt);
    QCOMPARE(f.model.chosenListId(), std::optional(f.work->id()));
    QVERIFY(f.model.titleFocused());
}

void TestCreateTaskPanelModel::newTaskShortcutOnlyFocusesAnOpenCard()
{
    ModelFixture f;
    auto task = f.makeTask();
    f.model.setEditingTask(task.get());
    // The focus is taken away first, so that finding it in the title afterwards shows that the
    // shortcut put it there.
    f.model.setTitleFocused(false);
    f.model.setTitle(QStringLiteral("edited"));
    f.model.newTaskShortcut();
    QVERIFY(f.model.isEditing());
    QVERIFY(f.model.titleFocused());
    QCOMPARE(f.model.title(), QStringLiteral("edited"));
}

void TestCreateTaskPanelModel::defaultTime_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("14:00:00") << PanelHost::at(2026, 3, 10, 14, 0, 0)
                              << PanelHost::at(2026, 3, 10, 14, 30);
    // The slot is the next half hour strictly after now: 14:29:59 gives 14:30, but at exactly
    // 14:30:00 it is already 15:00.
    QTest::newRow("14:29:59") << PanelHost::at(2026, 3, 10, 14, 29, 59)
                              << PanelHost::at(2026, 3, 10, 14, 30);
    QTest::newRow("14:30:00") << PanelHost::at(2026, 3, 10, 14, 30, 0)
                              << PanelHost::at(2026, 3, 10, 15, 0);
    QTest::newRow("23:45 rolls to tomorrow")
        << PanelHost::at(2026, 3, 10, 23, 45) << PanelHost::at(2026, 3, 11, 0, 0);
    // Rolling past midnight has to carry the month and the year along as well, giving 1 January
    // 2027.
    QTest::newRow("new year's eve 23:30")
        << PanelHost::at(2026, 12, 31, 23, 30) << PanelHost::at(2027, 1, 1, 0, 0);
}

void TestCreateTaskPanelModel::defaultTime()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    // Now is passed in as an argument, so this test needs neither the fixture nor a clock.
    QCOMPARE(ScheduleRules::defaultTime(now, PanelHost::calendar()), expected);
}

void TestCreateTaskPanelModel::tomorrowAcrossMidnight()
{
    const Calendar calendar = PanelHost::calendar();
    // One second separates the two moments. At 23:59:59 on the 10th tomorrow is the 11th, and at
    // midnight it becomes the 12th.
    const QDateTime before
        = ScheduleRules::tomorrow(PanelHost::at(2026, 3, 10, 23, 59, 59), calendar);
    const QDateTime after
        = ScheduleRules::tomorrow(PanelHost::at(2026, 3, 11, 0, 0, 0), calendar);
    QCOMPARE(before, PanelHost::at(2026, 3, 11, 0, 0));
    QCOMPARE(after, PanelHost::at(2026, 3, 12, 0, 0));
}

void TestCreateTaskPanelModel::dayChipsToggle()
{
    ModelFixture f;
    f.model.openPanel();
    f.model.tapDayChip(f.model.today());
    QCOMPARE(f.model.day(), std::optional(f.model.today()));
    // Opening put the focus in the title, and tapping a day chip takes it away.
    QVERIFY(!f.model.titleFocused());
    f.model.tapDayChip(f.model.tomorrow());
    QCOMPARE(f.model.day(), std::optional(f.model.tomorrow()));
    // Tapping the chip that is already lit clears the day, while tapping the other one switches to
    // it.
    f.model.tapDayChip(f.model.tomorrow());
    QCOMPARE(f.model.day(), std::nullopt);
    // Today and tomorrow from the calendar light the fixed chips, not the calendar chip.
    f.model.pickDay(f.model.tomorrow());
    QVERIFY(f.model.isDayChipSelected(f.model.tomorrow()));
    QCOMPARE(f.model.customDay(), std::nullopt);
    // 2 March is already past, and the calendar may still choose it. It is neither today nor
    // tomorrow, so it is reported as the custom day.
    f.model.pickDay(PanelHost::at(2026, 3, 2, 0, 0));
    QCOMPARE(f.model.customDay(), std::optional(PanelHost::at(2026, 3, 2, 0, 0)));
}

void TestCreateTaskPanelModel::pickingATimeSetsTodayWhenNoDay()
{
    ModelFixture f;
    f.model.openPanel();
    f.model.openTimePicker();
    f.model.pickTime(PanelHost::at(2026, 3, 10, 9, 0));
    QVERIFY(!f.model.timePickerOpen());
    QCOMPARE(f.model.day(), std::optional(f.model.today()));
    f.model.pickDay(PanelHost::at(2026, 3, 20, 0, 0));
    // The slot lies on 10 March, but a day was chosen, so the slot supplies the clock time and 20
    // March stays.
    f.model.pickTime(PanelHost::at(2026, 3, 10, 10, 0));
    QCOMPARE(f.model.day(), std::optional(PanelHost::at(2026, 3, 20, 0, 0)));
}

void TestCreateTaskPanelModel::clearingKeepsTheOtherValue()
{
    ModelFixture f;
    f.model.openPanel();
    f.model.pickDay(PanelHost::at(2026, 3, 20, 0, 0));
    f.model.pickTime(PanelHost::at(2026, 3, 10, 9, 0));
    f.model.clearDay();
    QVERIFY(f.model.time());
    // Without the day, the time falls back on today and gives 10 March 09:00. That is earlier than
    // the clock's 14:10 and is still accepted.
    QCOMPARE(f.model.resolvedReminder(), std::optional(PanelHost::at(2026, 3, 10, 9, 0)));
    f.model.pickDay(PanelHost::at(2026, 3, 20, 0, 0));
    f.model.clearTime();
    QCOMPARE(f.model.day(), std::optional(PanelHost::at(2026, 3, 20, 0, 0)));
    // A day alone gives no reminder; it takes a time to make one.
    QCOMPARE(f.model.resolvedReminder(), std::nullopt);
}

void TestCreateTaskPanelModel::onePopoverAtATime()
{
    ModelFixture f;
    f.model.openPanel();
    QVERIFY(f.model.titleFocused());
    f.model.openDatePicker();
    QVERIFY(!f.model.titleFocused());
    f.model.openTimePicker();
    // Opening one popover closes the one before it, so the model never has to be told to close the
    // first. Picking a list or closing the panel shuts the open one too.
    QVERIFY(!f.model.datePickerOpen() && f.model.timePickerOpen());
    f.model.openListPicker();
    QVERIFY(!f.model.timePickerOpen() && f.model.listPickerOpen());
    f.model.pickList(f.work->id());
    QVERIFY(!f.model.listPickerOpen());
    f.model.openDatePicker();
    f.model.closePanel();
    QVERIFY(!f.model.datePickerOpen());
}

void TestCreateTaskPanelModel::focusComesBackWhenTheLastPopoverCloses()
{
    ModelFixture f;
    f.model.openPanel();
    // From one popover to the next and dismissed: the title that had the keyboard gets it back.
    f.model.openDatePicker();
    // The title lost the focus to the first popover, not to this one. The model must carry the
    // memory of it across the switch, because by now no field has the keyboard.
    f.model.openTimePicker();
    QVERIFY(!f.model.titleFocused());
    // Dismisses the popover without a pick. The focus comes back just as it does after a pick.
    f.model.setTimePickerOpen(false);
    QVERIFY(f.model.titleFocused() && !f.model.noteFocused());

    // The user put the keyboard in the note meanwhile: it stays there.
    f.model.openListPicker();
    // A focus set while the popover is open outranks the remembered one, so picking must not pull
    // the keyboard back to the title.
    f.model.setNoteFocused(true);
    f.model.pickList(f.work->id());
    QVERIFY(f.model.noteFocused() && !f.model.titleFocused());

    // No field had it: none gets it.
    f.model.setNoteFocused(false);
    // Neither field has the focus at this point, so there is nothing to restore and closing the
    // popover must not invent a target.
    f.model.openDatePicker();
    f.model.pickDay(f.model.tomorrow());
    QVERIFY(!f.model.titleFocused() && !f.model.noteFocused());

    // A card closed with a popover open, and opened again, starts afresh in the title.
    f.model.setNoteFocused(true);
    // The note is the remembered field when the card closes. Opening again has to forget it, or
    // the keyboard would land in the note instead of the title.
    f.model.openTimePicker();
    f.model.closePanel();
    f.model.openPanel();
    QVERIFY(f.model.titleFocused() && !f.model.noteFocused());
}

void TestCreateTaskPanelModel::listNamesAndRows()
{
    ModelFixture f;
    const QUuid gone = QUuid::createUuid();
    QCOMPARE(f.model.name(f.work->id()), QStringLiteral("工作"));
    // An id that matches no list reads like no list at all: the name "无" and no colour.
    QCOMPARE(f.model.name(gone), QStringLiteral("无"));
    QCOMPARE(f.model.colorHex(gone), std::nullopt);
    QCOMPARE(f.model.listRows(), (QList<std::optional<QUuid>> { f.work->id(), std::nullopt }));
    // A list the store deleted drops out of the rows.
    f.work.reset();
    // setCategories() was not called again after the list was destroyed. The model has to notice
    // by itself that the object is gone, leaving just the row for no list.
    QCOMPARE(f.model.listRows(), QList<std::optional<QUuid>> { std::nullopt });
}

TOVLI_TEST(TestCreateTaskPanelModel)
#include "tst_CreateTaskPanelModel.moc"
