/*
 * Drives a TaskDrawer through its own widgets and then reads the task, the synced reminder ids,
 * the posts and the count of close requests. Most tests share DrawerFixture, which starts at 08:00
 * on 10 March 2026 with a saved task. Typed titles reach the task at once, typed notes after a
 * pause, and hiding the drawer settles what is left: a blank title is undone, a changed one
 * re-synced. The quit test builds its own context over a file, because it has to read the note
 * back from disk.
 */
#include "AnchoredPopover.h"
#include "AutoSaver.h"
#include "GlassCapsuleButton.h"
#include "GrowingTextView.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "NotificationName.h"
#include "NotificationRecorder.h"
#include "PanelChip.h"
#include "RecordingReminderSink.h"
#include "RichNoteEdit.h"
#include "SchedulePopover.h"
#include "SqliteStore.h"
#include "TaskDrawer.h"
#include "TaskDrawerModel.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "ToggleSwitch.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

namespace {

QDateTime shanghai(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("Asia/Shanghai"));
}

Calendar userCalendar()
{
    return Calendar(QTimeZone("Asia/Shanghai"), Qt::Monday, 4);
}

Calendar isoCalendar()
{
    return Calendar::iso8601(QTimeZone("Asia/Shanghai"));
}

// One bold run, so that a test can tell whether text typed after it takes over the run's format.
RichText boldNote(const QString& text)
{
    RichText note;
    RichText::Run run;
    run.text = text;
    run.bold = true;
    note.append(run);
    return note;
}

// A stored task with a reminder at 09:00 today, a drawer over it, a stopped clock, and
// recorders for re-syncs and posts.
struct DrawerFixture {
    // The clock is set in the initializer list, before the task and the drawer are made. The task
    // is stamped 1 March, nine days before the clock, so a write that stamps the current time is
    // easy to tell from no write at all.
    explicit DrawerFixture(qreal maxHeight = 700)
        : clock(shanghai(10, 8, 0))
    {
        auto item = std::make_unique<TaskItem>(QStringLiteral("写周报"), 1);
        item->setDueDate(shanghai(10, 0, 0));
        item->setReminderAt(shanghai(10, 9, 0));
        item->setRichNote(boldNote(QStringLiteral("附上数据")));
        item->setUpdatedAt(shanghai(1, 12, 0));
        // The context takes ownership here and item is empty afterwards; the tests reach the task
        // through the plain pointer that insert() returns.
        task = context.insert(std::move(item));
        context.save();
        // The close callback captures this and does no more than count, so the fixture must stay
        // where it was built, and a close request leaves the drawer on screen.
        drawer = std::make_unique<TaskDrawer>(task, maxHeight, [this] { ++closes; }, reminders,
            nullptr, userCalendar(), isoCalendar());
    }

    // Returns the result instead of checking it here: a failed QVERIFY leaves just the function it
    // stands in, so the calling test has to do the check.
    bool show()
    {
        drawer->show();
        return QTest::qWaitForWindowExposed(drawer.get());
    }

    // This toggles, so call it while the popover is closed; a call on an open one would close it.
    SchedulePopover* openSchedule()
    {
        drawer->toggleSchedule();
        return drawer->scheduleContent();
    }

    ManualClock clock;
    ModelContext context;
    TaskItem* task = nullptr;
    RecordingReminderSink reminders;
    // Made before the drawer, so a post sent while the drawer is being built or shown would be
    // counted too.
    NotificationRecorder posts { NotificationCenter::defaultCenter(),
        { NotificationName::tovliTasksChanged } };
    int closes = 0;
    // Declared last and therefore destroyed first, while the task, the context and the reminder
    // sink it was given still exist.
    std::unique_ptr<TaskDrawer> drawer;
};

} // namespace

