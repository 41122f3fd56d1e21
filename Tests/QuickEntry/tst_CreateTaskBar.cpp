/*
 * Runs the quick-entry bar in a real window and checks the tasks it hands to the host, the state
 * of its model and where the keyboard focus is. Typing starts a pause that the test ends by hand
 * with elapse(); that sends a call to the fake client, and the test finishes the reply with a
 * draft or an error, which the bar shows as a card or a pill. A test therefore has to show the
 * window and wait for the focus before it types, and end the pause before it asks for a reply.
 * Each test builds its own host, so nothing is carried over except the process-wide notification
 * center.
 */
#include "AIError.h"
#include "AnalyzingPill.h"
#include "AnchoredPopover.h"
#include "BarHost.h"
#include "CreateTaskPanel.h"
#include "KeyCheckPill.h"
#include "KeyboardListMenu.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "PanelChip.h"
#include "ScheduleChip.h"
#include "TestRegistry.h"

#include <QRegularExpression>
#include <QShortcut>
#include <QTest>

// The quick-entry bar driven by keys and clicks as a user would: Return against Ctrl+Return
// with and without a suggestion, Escape, the list menu from the keyboard, the host's default
// list, the window's notifications, the popovers and the layout switch.
class TestCreateTaskBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnCreatesTheTrimmedLine();
    void blankLineCreatesNothing_data();
    void blankLineCreatesNothing();
    void shiftReturnKeepsAnInnerLineBreak();
    void returnAndCtrlReturn_data();
    void returnAndCtrlReturn();
    void acceptWithoutEnhancedCallbackCreatesThePlainWay();
    void escapeDismissesThenUnfocuses();
    void ctrlKOpensTheListMenuOnlyWhenFocused();
    void listMenuKeysAreClamped();
    void defaultListIsFollowedUntilTheUserPicks();
    void newShowingKeepsOnlyTheText_data();
    void newShowingKeepsOnlyTheText();
    void blurInputTakesTheFocus();
    void popoversAreExclusive();
    void hintShowsWhileUnfocused();
    void longTextStacksAndComesBack();
    void shortcutsAreNeverShared();
    void accessoryFollowsTheController();
    void acceptingFromTheFocusedCardLetsItGo_data();
    void acceptingFromTheFocusedCardLetsItGo();
    void keyThatCannotBeSentIsNamed();
};

void TestCreateTaskBar::returnCreatesTheTrimmedLine()
{
    BarHost h;
    h.bar->setDefaultListId(h.home->id());
    QVERIFY(h.show());
    // The focus arrives through the event loop, so it is waited for. Keys sent by h.key() go to
    // whichever widget has the focus, or to the window if none has.
    QTRY_VERIFY(h.field()->hasFocus());
    h.type(QStringLiteral("  buy milk  "));
    h.key(Qt::Key_Return);
    QCOMPARE(h.created.size(), 1);
    QCOMPARE(h.created.first().title, QStringLiteral("buy milk"));
    QCOMPARE(h.created.first().listId, std::optional(h.home->id()));
    QVERIFY(!h.created.first().dueDate && !h.created.first().reminderAt);
    QVERIFY(h.field()->text().isEmpty());
    QVERIFY(h.field()->hasFocus());
    // After a create the bar is ready for the next line: text gone, focus kept, and the list back
    // at the host's default, which is home here.
    QCOMPARE(h.model().chosenListId(), std::optional(h.home->id()));
}

void TestCreateTaskBar::blankLineCreatesNothing_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
}

void TestCreateTaskBar::blankLineCreatesNothing()
{
    QFETCH(QString, line);
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    // A list and a day are set first, to show that a Return with nothing to create leaves both as
    // they are.
    h.model().pickList(h.home->id());
    const QDateTime day = QuickEntryFixture::at(2026, 3, 11, 0, 0);
    h.model().scheduleChanged(day, std::nullopt);
    h.type(line);
    h.key(Qt::Key_Return);
    // Ctrl+Return takes another way to the same create step and must refuse a blank line too.
    h.key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(h.created.isEmpty());
    QCOMPARE(h.model().chosenDueDate(), std::optional(day));
    QCOMPARE(h.model().chosenListId(), std::optional(h.home->id()));
}

