/*
 * Drives the create/edit panel with key presses, mouse clicks and direct model calls, and checks
 * what its card shows and what it hands to its host. Each test builds its own ShownPanel, waits
 * until the board window is active, then opens the panel with Ctrl+N, through the model or by
 * giving it a task to edit. Submitted titles and ended edits come back through two callbacks into
 * the fixture, where the tests read them. Focus, morphing and some sizes settle in the event loop,
 * so they are polled or the morph is finished by hand before anything depends on them.
 */
#include "AnchoredPopover.h"
#include "CalendarGridPicker.h"
#include "CreateTaskCard.h"
#include "GrowingTextView.h"
#include "ListPickerView.h"
#include "PanelChip.h"
#include "PanelHost.h"
#include "PanelStyle.h"
#include "PanelTextField.h"
#include "TestRegistry.h"
#include "TimeListPicker.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QTest>

namespace {

// The panel over a shown, active board, recording what it hands over.
struct ShownPanel : PanelHost {
    ShownPanel()
    {
        // Only the title of a draft is kept, so these tests say nothing about the note, day or
        // list that was submitted.
        panel->setOnCreate([this](const EnhancedDraft& draft) { created.append(draft.title); });
        // The host ends the edit by clearing the task from inside the callback. The blank card
        // that the plus button opens after an edit relies on this.
        panel->setOnEndEditing([this] {
            ended++;
            panel->setEditingTask(nullptr);
        });
        board.show();
        board.activateWindow();
    }
    // Call this first in each test: focus changes and window shortcuts need an active window, and
    // without one the key presses below would go nowhere useful.
    bool ready() { return QTest::qWaitForWindowActive(&board); }
    // Sends the key to whatever holds the focus, as real typing would, and to the board when
    // nothing does. It does not wait for effects, so callers poll for those that arrive later.
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &board;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // The editor inside the field is the widget that takes focus and text, so focus checks and
    // typing must go to it and not to the field.
    GrowingTextView* title() const { return panel->card()->titleField()->editor(); }

    // In order of submission; an empty list is the proof that nothing was created.
    QStringList created;
    int ended = 0;
};

} // namespace

class TestCreateTaskPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closedCardIgnoresSaveAndEscape();
    void ctrlNOpensWithTheTitleFocused();
    void returnInTheTitleCreates();
    void ctrlReturnSavesFromAField();
    void escapeInAFieldCloses();
    void buttonsFollowTheMode();
    void chipsShowTheChoice();
    void morphSpringsFromTheCorner();
    void titleFieldStaysWithinThreeLines();
    void openListPopoverFollowsTheLists();
    // Qt Test calls the slot with the _data suffix first to fill the table, then runs its namesake
    // once for each row. The two names must stay in step.
    void keyboardComesBackAfterAPopover_data();
    void keyboardComesBackAfterAPopover();
    void calendarStaysBesideItsChipAcrossMonths_data();
    void calendarStaysBesideItsChipAcrossMonths();
};

void TestCreateTaskPanel::closedCardIgnoresSaveAndEscape()
{
    ShownPanel p;
    QVERIFY(p.ready());
    CreateTaskPanelModel* model = p.panel->model();
    model->openPanel();
    // A non-blank title is what enables submitting on an open card, so the card is closed with one
    // filled in rather than with a blank one.
    model->setTitle(QStringLiteral("left behind"));
    model->closePanel();
    QVERIFY(!p.panel->submitShortcut()->isEnabled());
    QVERIFY(!p.panel->cancelShortcut()->isEnabled());
    // The shortcuts are also tried with real keys, as a disabled shortcut alone would not show
    // that no other handler takes them.
    p.key(Qt::Key_Return, Qt::ControlModifier);
    p.key(Qt::Key_Escape);
    QVERIFY(p.created.isEmpty());
    QVERIFY(!model->isOpen());
}

void TestCreateTaskPanel::ctrlNOpensWithTheTitleFocused()
{
    ShownPanel p;
    QVERIFY(p.ready());
    p.key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(p.panel->model()->isOpen());
    QVERIFY(p.panel->submitShortcut()->isEnabled());
    // Focus may arrive only after events have run, hence the polling check.
    QTRY_VERIFY(p.title()->hasFocus());
    // Escape from the board (no field focused) closes through the window shortcut.
    p.title()->clearFocus();
    p.key(Qt::Key_Escape);
    QVERIFY(!p.panel->model()->isOpen());
}