// The drawer writes the task it is given: what each edit writes, when, and what it tells.
class TestTaskDrawer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heightRule_data();
    void heightRule();
    void drawerFollowsNote_data();
    void drawerFollowsNote();
    void titleTypingWritesAtOnceAndTellsNobody();
    void scheduleChangeSyncsAndPostsOnce();
    void clearDropsTheSchedule();
    void reminderForAnOverdueTaskKeepsItsDay();
    void noteWrittenOnceAfterEdit();
    void noteNeverWrittenWithoutEdit();
    void noteInStoreAfterQuitSave();
    void blankTitleGetsItsTextBack();
    void changedTitleResyncsOnClose();
    void escapeAndCloseButtonAskHost();
    void titleGetsTheKeyboardOnlyFromTheUser_data();
    void titleGetsTheKeyboardOnlyFromTheUser();
    void linkClickOpensOnlyWebAndMail();
};

// The rows agree with note height plus 110, held between 400 and the host's limit, where 400 wins
// if the two conflict. So 400 gives 510, 2000 gives 2110 cut to 700, and with a limit of 300 the
// result is still 400.
void TestTaskDrawer::heightRule_data()
{
    QTest::addColumn<qreal>("noteHeight");
    QTest::addColumn<qreal>("maxHeight");
    QTest::addColumn<qreal>("height");
    QTest::newRow("one line") << 17.0 << 700.0 << 400.0;
    // The boundary case: 290 + 110 is exactly 400, so a taller note starts to stretch the drawer.
    QTest::newRow("just fits the smallest") << 290.0 << 700.0 << 400.0;
    QTest::newRow("grows with the note") << 400.0 << 700.0 << 510.0;
    QTest::newRow("stops at the host's limit") << 2000.0 << 700.0 << 700.0;
    QTest::newRow("a limit below 400 keeps 400") << 2000.0 << 300.0 << 400.0;
    QTest::newRow("a limit below 400, empty note") << 17.0 << 300.0 << 400.0;
}

void TestTaskDrawer::heightRule()
{
    QFETCH(qreal, noteHeight);
    QFETCH(qreal, maxHeight);
    QFETCH(qreal, height);
    QCOMPARE(TaskDrawerModel::height(noteHeight, maxHeight), height);
}

// The same rule on the real widget, with a note measured from its text. At a limit of 650 the note
// has to need more than 540 pixels, which 80 lines do easily.
void TestTaskDrawer::drawerFollowsNote_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<qreal>("maxHeight");
    QTest::addColumn<int>("height");
    QTest::newRow("empty note") << 0 << 700.0 << 400;
    QTest::newRow("long note up to the limit") << 80 << 650.0 << 650;
    QTest::newRow("long note, limit below 400") << 80 << 250.0 << 400;
}

void TestTaskDrawer::drawerFollowsNote()
{
    QFETCH(int, lines);
    QFETCH(qreal, maxHeight);
    QFETCH(int, height);
    DrawerFixture f(maxHeight);
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text.append(QStringLiteral("第 %1 行").arg(i));
    // The drawer already exists at this point, so it has to pick up a note set after it was built.
    // With no lines the join gives an empty string, which replaces the fixture's bold note.
    f.task->setRichNote(RichText::plain(text.join(QLatin1Char('\n'))));
    QVERIFY(f.show());
    QCOMPARE(f.drawer->width(), 520);
    QCOMPARE(f.drawer->height(), height);
    if (lines == 0) {
        // One line of the note font is measured for the empty note.
        QVERIFY(f.drawer->noteTextHeight() > 0);
        // High enough for one line but too low for two, so an empty note must not be measured as
        // more than a single line.
        QVERIFY(f.drawer->noteTextHeight() < 30);
    }
}