void TestCreateTaskBar::shiftReturnKeepsAnInnerLineBreak()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    h.type(QStringLiteral("first"));
    h.key(Qt::Key_Return, Qt::ShiftModifier);
    h.type(QStringLiteral("second"));
    h.key(Qt::Key_Return, Qt::ShiftModifier);
    h.key(Qt::Key_Return);
    QCOMPARE(h.created.size(), 1);
    // The field held "first", a break, "second" and a second break. Trimming cuts the break at the
    // end and leaves the inner one.
    QCOMPARE(h.created.first().title, QStringLiteral("first\nsecond"));
}

void TestCreateTaskBar::returnAndCtrlReturn_data()
{
    QTest::addColumn<bool>("withSuggestion");
    QTest::addColumn<bool>("ctrl");
    // The last two columns are the expected number of calls: plain for onCreate with the raw line,
    // organised for onCreateEnhanced with the accepted draft.
    QTest::addColumn<int>("plain");
    QTest::addColumn<int>("organised");
    QTest::newRow("no suggestion, Return") << false << false << 1 << 0;
    QTest::newRow("no suggestion, Ctrl+Return") << false << true << 1 << 0;
    QTest::newRow("suggestion, Return sends the raw line") << true << false << 1 << 0;
    QTest::newRow("suggestion, Ctrl+Return accepts it") << true << true << 0 << 1;
}

void TestCreateTaskBar::returnAndCtrlReturn()
{
    QFETCH(bool, withSuggestion);
    QFETCH(bool, ctrl);
    QFETCH(int, plain);
    QFETCH(int, organised);
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    const QString line = QStringLiteral("write report tomorrow for work");
    if (withSuggestion) {
        QVERIFY(h.suggest(line, QStringLiteral("Write report")));
        // Both shortcuts answer to Ctrl+Return. Qt treats two enabled shortcuts with the same key
        // in one window as ambiguous and triggers neither as usual, so one must be off while the
        // other is on.
        QVERIFY(!h.bar->submitShortcut()->isEnabled());
        QVERIFY(h.bar->suggestionPanel()->acceptShortcut()->isEnabled());
    } else {
        h.type(line);
        QVERIFY(h.bar->submitShortcut()->isEnabled());
    }
    h.key(Qt::Key_Return, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(h.created.size(), plain);
    QCOMPARE(h.enhanced.size(), organised);
    if (plain)
        QCOMPARE(h.created.first().title, line);
    if (organised) {
        // The draft named its list by the text "工作" and its day as "2026-03-11". Accepting has
        // turned them into the id of the work list and midnight of that day in Shanghai.
        QCOMPARE(h.enhanced.first().title, QStringLiteral("Write report"));
        QCOMPARE(h.enhanced.first().listId, std::optional(h.work->id()));
        QCOMPARE(
            h.enhanced.first().dueDate, std::optional(QuickEntryFixture::at(2026, 3, 11, 0, 0)));
        QVERIFY(h.field()->hasFocus());
    }
    QVERIFY(h.field()->text().isEmpty());
    // Gives pending events a turn, so that the card is checked after the bar has settled.
    QApplication::processEvents();
    QVERIFY(!h.bar->suggestionPanel());
}

void TestCreateTaskBar::acceptWithoutEnhancedCallbackCreatesThePlainWay()
{
    // The arguments are the light palette and no onCreateEnhanced, so an accepted suggestion has
    // to go out through onCreate.
    BarHost h(false, false);
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    QVERIFY(h.suggest(QStringLiteral("call mum tomorrow about work"), QStringLiteral("Call mum")));
    h.key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(h.created.size(), 1);
    // The title, list and day are those of the suggestion and not the typed line: leaving out the
    // callback changes the way out, not the content.
    QCOMPARE(h.created.first().title, QStringLiteral("Call mum"));
    QCOMPARE(h.created.first().listId, std::optional(h.work->id()));
    QCOMPARE(h.created.first().dueDate, std::optional(QuickEntryFixture::at(2026, 3, 11, 0, 0)));
    QVERIFY(h.field()->text().isEmpty());
}

void TestCreateTaskBar::escapeDismissesThenUnfocuses()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    const QString line = QStringLiteral("write report tomorrow for work");
    QVERIFY(h.suggest(line, QStringLiteral("Write report")));
    h.key(Qt::Key_Escape);
    QApplication::processEvents();
    // The first Escape is used up by the card; the text and the focus stay. With no card left, the
    // second one gives up the focus, and the text is still kept.
    QVERIFY(!h.bar->suggestionPanel());
    QCOMPARE(h.field()->text(), line);
    QVERIFY(h.field()->hasFocus());
    h.key(Qt::Key_Escape);
    QTRY_VERIFY(!h.field()->hasFocus());
    QVERIFY(!h.model().focused());
    QCOMPARE(h.field()->text(), line);
}