void TestCreateTaskPanel::returnInTheTitleCreates()
{
    ShownPanel p;
    QVERIFY(p.ready());
    p.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(p.title()->hasFocus());
    p.key(Qt::Key_Return);
    // Return on an empty title neither creates nor closes; the same key does both once there is
    // text.
    QVERIFY(p.panel->model()->isOpen());
    QVERIFY(p.created.isEmpty());
    QTest::keyClicks(p.title(), QStringLiteral("buy milk"));
    p.key(Qt::Key_Return);
    QCOMPARE(p.created, QStringList { QStringLiteral("buy milk") });
    QVERIFY(!p.panel->model()->isOpen());
}

void TestCreateTaskPanel::ctrlReturnSavesFromAField()
{
    ShownPanel p;
    QVERIFY(p.ready());
    p.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(p.title()->hasFocus());
    QTest::keyClicks(p.title(), QStringLiteral("call"));
    GrowingTextView* note = p.panel->card()->noteField()->editor();
    note->setFocus();
    QTRY_VERIFY(note->hasFocus());
    QTest::keyClicks(note, QStringLiteral("mum"));
    // A plain Return belongs to the note and adds a line break; only with Ctrl does it submit.
    p.key(Qt::Key_Return);
    QCOMPARE(note->text(), QStringLiteral("mum\n"));
    p.key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(p.created, QStringList { QStringLiteral("call") });
}

void TestCreateTaskPanel::escapeInAFieldCloses()
{
    ShownPanel p;
    QVERIFY(p.ready());
    auto task = p.makeTask();
    p.panel->setEditingTask(task.get());
    QTRY_VERIFY(p.title()->hasFocus());
    p.key(Qt::Key_Escape);
    QVERIFY(!p.panel->model()->isOpen());
    // Exactly one report for one Escape: a second would mean that clearing the task in the
    // callback had ended the edit again.
    QCOMPARE(p.ended, 1);
    // The plus button opens blank again.
    p.panel->finishMorph();
    // The plus button is hidden while the card is fully open, so the closing morph has to be over
    // before it can be clicked.
    QTest::mouseClick(p.panel->fab(), Qt::LeftButton, {}, p.panel->fab()->rect().center());
    QVERIFY(p.panel->model()->isOpen());
    QCOMPARE(p.title()->text(), QString());
}

void TestCreateTaskPanel::buttonsFollowTheMode()
{
    ShownPanel p;
    QVERIFY(p.ready());
    CreateTaskCard* card = p.panel->card();
    p.panel->model()->openPanel();
    QCOMPARE(card->submitButton()->text(), QStringLiteral("创建"));
    QCOMPARE(card->trashButton()->toolTip(), QStringLiteral("取消"));
    QVERIFY(!card->submitButton()->isEnabled());
    QTest::keyClicks(p.title(), QStringLiteral(" "));
    // A title of blanks counts as empty. The next key makes it " x", which is enough.
    QVERIFY(!card->submitButton()->isEnabled());
    QTest::keyClicks(p.title(), QStringLiteral("x"));
    QVERIFY(card->submitButton()->isEnabled());

    auto task = p.makeTask();
    // The card is still open with " x" typed, so this also checks that the task's title replaces
    // an unfinished draft.
    p.panel->setEditingTask(task.get());
    QCOMPARE(card->submitButton()->text(), QStringLiteral("保存"));
    QCOMPARE(card->trashButton()->toolTip(), QStringLiteral("删除任务"));
    QCOMPARE(p.title()->text(), task->title());
}