void TestTaskDrawer::titleTypingWritesAtOnceAndTellsNobody()
{
    DrawerFixture f;
    // 18 high until the field has laid out its text, then what it reports, within 18 to 54.
    QCOMPARE(f.drawer->titleField()->height(), 18);
    QVERIFY(f.show());
    // The text height is known after the layout has run, so the test waits for it before comparing
    // heights.
    QTRY_VERIFY(f.drawer->titleField()->textHeight() > 0);
    // Widget heights are whole pixels; rounding up keeps the last row of the text from being cut
    // off.
    QCOMPARE(f.drawer->titleField()->height(),
        int(std::ceil(TaskDrawerModel::titleFieldHeight(f.drawer->titleField()->textHeight()))));
    const QDateTime before = f.task->updatedAt();
    // Five minutes on from the fixture's start, so the stamp checked below can come from nothing
    // but this typing.
    f.clock.set(shanghai(10, 8, 5));
    f.drawer->titleField()->setFocus();
    // The mark must land after the existing text, which also requires the field to start with its
    // cursor at the end.
    QTest::keyClicks(f.drawer->titleField(), QStringLiteral("!"));
    QCOMPARE(f.task->title(), QStringLiteral("写周报!"));
    QVERIFY(f.task->updatedAt() != before);
    QCOMPARE(f.task->updatedAt(), shanghai(10, 8, 5));
    // Return neither breaks the line nor does anything else.
    QTest::keyClick(f.drawer->titleField(), Qt::Key_Return);
    QCOMPARE(f.task->title(), QStringLiteral("写周报!"));
    QCOMPARE(f.closes, 0);
    // The reminder carries the title, but its re-sync waits until the drawer closes;
    // changedTitleResyncsOnClose checks that half.
    QCOMPARE(f.reminders.synced().size(), 0);
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);
}

void TestTaskDrawer::scheduleChangeSyncsAndPostsOnce()
{
    DrawerFixture f;
    QVERIFY(f.show());
    SchedulePopover* popover = f.openSchedule();
    QVERIFY(popover);
    QVERIFY(f.drawer->schedulePopover()->isVisible());
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);

    // One click changes the due date, the reminder, the explicit flag and the week, yet it has to
    // count as one action: one sync and one post. The reminder keeps its clock time, so 09:00 on
    // the 10th becomes 09:00 on the 11th.
    popover->tomorrowChip()->click();
    QCOMPARE(f.task->dueDate(), std::optional(shanghai(11, 0, 0)));
    QCOMPARE(f.task->reminderAt(), std::optional(shanghai(11, 9, 0)));
    QVERIFY(f.task->scheduledExplicitly());
    // 11 March 2026 is a Wednesday in the week from 9 to 15 March, which is ISO week 11; that it
    // is also the 11th of the month is chance.
    QCOMPARE(f.task->week(), std::optional<qint64>(11));
    QCOMPARE(f.reminders.synced(), QList<QUuid> { f.task->id() });
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    QCOMPARE(f.drawer->scheduleButton()->glyph(), QStringLiteral("alarm.fill"));
    QCOMPARE(f.drawer->scheduleButton()->text(), QStringLiteral("明天 09:00"));

    // Off, on, then a new time: three actions, three of each.
    popover->reminderSwitch()->click();
    popover->reminderSwitch()->click();
    // A QTimeEdit signals when its time really changes, so the new time has to differ from the one
    // the switch brought back.
    popover->timeEditor()->setTime(QTime(18, 45));
    QCOMPARE(f.task->reminderAt(), std::optional(shanghai(11, 18, 45)));
    // The recorders add up over the whole test: one from the chip and three from the actions above
    // make four.
    QCOMPARE(f.reminders.synced().size(), 4);
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 4);

    // The button closes what it opened, and closing reports nothing.
    f.drawer->toggleSchedule();
    QVERIFY(!f.drawer->schedulePopover()->isVisible());
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 4);
}