void TestCreateTaskBar::ctrlKOpensTheListMenuOnlyWhenFocused()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    h.key(Qt::Key_Escape);
    QTRY_VERIFY(!h.field()->hasFocus());
    // Nothing in the bar has the focus now, so the key goes to the window, where the list shortcut
    // must not react.
    QTest::keyClick(&h.window, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(!h.model().pickerOpen());

    h.field()->setFocus();
    QTRY_VERIFY(h.model().focused());
    QTest::keyClick(h.field(), Qt::Key_K, Qt::ControlModifier);
    QVERIFY(h.model().pickerOpen());
    QTRY_VERIFY(h.bar->listPopover()->isVisible());
    // While the menu is open it has the keyboard, and the model counts the field as unfocused.
    // Closing the menu reverses this, as checked at the end.
    QVERIFY(!h.model().focused());
    QTRY_VERIFY(h.bar->listMenu() && h.bar->listMenu()->hasFocus());
    // The same keys sent to the menu close it again, so Ctrl+K works as a toggle from either side.
    QTest::keyClick(h.bar->listMenu(), Qt::Key_K, Qt::ControlModifier);
    QVERIFY(!h.model().pickerOpen());
    QTRY_VERIFY(!h.bar->listPopover()->isVisible());
    QVERIFY(h.model().focused());
    QTRY_VERIFY(h.field()->hasFocus());
}

void TestCreateTaskBar::listMenuKeysAreClamped()
{
    BarHost h;
    h.bar->setDefaultListId(h.work->id());
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    h.model().togglePicker();
    QTRY_VERIFY(h.bar->listMenu() && h.bar->listMenu()->isVisible());
    KeyboardListMenu* menu = h.bar->listMenu();
    // Gives the id of the row marked as chosen. The row for no list has nullopt as its id, so a
    // null QUuid is returned when no row is marked, which keeps the two cases apart.
    const auto chosenRow = [&]() -> std::optional<QUuid> {
        for (const auto& row : h.bar->listMenu()->rowsView()->rows()) {
            if (row.chosen)
                return row.id;
        }
        return QUuid();
    };
    // The rows are work, home and no list, starting at work. Up stays at work, Down goes to home,
    // Down again to no list, and a third Down stays there instead of wrapping round.
    QTest::keyClick(menu, Qt::Key_Up);
    QCOMPARE(h.model().chosenListId(), std::optional(h.work->id()));
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(h.model().chosenListId(), std::optional(h.home->id()));
    QCOMPARE(chosenRow(), std::optional(h.home->id()));
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(h.model().chosenListId(), std::nullopt);
    QCOMPARE(chosenRow(), std::nullopt);
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(h.model().chosenListId(), std::nullopt);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(!h.model().pickerOpen());
    QVERIFY(h.model().focused());
    // Moving with the arrows counts as the user's pick, even though it ended on no list.
    QVERIFY(h.model().userPickedList());
}