void TestCreateTaskPanel::chipsShowTheChoice()
{
    ShownPanel p;
    QVERIFY(p.ready());
    CreateTaskCard* card = p.panel->card();
    CreateTaskPanelModel* model = p.panel->model();
    model->openPanel();
    QTest::mouseClick(card->todayChip(), Qt::LeftButton);
    QVERIFY(card->todayChip()->isAccent());
    // Today has its own chip, so the calendar chip offers nothing to clear until a day outside the
    // shortcuts is picked.
    QVERIFY(!card->calendarChip()->isClearable());
    model->pickDay(PanelHost::at(2026, 3, 20, 0, 0));
    QVERIFY(!card->todayChip()->isAccent());
    QVERIFY(card->calendarChip()->isAccent() && card->calendarChip()->isClearable());
    // Emits the chip's signal directly, which tests the card's reaction without depending on where
    // the clear mark is drawn.
    Q_EMIT card->calendarChip()->cleared();
    QCOMPARE(model->day(), std::nullopt);
    QVERIFY(!card->reminderChip()->isAccent());
    model->pickTime(PanelHost::at(2026, 3, 10, 9, 0));
    QVERIFY(card->reminderChip()->isAccent() && card->reminderChip()->isClearable());
    // The day had just been cleared, so picking 10 March, 9:00 as the time has also set the day,
    // and the today chip lights up again.
    QVERIFY(card->todayChip()->isAccent());
}

void TestCreateTaskPanel::morphSpringsFromTheCorner()
{
    ShownPanel p;
    QVERIFY(p.ready());
    // The shape is given in the panel's own coordinates; adding the panel's position makes it
    // comparable with the board's corner.
    const auto shapeOnBoard = [&] { return p.panel->shapeRect().translated(p.panel->pos()); };
    QCOMPARE(shapeOnBoard().size(), QSize(44, 44));
    const QPoint corner(p.board.width() - 18, p.board.height() - 16);
    // QRect::bottomRight() is the last pixel inside, not the edge. A 44 wide shape with its left
    // at 738 ends at 781, and adding 1 gives 782, which is 18 short of a board 800 wide.
    QCOMPARE(shapeOnBoard().bottomRight() + QPoint(1, 1), corner);

    p.panel->model()->openPanel();
    QVERIFY(p.panel->isMorphing());
    QTRY_VERIFY(!p.panel->isMorphing());
    // Compared with exactly 1.0: the spring has to land on its end value and not just near it.
    QCOMPARE(p.panel->morphProgress(), 1.0);
    QCOMPARE(shapeOnBoard().width(), CreateTaskCard::cardWidth);
    // The same corner as before opening, so the card grows up and to the left from a fixed point.
    QCOMPARE(shapeOnBoard().bottomRight() + QPoint(1, 1), corner);
    QVERIFY(!p.panel->fab()->isVisible());

    p.panel->model()->closePanel();
    QTRY_VERIFY(!p.panel->isMorphing());
    QCOMPARE(shapeOnBoard().size(), QSize(44, 44));
    QVERIFY(!p.panel->card()->isVisible());
}

void TestCreateTaskPanel::titleFieldStaysWithinThreeLines()
{
    ShownPanel p;
    QVERIFY(p.ready());
    p.panel->model()->openPanel();
    PanelTextField* field = p.panel->card()->titleField();
    const int line = field->lineHeight();
    // The height is the number of lines times the line height, plus 16. An empty title still takes
    // one line.
    QCOMPARE(field->height(), line + 16);
    p.panel->model()->setTitle(QStringLiteral("很长的标题").repeated(30));
    // 150 characters need more than three lines at the card's width, so the height stops at the
    // limit.
    QTRY_COMPARE(field->height(), 3 * line + 16);
}

void TestCreateTaskPanel::openListPopoverFollowsTheLists()
{
    ShownPanel p;
    QVERIFY(p.ready());
    CreateTaskPanelModel* model = p.panel->model();
    model->openPanel();
    p.panel->finishMorph();
    model->openListPicker();
    AnchoredPopover* popover = p.panel->card()->listPopover();
    QVERIFY(popover->isVisible());
    // Reads the content afresh at each call, so it stays right if the popover replaces its view.
    // Content of another type gives an empty list and fails the comparison. The row without an id
    // stands for no list.
    auto rowIds = [popover] {
        QList<std::optional<QUuid>> ids;
        if (const auto* view = qobject_cast<const ListPickerView*>(popover->content())) {
            for (const ListPickerView::Row& row : view->rows())
                ids.append(row.id);
        }
        return ids;
    };
    QCOMPARE(rowIds(), (QList<std::optional<QUuid>> { p.work->id(), p.home->id(), std::nullopt }));

    // "生活" is deleted while the popover shows it: the board hands over the lists left.
    p.panel->setCategories({ p.work.get() });
    QVERIFY(popover->isVisible());
    QCOMPARE(rowIds(), (QList<std::optional<QUuid>> { p.work->id(), std::nullopt }));
}