void TestTaskDrawer::clearDropsTheSchedule()
{
    DrawerFixture f;
    // Gives the task the explicit flag that clearing must remove. It is called on the task
    // directly, past the drawer, so it adds nothing to the sync and post counts below.
    f.task->schedule(shanghai(10, 0, 0), f.clock.currentDateTime(), isoCalendar());
    QVERIFY(f.task->scheduledExplicitly());
    QVERIFY(f.show());
    SchedulePopover* popover = f.openSchedule();
    popover->clearButton()->click();
    QCOMPARE(f.task->dueDate(), std::nullopt);
    QCOMPARE(f.task->year(), std::nullopt);
    QCOMPARE(f.task->week(), std::nullopt);
    QCOMPARE(f.task->reminderAt(), std::nullopt);
    QVERIFY(!f.task->scheduledExplicitly());
    QCOMPARE(f.reminders.synced().size(), 1);
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 1);
    QCOMPARE(f.drawer->scheduleButton()->glyph(), QStringLiteral("alarm"));
    QVERIFY(f.drawer->scheduleButton()->text().isEmpty());
}

void TestTaskDrawer::reminderForAnOverdueTaskKeepsItsDay()
{
    DrawerFixture f;
    f.task->schedule(shanghai(5, 0, 0), f.clock.currentDateTime(), isoCalendar());
    // Drops the fixture's 09:00 reminder, so the switch starts in the off position and the click
    // below turns it on.
    f.task->setReminderAt(std::nullopt);
    const auto week = f.task->week();
    QVERIFY(f.show());
    SchedulePopover* popover = f.openSchedule();
    // Switching the reminder on, then picking a time: the task is not moved to today.
    popover->reminderSwitch()->click();
    QCOMPARE(f.task->dueDate(), std::optional(shanghai(5, 0, 0)));
    // With the clock at 08:00 the switch proposes 08:30, but on the task's own day, 5 March,
    // although that moment is already past.
    QCOMPARE(f.task->reminderAt(), std::optional(shanghai(5, 8, 30)));
    QCOMPARE(f.task->week(), week);
    popover->timeEditor()->setTime(QTime(18, 45));
    QCOMPARE(f.task->dueDate(), std::optional(shanghai(5, 0, 0)));
    QCOMPARE(f.task->reminderAt(), std::optional(shanghai(5, 18, 45)));
    // isVisibleTo asks whether the warning would show inside the popover, whatever the state of
    // the popover's own window.
    QVERIFY(popover->pastWarning()->isVisibleTo(popover));
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 2);
}

void TestTaskDrawer::noteWrittenOnceAfterEdit()
{
    DrawerFixture f;
    QVERIFY(f.show());
    int writes = 0;
    const QByteArray stored = f.task->noteData();
    // One write may emit changed more than once, for instance for the note and for the stamp. That
    // is why the test compares the count before and after closing and does not expect exactly 1.
    connect(f.task, &TaskItem::changed, this, [&] { ++writes; });
    f.clock.set(shanghai(10, 8, 1));
    f.drawer->noteEditor()->setFocus();
    // At the end of the text the typed words extend the bold run, which the format check below
    // relies on.
    f.drawer->noteEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.drawer->noteEditor(), QStringLiteral(" and charts"));
    // Not at each keystroke: after a short pause, once.
    QCOMPARE(f.task->noteData(), stored);
    // Runs the event loop until the pause is over and the note has been written.
    QTRY_COMPARE(f.task->note(), QStringLiteral("附上数据 and charts"));
    const int afterWrite = writes;
    QVERIFY(afterWrite > 0);
    QCOMPARE(f.task->updatedAt(), shanghai(10, 8, 1));
    // The typed text kept the bold of the run it extends.
    QVERIFY(f.task->richNote().runs().front().bold);
    // Closing with nothing new to write writes nothing more.
    f.drawer->hide();
    QCOMPARE(writes, afterWrite);
}