void TestCreateTaskBar::defaultListIsFollowedUntilTheUserPicks()
{
    BarHost h;
    QVERIFY(h.show());
    h.bar->setDefaultListId(h.work->id());
    QCOMPARE(h.model().chosenListId(), std::optional(h.work->id()));
    h.model().pickList(h.home->id());
    // The user's pick of home stands against a change of the default. The new default, no list,
    // comes into force after the create below.
    h.bar->setDefaultListId(std::nullopt);
    QCOMPARE(h.model().chosenListId(), std::optional(h.home->id()));
    h.type(QStringLiteral("x"));
    h.key(Qt::Key_Return);
    QCOMPARE(h.created.first().listId, std::optional(h.home->id()));
    QCOMPARE(h.model().chosenListId(), std::nullopt);
    // The create has also ended the user's pick, so a change of the default is followed again.
    h.bar->setDefaultListId(h.work->id());
    QCOMPARE(h.model().chosenListId(), std::optional(h.work->id()));
}

void TestCreateTaskBar::newShowingKeepsOnlyTheText_data()
{
    QTest::addColumn<QString>("how");
    // True where the window's notification is posted: then the suggestion must be gone. The bar
    // row hides and shows just the bar, posts nothing and keeps the suggestion.
    QTest::addColumn<bool>("controllerReset");
    // The window hidden and shown again: the bar leaves and comes back, then the shell posts.
    QTest::newRow("window shown again") << QStringLiteral("window") << true;
    // "打开 Tovli" with the window already in front posts again without hiding anything.
    QTest::newRow("window shown while in front") << QStringLiteral("notice") << true;
    QTest::newRow("bar back on screen") << QStringLiteral("bar") << false;
}

void TestCreateTaskBar::newShowingKeepsOnlyTheText()
{
    QFETCH(QString, how);
    QFETCH(bool, controllerReset);
    BarHost h;
    h.bar->setDefaultListId(h.work->id());
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    const QString line = QStringLiteral("write report tomorrow for work");
    QVERIFY(h.suggest(line, QStringLiteral("Write report")));
    // Moves everything away from its starting state: another list than the default, a day with a
    // reminder, and no focus. Each of these must be back afterwards, while the text stays.
    h.model().pickList(h.home->id());
    h.model().scheduleChanged(
        QuickEntryFixture::at(2026, 3, 12, 0, 0), QuickEntryFixture::at(2026, 3, 12, 9, 0));
    h.model().setFocused(false);

    if (how == QLatin1String("bar")) {
        h.bar->hide();
        h.bar->show();
    } else {
        if (how == QLatin1String("window")) {
            h.window.hide();
            h.f.clock.advanceSeconds(60);
            QVERIFY(h.show());
        }
        // Posted after the window is back, in the order the shell uses. For "notice" it is the
        // only thing that happens.
        NotificationCenter::defaultCenter().post(NotificationName::tovliWindowShown);
    }
    QCOMPARE(h.field()->text(), line);
    QCOMPARE(h.model().chosenListId(), std::optional(h.work->id()));
    QCOMPARE(h.model().chosenDueDate(), std::nullopt);
    QCOMPARE(h.model().chosenReminderAt(), std::nullopt);
    QVERIFY(h.model().focused());
    // The list follows the host's default again.
    h.bar->setDefaultListId(h.home->id());
    QCOMPARE(h.model().chosenListId(), std::optional(h.home->id()));
    QApplication::processEvents();
    // One comparison serves both cases: the card is missing exactly when a reset was expected.
    QCOMPARE(h.bar->suggestionPanel() == nullptr, controllerReset);
    // No new request until the text changes.
    QVERIFY(!h.f.elapse());
    QCOMPARE(h.f.client.calls.size(), 1);
}