void TestCreateTaskPanel::keyboardComesBackAfterAPopover_data()
{
    QTest::addColumn<QString>("popover");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<bool>("inNote");
    // Three popovers, each left by Escape and by a pick, give six rows from the title; the two
    // rows after the loop start from the note.
    for (const QString& popover : { QStringLiteral("day"), QStringLiteral("time"),
             QStringLiteral("list") }) {
        QTest::addRow("%s, Escape, title", qPrintable(popover)) << popover << false << false;
        QTest::addRow("%s, pick, title", qPrintable(popover)) << popover << true << false;
    }
    QTest::newRow("day, pick, note") << QStringLiteral("day") << true << true;
    QTest::newRow("list, Escape, note") << QStringLiteral("list") << false << true;
}

void TestCreateTaskPanel::keyboardComesBackAfterAPopover()
{
    QFETCH(QString, popover);
    QFETCH(bool, pick);
    QFETCH(bool, inNote);
    ShownPanel p;
    QVERIFY(p.ready());
    p.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(p.title()->hasFocus());
    p.panel->finishMorph();
    QTest::keyClicks(p.title(), QStringLiteral("buy milk"));
    CreateTaskCard* card = p.panel->card();
    GrowingTextView* note = card->noteField()->editor();
    if (inNote) {
        // A scroll area receives its mouse events on the viewport, so the click goes there and not
        // to the editor itself.
        QTest::mouseClick(note->viewport(), Qt::LeftButton);
        QTRY_VERIFY(note->hasFocus());
    }
    GrowingTextView* field = inNote ? note : p.title();

    // The chip and its popover are chosen by the same word and must match; any word other than day
    // or time means the list.
    PanelChip* chip = popover == QLatin1String("day") ? card->calendarChip()
        : popover == QLatin1String("time")            ? card->reminderChip()
                                                      : card->listChip();
    AnchoredPopover* shown = popover == QLatin1String("day") ? card->datePopover()
        : popover == QLatin1String("time")                   ? card->timePopover()
                                                             : card->listPopover();
    QTest::mouseClick(chip, Qt::LeftButton);
    QVERIFY(shown->isVisible());
    // Opening it takes the keyboard from the fields.
    QVERIFY(!p.panel->model()->titleFocused() && !p.panel->model()->noteFocused());

    if (!pick) {
        // Sent straight to the popover, not through key(), so it does not depend on which widget
        // holds the focus at this moment.
        QTest::keyClick(shown, Qt::Key_Escape);
    } else if (auto* days = qobject_cast<CalendarGridPicker*>(shown->content())) {
        Q_EMIT days->picked(PanelHost::at(2026, 3, 20, 0, 0));
    } else if (auto* times = qobject_cast<TimeListPicker*>(shown->content())) {
        Q_EMIT times->picked(PanelHost::at(2026, 3, 10, 16, 0));
    } else if (auto* lists = qobject_cast<ListPickerView*>(shown->content())) {
        // The type of the content decides which signal is sent. If none of the three types fits,
        // nothing is picked and the wait for the popover to close fails.
        Q_EMIT lists->picked(p.home->id());
    }
    QTRY_VERIFY(!shown->isVisible());
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(inNote ? p.panel->model()->noteFocused() : p.panel->model()->titleFocused());
    // The keyboard works there at once: Return in the title creates, in the note it breaks
    // the line.
    p.key(Qt::Key_Return);
    if (inNote) {
        // The title holds "buy milk" and could be submitted, so an empty list shows that Return
        // went to the note.
        QVERIFY(p.created.isEmpty());
        QCOMPARE(note->text(), QStringLiteral("\n"));
    } else {
        QCOMPARE(p.created, QStringList { QStringLiteral("buy milk") });
    }
}