void TestTaskDrawer::noteNeverWrittenWithoutEdit()
{
    DrawerFixture f;
    const QDateTime stamped = f.task->updatedAt();
    QVERIFY(f.show());
    // A newer note arrives while the drawer stands open without an edit.
    f.task->setRichNote(RichText::plain(QStringLiteral("别处写的")));
    // Puts the old stamp back after the outside change, so that a later difference can be blamed
    // on the drawer. The save then leaves the context without changes for the hasChanges checks.
    f.task->setUpdatedAt(stamped);
    f.context.save();
    f.drawer->hide();
    // Closing and an explicit commit are both tried, since an untouched editor still holding older
    // text must not overwrite the newer note at either point.
    f.context.commitPendingEdits();
    QCOMPARE(f.task->note(), QStringLiteral("别处写的"));
    QCOMPARE(f.task->updatedAt(), stamped);
    QVERIFY(!f.context.hasChanges());

    // Typing and taking it back again is no edit either.
    f.drawer->show();
    f.drawer->noteEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.drawer->noteEditor(), QStringLiteral("x"));
    QTest::keyClick(f.drawer->noteEditor(), Qt::Key_Backspace);
    // Follows the two keys at once, so it is closing, and not the end of the pause, that has to
    // see that the text is back to what it was.
    f.drawer->hide();
    QCOMPARE(f.task->updatedAt(), stamped);
    QVERIFY(!f.context.hasChanges());
}

void TestTaskDrawer::noteInStoreAfterQuitSave()
{
    // Declared first so that it is removed last, after the contexts that use the store in it are
    // gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("tasks.store"));
    ManualClock clock(shanghai(10, 8, 0));
    RecordingReminderSink reminders;
    {
        // The inner block ends the drawer, the saver and this context, in that order, before the
        // same file is opened again.
        ModelContext context(std::make_unique<SqliteStore>(path));
        TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("写周报"), 1));
        context.save();
        AutoSaver saver(&context);
        TaskDrawer drawer(task, 600, [] {}, reminders, nullptr, userCalendar(), isoCalendar());
        drawer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drawer));
        drawer.noteEditor()->setFocus();
        QTest::keyClicks(drawer.noteEditor(), QStringLiteral("written before quit"));
        // The quit save comes before the pause is over and before any widget hides.
        QVERIFY(saver.saveNow(AutoSaver::quitAction));
        QVERIFY(drawer.isVisible());
    }
    // A new context knows just what the file holds, so finding the note here proves that it
    // reached the disk.
    ModelContext reopened(std::make_unique<SqliteStore>(path));
    const auto tasks = reopened.fetchTasks();
    // Also guards front() below, since a failed compare leaves the test before an empty list is
    // read.
    QCOMPARE(tasks.size(), size_t(1));
    QCOMPARE(tasks.front()->note(), QStringLiteral("written before quit"));
    QCOMPARE(tasks.front()->richNote().plainText(), QStringLiteral("written before quit"));
}

void TestTaskDrawer::blankTitleGetsItsTextBack()
{
    DrawerFixture f;
    QVERIFY(f.show());
    f.drawer->titleField()->selectAll();
    QTest::keyClick(f.drawer->titleField(), Qt::Key_Delete);
    QTest::keyClicks(f.drawer->titleField(), QStringLiteral("  "));
    // While typing goes on even a blank title is written as it stands; the old text returns when
    // the drawer is hidden.
    QCOMPARE(f.task->title(), QStringLiteral("  "));
    f.drawer->hide();
    QCOMPARE(f.task->title(), QStringLiteral("写周报"));
    QCOMPARE(f.drawer->titleField()->text(), QStringLiteral("写周报"));
    // The title is what it was: the pending reminder's text is still right.
    QCOMPARE(f.reminders.synced().size(), 0);
}

void TestTaskDrawer::changedTitleResyncsOnClose()
{
    DrawerFixture f;
    QVERIFY(f.show());
    // Key events are sent straight to the field, so it needs no focus here.
    QTest::keyClicks(f.drawer->titleField(), QStringLiteral(" (Fri)"));
    QCOMPARE(f.reminders.synced().size(), 0);
    f.drawer->hide();
    QCOMPARE(f.reminders.synced(), QList<QUuid> { f.task->id() });
    QCOMPARE(f.posts.count(NotificationName::tovliTasksChanged), 0);
}