void TestCreateTaskBar::blurInputTakesTheFocus()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    NotificationCenter::defaultCenter().post(NotificationName::tovliBlurInput);
    // The model changes as the notification is posted; the widget's focus may follow through the
    // event loop and is waited for.
    QVERIFY(!h.model().focused());
    QTRY_VERIFY(!h.field()->hasFocus());
}

void TestCreateTaskBar::popoversAreExclusive()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    QTest::mouseClick(h.bar->listChip(), Qt::LeftButton);
    QTRY_VERIFY(h.bar->listPopover()->isVisible());
    // Opened through the model while the list popover is still up. The bar has to close the list
    // itself, in the model as well as on screen.
    h.model().toggleSchedule();
    QTRY_VERIFY(h.bar->schedulePopover()->isVisible());
    QVERIFY(!h.bar->listPopover()->isVisible());
    QVERIFY(!h.model().pickerOpen());
    // Closed by any cause (here: hidden as a click outside would), the field gets the focus.
    h.bar->schedulePopover()->hide();
    QVERIFY(!h.model().schedulePickerOpen());
    QVERIFY(h.model().focused());
    QTRY_VERIFY(h.field()->hasFocus());
}

void TestCreateTaskBar::hintShowsWhileUnfocused()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    // The chips and the hint take turns: chips while the field has the focus, the hint while it
    // has not.
    QVERIFY(h.bar->chipsRow()->isVisible());
    QVERIFY(!h.bar->shortcutHint()->isVisible());
    h.key(Qt::Key_Escape);
    QTRY_VERIFY(h.bar->shortcutHint()->isVisible());
    QVERIFY(!h.bar->chipsRow()->isVisible());
    // A click on the hint reaches the bar and focuses the field.
    const QPoint onHint = h.bar->shortcutHint()->rect().center();
    // QTest sends the click straight to the widget it is given, so the hint's centre is mapped to
    // the bar's surface and sent there.
    QTest::mouseClick(h.bar->barSurface(), Qt::LeftButton, {},
        h.bar->shortcutHint()->mapTo(h.bar->barSurface(), onHint));
    QTRY_VERIFY(h.field()->hasFocus());
    // No list, no day: "无清单" on the list chip, the plain alarm glyph on the schedule chip.
    QCOMPARE(h.model().name(h.model().chosenListId()), QStringLiteral("无清单"));
    QCOMPARE(h.bar->scheduleChip()->glyph(), QStringLiteral("alarm"));
    QVERIFY(h.bar->scheduleChip()->label().isEmpty());
}

void TestCreateTaskBar::longTextStacksAndComesBack()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    QVERIFY(!h.bar->isMultiline());
    QVERIFY(h.bar->singleLineHeight() >= 17);
    const int oneLine = h.bar->barSurface()->height();
    // The line height can have a fraction, while the field's height is a whole number of pixels,
    // so the fraction is cut off before comparing.
    QCOMPARE(h.bar->fieldDisplayHeight(), int(h.bar->singleLineHeight()));
    // A Chinese line that fits stays on one line: the line is measured with the real font.
    h.insert(QStringLiteral("明天下午三点开会"));
    QVERIFY(!h.bar->isMultiline());
    h.insert(QStringLiteral("，讨论第三季度的预算和人员安排，并准备好会议纪要和下周的计划"));
    QTRY_VERIFY(h.bar->isMultiline());
    QVERIFY(h.bar->barSurface()->height() > oneLine);
    // The chips' top edge must be at or below the field's bottom edge: a field at y 10 with height
    // 40 needs the chips at 50 or more.
    QVERIFY(h.bar->chipsRow()->mapTo(h.bar->barSurface(), QPoint()).y()
        > h.field()->mapTo(h.bar->barSurface(), QPoint()).y() + h.field()->height() - 1);
    for (int i = 0; i < 20; ++i)
        h.insert(QStringLiteral("更多的文字"));
    // Another 100 characters would need more room, but the field stops at six lines. The product
    // is taken before the fraction is cut: a line of 17.6 gives 105, not 6 * 17 = 102.
    QTRY_COMPARE(h.bar->fieldDisplayHeight(), int(6 * h.bar->singleLineHeight()));
    h.field()->selectAll();
    h.key(Qt::Key_Backspace);
    QTRY_VERIFY(!h.bar->isMultiline());
    // An emptied bar must return to the height measured at the start, with nothing left over from
    // the stacked layout.
    QTRY_COMPARE(h.bar->barSurface()->height(), oneLine);
    QVERIFY(h.bar->width() <= h.window.width());
    // The surface is 14 pixels wider on each side than the width that maxWidth limits, so these
    // are taken off first.
    QVERIFY(h.bar->barSurface()->width() - 2 * 14 <= CreateTaskBar::maxWidth);
}