void TestCreateTaskPanel::calendarStaysBesideItsChipAcrossMonths_data()
{
    QTest::addColumn<QDate>("chosen");
    // Signed number of months to page: positive goes forward, negative back.
    QTest::addColumn<int>("months");
    // Weeks from Monday: January 2027 takes five rows, May six, February four.
    QTest::newRow("January to May 2027, a sixth week") << QDate(2027, 1, 15) << 4;
    // Three months back from May is February, so the grid shrinks from six rows to four.
    QTest::newRow("May to February 2027, four weeks") << QDate(2027, 5, 10) << -3;
    QTest::newRow("February to March 2027, a fifth week") << QDate(2027, 2, 10) << 1;
}

void TestCreateTaskPanel::calendarStaysBesideItsChipAcrossMonths()
{
    QFETCH(QDate, chosen);
    QFETCH(int, months);
    ShownPanel p;
    QVERIFY(p.ready());
    CreateTaskCard* card = p.panel->card();
    CreateTaskPanelModel* model = p.panel->model();
    model->openPanel();
    // The chip moves with the card while it morphs, so positions are measured only once it rests.
    QTRY_VERIFY(!p.panel->isMorphing());
    model->pickDay(PanelHost::at(chosen.year(), chosen.month(), chosen.day(), 0, 0));
    QTest::mouseClick(card->calendarChip(), Qt::LeftButton);
    AnchoredPopover* popover = card->datePopover();
    QVERIFY(popover->isVisible());
    auto* picker = qobject_cast<CalendarGridPicker*>(popover->content());
    QVERIFY(picker);
    // The popover and the card are compared in screen coordinates, since a popover's geometry is
    // not relative to the card.
    const auto globalRect = [](const QWidget* widget) {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    // The popover's geometry includes a margin for the shadow on each side; taking it off leaves
    // the visible calendar card.
    const int m = PanelStyle::shadowMargin;
    // How far the calendar's card stands off its chip, on whichever side it opened.
    const auto standOff = [&] {
        // With the chip from 500 to 520, a card ending at 493 is above and stands 7 off; a card
        // starting at 527 is below and also stands 7 off.
        const QRect chip = globalRect(card->calendarChip());
        const QRect shown = popover->geometry().adjusted(m, m, -m, -m);
        return shown.bottom() < chip.top() ? chip.top() - shown.bottom()
                                           : shown.top() - chip.bottom();
    };
    const int standOffBefore = standOff();
    // Seven cells make a week, so 35 cells are five rows.
    const int weeksBefore = int(picker->cells().size()) / 7;
    const int heightBefore = popover->height();
    // One click pages one month. The button's place is asked for again before each click, because
    // the picker may have changed size after the last one.
    for (int step = 0; step < qAbs(months); ++step)
        QTest::mouseClick(
            picker, Qt::LeftButton, {}, picker->monthButtonRect(months > 0 ? 1 : -1).center());
    // Counted from the first of the month, a day every month has: January 2027 plus 4 is 1 May
    // 2027.
    QCOMPARE(picker->monthStart(), QDate(chosen.year(), chosen.month(), 1).addMonths(months));
    // Guards the table: with an equal number of weeks the popover would have no reason to resize
    // and the checks below would prove nothing.
    QVERIFY(int(picker->cells().size()) / 7 != weeksBefore);
    QTRY_VERIFY(popover->height() != heightBefore);

    // The day row, "今天 / 明天 / ⋯", stays in sight beside the calendar, as far off as before.
    const QRect dayRow = globalRect(card->todayChip())
                             .united(globalRect(card->tomorrowChip()))
                             .united(globalRect(card->calendarChip()));
    // The union of the three chips also covers the gaps between them. Polled, because the popover
    // may move after it has resized.
    QTRY_VERIFY(!popover->geometry().adjusted(m, m, -m, -m).intersects(dayRow));
    QCOMPARE(standOff(), standOffBefore);
    // Here the shadow margin counts too: the whole popover has to fit the available area, not only
    // its visible card.
    QVERIFY(AnchoredPopover::availableArea(card->calendarChip()).contains(popover->geometry()));
    const bool above = popover->geometry().bottom() - m < dayRow.top();
    // Not flipped means above the chip, so the flag must still agree with the side the calendar is
    // really on.
    QCOMPARE(above, !popover->isFlipped());
}

TOVLI_TEST(TestCreateTaskPanel)
#include "tst_CreateTaskPanel.moc"