void TestTaskDrawer::escapeAndCloseButtonAskHost()
{
    DrawerFixture f;
    QVERIFY(f.show());
    f.drawer->activateWindow();
    f.drawer->noteEditor()->setFocus();
    // Activation and focus may arrive later through the event loop, so wait for them before
    // pressing Escape.
    QTRY_VERIFY(f.drawer->noteEditor()->hasFocus());
    QTest::keyClick(f.drawer->noteEditor(), Qt::Key_Escape);
    QCOMPARE(f.closes, 1);
    QTest::keyClick(f.drawer->titleField(), Qt::Key_Escape);
    QCOMPARE(f.closes, 2);
    f.drawer->closeButton()->click();
    QCOMPARE(f.closes, 3);
    // Asking is all: the drawer stays until the host takes it away.
    QVERIFY(f.drawer->isVisible());
}

// Two rows, each with a fresh drawer, because the first way of giving focus would leave nothing to
// show for the second.
void TestTaskDrawer::titleGetsTheKeyboardOnlyFromTheUser_data()
{
    QTest::addColumn<bool>("byTab");
    QTest::newRow("Tab") << true;
    QTest::newRow("click") << false;
}

void TestTaskDrawer::titleGetsTheKeyboardOnlyFromTheUser()
{
    QFETCH(bool, byTab);
    // In a window of its own, activated as a host would show it.
    DrawerFixture f;
    QVERIFY(f.show());
    f.drawer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.drawer.get()));
    // Lets any focus change still in the queue happen first, so the two checks below cannot pass
    // merely by being early.
    QCoreApplication::processEvents();
    QVERIFY(!f.drawer->titleField()->hasFocus());
    QVERIFY(!f.drawer->noteEditor()->hasFocus());
    // The keyboard is inside the drawer all the same, so Escape asks the host to close it.
    QWidget* focused = QApplication::focusWidget();
    // This fails for a null focus widget as well, before the key click would need one.
    QVERIFY(focused == f.drawer.get() || f.drawer->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_Escape);
    QCOMPARE(f.closes, 1);

    // Tab starts from the widget that holds the focus now and must reach the title next. The click
    // goes to the viewport, because that is the part of a scrolling text widget that receives the
    // mouse.
    if (byTab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    else
        QTest::mouseClick(f.drawer->titleField()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(f.drawer->titleField()->hasFocus());
}

void TestTaskDrawer::linkClickOpensOnlyWebAndMail()
{
    DrawerFixture f;
    RichText note;
    RichText::Run web;
    web.text = QStringLiteral("网页");
    web.link = QStringLiteral("https://example.org");
    note.append(web);
    // Four plain blanks keep the links apart: the web link has characters 0 and 1, the blanks 2 to
    // 5, the local link 6 and 7.
    note.append(RichText::Run { QStringLiteral("    "), false, false, false, false, std::nullopt });
    RichText::Run local;
    local.text = QStringLiteral("本地");
    local.link = QStringLiteral("file:///etc/passwd");
    note.append(local);
    f.task->setRichNote(note);
    QVERIFY(f.show());
    QList<QUrl> opened;
    RichNoteEdit* editor = f.drawer->noteEditor();
    // Replaces the opener, so the test records the addresses and starts no browser.
    editor->setLinkOpener([&](const QUrl& url) { opened.append(url); });
    // The cursor rectangle is a thin bar at the left edge of a character; four pixels to the right
    // lies inside the glyph.
    const auto pointAt = [&](int position) {
        QTextCursor cursor(editor->document());
        cursor.setPosition(position);
        return editor->cursorRect(cursor).center() + QPoint(4, 0);
    };
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, pointAt(0));
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, pointAt(7));
    // Both links were clicked, and just the web one may reach the opener.
    QCOMPARE(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org")) });
}

TOVLI_TEST(TestTaskDrawer)
#include "tst_TaskDrawer.moc"