void TestCreateTaskBar::shortcutsAreNeverShared()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    // This line also starts the pause that is ended much later, after the first panel is gone.
    h.type(QStringLiteral("write report tomorrow for work"));
    QVERIFY(h.bar->submitShortcut()->isEnabled());
    QVERIFY(h.bar->focusShortcut()->isEnabled());

    // The create/edit panel in the same window owns Ctrl+N; the bar gives it up.
    auto* panel = new CreateTaskPanel(&h.window, QuickEntryFixture::calendar());
    panel->show();
    h.field()->clearFocus();
    h.field()->setFocus();
    QApplication::processEvents();
    QVERIFY(panel->newTaskShortcut()->isEnabled());
    QVERIFY(!h.bar->focusShortcut()->isEnabled());
    // With the bar's shortcut off, the panel's is the one left for Ctrl+N, so the key opens the
    // panel instead of being ambiguous.
    QTest::keyClick(&h.window, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(panel->model()->isOpen());
    // Deleted by hand so that the rest of the test begins without a panel in the window.
    delete panel;

    // With a suggestion on show Ctrl+Return is the card's alone.
    h.field()->setFocus();
    QTRY_VERIFY(h.field()->hasFocus());
    QVERIFY(h.f.elapse());
    // The reply is built here and not by suggest(), which would type the line a second time.
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Write report"));
    d.dueDate = QStringLiteral("2026-03-11");
    h.f.lastReply()->finishWithDraft(d);
    QApplication::processEvents();
    QVERIFY(h.bar->suggestionPanel());
    QVERIFY(!h.bar->submitShortcut()->isEnabled());
    QVERIFY(h.bar->suggestionPanel()->acceptShortcut()->isEnabled());

    // The create/edit panel opened over the card: its Ctrl+Return saves, the card's gives way.
    auto* editor = new CreateTaskPanel(&h.window, QuickEntryFixture::calendar());
    QList<EnhancedDraft> fromPanel;
    editor->setOnCreate([&](const EnhancedDraft& draft) { fromPanel.append(draft); });
    editor->show();
    editor->model()->openPanel();
    editor->finishMorph();
    editor->model()->setTitle(QStringLiteral("from the panel"));
    QTRY_VERIFY(!h.bar->suggestionPanel()->acceptShortcut()->isEnabled());
    // The card is still there, so both lists are checked: the panel must have saved its draft, and
    // the card must not have been accepted by the same keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(fromPanel.size(), 1);
    QVERIFY(h.enhanced.isEmpty());
    // The callback refers to fromPanel, which is destroyed before the window that owns the panel.
    // Deleting the panel here ends that reference in time.
    delete editor;
}

void TestCreateTaskBar::accessoryFollowsTheController()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    h.type(QStringLiteral("plan the trip to Hangzhou"));
    // Typing alone shows nothing yet. The pill appears when the pause ends and the call is out.
    QVERIFY(!h.bar->analyzingPill()->isVisible());
    QVERIFY(h.f.elapse());
    QVERIFY(h.bar->analyzingPill()->isVisible());
    QVERIFY(!h.bar->suggestionPanel());

    // The service says the key is not valid: nothing is asked any more, and the bar says why.
    h.f.lastReply()->finishWithError(AIError::apiError(QStringLiteral("HTTP 401")));
    QVERIFY(!h.bar->analyzingPill()->isVisible());
    QVERIFY(h.bar->keyCheckPill()->isVisible());
    QCOMPARE(h.bar->keyCheckPill()->text(), KeyCheckPill::message());
    h.type(QStringLiteral("!"));
    // No pause has been started by the new character, so there is nothing to end. The pill stays
    // until the key changes, not until the text does.
    QVERIFY(!h.f.elapse());
    QVERIFY(h.bar->keyCheckPill()->isVisible());
    h.f.config->setApiKey(QStringLiteral("a-new-key"));
    // Setting another key takes the pill away at once, and the next typed character leads to a
    // call that carries the new key.
    QVERIFY(!h.bar->keyCheckPill()->isVisible());
    h.type(QStringLiteral("!"));
    QVERIFY(h.f.elapse());
    QCOMPARE(h.f.client.calls.last().apiKey, QStringLiteral("a-new-key"));
}

void TestCreateTaskBar::acceptingFromTheFocusedCardLetsItGo_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+Return accepts") << QStringLiteral("accept");
    QTest::newRow("Escape dismisses") << QStringLiteral("dismiss");
}

void TestCreateTaskBar::acceptingFromTheFocusedCardLetsItGo()
{
    QFETCH(QString, how);
    // Hiding a card that holds the focus hands the focus back to the bar, which refreshes the
    // bar while it is still letting the card go.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("null receiver")));
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    QVERIFY(h.suggest(QStringLiteral("write report tomorrow for work"), QStringLiteral("Write report")));
    GrowingTextView* title = h.bar->suggestionPanel()->titleEditor();
    // A text edit receives its mouse events on the viewport, so the click goes there to give the
    // card's title the focus.
    QTest::mouseClick(title->viewport(), Qt::LeftButton);
    QTRY_VERIFY(title->hasFocus());
    if (how == QLatin1String("accept"))
        QTest::keyClick(title, Qt::Key_Return, Qt::ControlModifier);
    else
        QTest::keyClick(title, Qt::Key_Escape);
    // Checked before events are processed: the bar must have let the card go within the key press
    // itself.
    QVERIFY(!h.bar->suggestionPanel());
    QCOMPARE(h.enhanced.size(), how == QLatin1String("accept") ? 1 : 0);
    QTRY_VERIFY(h.field()->hasFocus());
    QApplication::processEvents();
    // Checked again once the focus has moved and events have run, as a refresh on the way must not
    // bring the card back.
    QVERIFY(!h.bar->suggestionPanel());
}

void TestCreateTaskBar::keyThatCannotBeSentIsNamed()
{
    BarHost h;
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    // A key pasted with a line break and a second header after it.
    h.f.config->setApiKey(QStringLiteral("AIza-1\r\nX-Injected: yes"));
    // A key that can't be sent is not reported while the field is empty. The pill comes with the
    // first typed text, without waiting for a pause.
    QVERIFY(!h.bar->keyCheckPill()->isVisible());
    h.type(QStringLiteral("plan the trip to Hangzhou"));
    QVERIFY(h.bar->keyCheckPill()->isVisible());
    QCOMPARE(h.bar->keyCheckPill()->text(),
        QStringLiteral("API Key 含空格或控制字符，请在 AI 设置中检查"));
    // No pause was started and the client was not called, so the key never left the bar.
    QVERIFY(!h.f.elapse());
    QVERIFY(h.f.client.calls.isEmpty());

    h.f.config->setApiKey(QStringLiteral("AIza-1"));
    QVERIFY(!h.bar->keyCheckPill()->isVisible());
    h.type(QStringLiteral("!"));
    // Replacing the key is enough to recover: the next character starts a pause again, and the
    // call made when it ends carries the new key.
    QVERIFY(h.f.elapse());
    QCOMPARE(h.f.client.calls.last().apiKey, QStringLiteral("AIza-1"));
}

TOVLI_TEST(TestCreateTaskBar)
#include "tst_CreateTaskBar.moc"
