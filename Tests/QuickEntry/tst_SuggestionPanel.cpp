/*
 * Builds a real SuggestionPanel over a real TaskSuggestionController and checks both directions
 * between them. Edits and clicks in the panel must reach the controller's draft, and changes made
 * on the controller must show in the panel's editors and chips. Accepting and dismissing are
 * different: the panel reports them as signals and leaves the decision to its owner, so the card
 * stays usable after each. Each test builds its own Card, which takes the controller through
 * input, pause and reply before the panel is created.
 */
#include "AnchoredPopover.h"
#include "GrowingTextView.h"
#include "ListPickerView.h"
#include "PanelChip.h"
#include "PlainText.h"
#include "QuickEntryFixture.h"
#include "Radix.h"
#include "ScheduleChip.h"
#include "SchedulePopover.h"
#include "SuggestionPanel.h"
#include "TaskSuggestionController.h"
#include "TestRegistry.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

// The suggestion card over a controller that holds a suggestion: note section, header, title
// height, the accept and dismiss routes, the chips and the list menu, and text from the model
// shown as plain text.
class TestSuggestionPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noteOpensOnlyWhenThereIsOne_data();
    void noteOpensOnlyWhenThereIsOne();
    void addNoteShowsTheEmptyEditor();
    void headerShowsTheSummary();
    void titleHeightIsClamped();
    void acceptAndDismissRoutes();
    void scheduleChipFollowsTheDraft();
    void listMenu();
    void modelTextIsPlain();

private:
    // The member order matters. The controller uses the fixture's config, client and timer, and
    // the panel points at the controller, so each is declared after what it needs and destroyed
    // before it.
    struct Card {
        QuickEntryFixture f;
        TaskSuggestionController c { f.config.get(), &f.client, f.timer(),
            QuickEntryFixture::calendar() };
        std::unique_ptr<SuggestionPanel> panel;

        // An empty list argument means the fixture's own lists. The same choice is made for the
        // controller and for the panel, so that both resolve ids against the same set.
        explicit Card(const TaskDraft& draft, const QList<CategoryInfo>& lists = {})
        {
            c.inputChanged(QStringLiteral("raw line that was typed"),
                lists.isEmpty() ? f.lists() : lists, f.clock.currentDateTime());
            // If the pause does not end or no request was made, the panel stays null. Tests check
            // it before use, so that such a failure is reported instead of crashing.
            if (!f.elapse() || !f.lastReply())
                return;
            f.lastReply()->finishWithDraft(draft);
            panel = std::make_unique<SuggestionPanel>(&c, lists.isEmpty() ? f.lists() : lists);
            panel->resize(420, panel->sizeHint().height());
            // Needed for the visibility checks, since a child of a hidden widget never counts as
            // visible.
            panel->show();
        }
    };
    // A null note leaves the draft's note as the fixture made it. The category is the name of one
    // of the fixture's lists, so the suggestion starts with that list chosen.
    static TaskDraft sample(const char* note = nullptr)
    {
        TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Write the report"));
        if (note)
            d.note = QString::fromUtf8(note);
        d.category = QStringLiteral("工作");
        return d;
    }
};

void TestSuggestionPanel::noteOpensOnlyWhenThereIsOne_data()
{
    QTest::addColumn<bool>("withNote");
    QTest::newRow("with a note") << true;
    QTest::newRow("without a note") << false;
}

void TestSuggestionPanel::noteOpensOnlyWhenThereIsOne()
{
    QFETCH(bool, withNote);
    Card card(sample(withNote ? "· 附上数据" : nullptr));
    QVERIFY(card.panel);
    QCOMPARE(card.panel->showsNote(), withNote);
    QCOMPARE(card.panel->noteEditor()->isVisible(), withNote);
    // The button and the editor exclude each other: the button is offered just when there is no
    // note to show.
    QCOMPARE(card.panel->addNoteButton()->isVisible(), !withNote);
    if (withNote)
        QCOMPARE(card.panel->noteEditor()->text(), QStringLiteral("· 附上数据"));
}

void TestSuggestionPanel::addNoteShowsTheEmptyEditor()
{
    Card card(sample());
    QVERIFY(card.panel);
    QTest::mouseClick(card.panel->addNoteButton(), Qt::LeftButton);
    QVERIFY(card.panel->noteEditor()->isVisible());
    QVERIFY(!card.panel->addNoteButton()->isVisible());
    QCOMPARE(card.panel->noteEditor()->placeholder(), QStringLiteral("备注（可选）"));
    QTest::keyClicks(card.panel->noteEditor(), QStringLiteral("x"));
    // Typing in the editor writes straight through to the controller's draft, with no separate
    // commit.
    QCOMPARE(card.c.draftNote(), QStringLiteral("x"));
}

void TestSuggestionPanel::headerShowsTheSummary()
{
    TaskDraft d = sample();
    d.summary = QStringLiteral("整理标题·识别时间");
    Card with(d);
    // The panel adds the leading dot itself. Without a summary the whole text is empty, so no lone
    // dot is left.
    QCOMPARE(with.panel->summaryText(), QStringLiteral("· 整理标题·识别时间"));
    Card without(sample());
    QVERIFY(without.panel->summaryText().isEmpty());
}

void TestSuggestionPanel::titleHeightIsClamped()
{
    Card card(sample());
    QVERIFY(card.panel);
    card.c.setDraftTitle(QString());
    // The height is retried because the editor may resize after the text change has been
    // processed. Empty text gives the lower bound.
    QTRY_COMPARE(card.panel->titleEditor()->height(), SuggestionPanel::minTitleHeight);
    // Seven characters repeated 40 times make 280, far more than the card's width of 420 can hold
    // within the upper bound.
    card.c.setDraftTitle(QStringLiteral("一个很长的标题").repeated(40));
    QTRY_COMPARE(card.panel->titleEditor()->height(), SuggestionPanel::maxTitleHeight);
}

void TestSuggestionPanel::acceptAndDismissRoutes()
{
    Card card(sample());
    QVERIFY(card.panel);
    QSignalSpy accepted(card.panel.get(), &SuggestionPanel::accepted);
    QSignalSpy dismissed(card.panel.get(), &SuggestionPanel::dismissed);
    // Return accepts even with a blank title; the controller then refuses.
    card.panel->titleEditor()->setFocus();
    card.panel->titleEditor()->selectAll();
    QTest::keyClick(card.panel->titleEditor(), Qt::Key_Backspace);
    QTest::keyClick(card.panel->titleEditor(), Qt::Key_Return);
    QCOMPARE(accepted.size(), 1);
    // With a blank title the controller returns false and keeps the suggestion, so the card still
    // has something to show and the user can go on editing.
    QVERIFY(!card.c.accept());
    QVERIFY(card.c.suggestion());
    QTest::mouseClick(card.panel->acceptButton(), Qt::LeftButton);
    // The button does not look at the title either: it emits a second time while the title is
    // still blank.
    QCOMPARE(accepted.size(), 2);

    QTest::keyClick(card.panel->titleEditor(), Qt::Key_Escape);
    QTest::mouseClick(
        card.panel->closeButton(), Qt::LeftButton, {}, card.panel->closeButton()->rect().center());
    QTest::mouseClick(card.panel->useOriginalButton(), Qt::LeftButton);
    // Escape, the close button and the use-original button each emit once. Nothing here handles
    // the signal, so the panel survives all three.
    QCOMPARE(dismissed.size(), 3);
    QCOMPARE(card.panel->closeButton()->toolTip(), QStringLiteral("使用原文"));
    QCOMPARE(card.panel->acceptButton()->toolTip(), QStringLiteral("接受 AI 建议并创建任务"));
}

void TestSuggestionPanel::scheduleChipFollowsTheDraft()
{
    Card card(sample());
    QVERIFY(card.panel);
    ScheduleChip* chip = card.panel->scheduleChip();
    QCOMPARE(chip->glyph(), QStringLiteral("alarm"));
    QCOMPARE(chip->label(), QStringLiteral("时间"));
    QVERIFY(!chip->isActive());
    // The label is relative to the fixture's clock, which stands at 10 March 2026; that makes the
    // 11th tomorrow. A due date alone shows the day without a time.
    card.c.setDraftDueDate(QuickEntryFixture::at(2026, 3, 11, 0, 0));
    QCOMPARE(chip->glyph(), QStringLiteral("calendar"));
    QCOMPARE(chip->label(), QStringLiteral("明天"));
    QVERIFY(chip->isActive());
    // Once a reminder is set, the chip changes to the filled alarm and adds the time to the day.
    card.c.setDraftReminderAt(QuickEntryFixture::at(2026, 3, 11, 9, 30));
    QCOMPARE(chip->glyph(), QStringLiteral("alarm.fill"));
    QCOMPARE(chip->label(), QStringLiteral("明天 09:30"));

    // The popover's "清除" clears both, and the chip goes back to its plain look.
    QTest::mouseClick(chip, Qt::LeftButton);
    QTRY_VERIFY(card.panel->schedulePopover()->isVisible());
    // The cast gives null if the popover holds some other widget, and the check below catches
    // that.
    auto* popover = qobject_cast<SchedulePopover*>(card.panel->schedulePopover()->content());
    QVERIFY(popover);
    QTest::mouseClick(popover->clearButton(), Qt::LeftButton);
    QVERIFY(!card.c.draftDueDate());
    QVERIFY(!card.c.draftReminderAt());
    QCOMPARE(chip->glyph(), QStringLiteral("alarm"));
    QVERIFY(!chip->isActive());
}

void TestSuggestionPanel::listMenu()
{
    Card card(sample());
    QVERIFY(card.panel);
    QCOMPARE(card.panel->listChip()->toolTip(), PlainText::toolTip(QStringLiteral("工作")));
    QTest::mouseClick(card.panel->listChip(), Qt::LeftButton);
    QTRY_VERIFY(card.panel->listPopover()->isVisible());
    auto* rows = qobject_cast<ListPickerView*>(card.panel->listPopover()->content());
    QVERIFY(rows);
    // One row for no list, then the fixture's two lists. Row 1 is the one the draft's category
    // named, and row 2 is home.
    QCOMPARE(rows->rows().size(), 3);
    QCOMPARE(rows->rows().first().name, QStringLiteral("无分类"));
    QVERIFY(rows->rows().at(1).chosen);
    // One click chooses and closes.
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(2).center());
    QCOMPARE(card.c.draftListId(), std::optional(card.f.home));
    QTRY_VERIFY(!card.panel->listPopover()->isVisible());

    // An id no list has: the no-list colour and name, and no row is chosen.
    card.c.setDraftListId(QUuid::createUuid());
    // A fresh random id matches no list, so name and colour fall back to those of the no-list
    // choice while the draft keeps the id.
    QCOMPARE(card.panel->name(card.c.draftListId()), QStringLiteral("无分类"));
    QCOMPARE(
        card.panel->color(card.c.draftListId()), Radix::sand9().resolved(card.panel->palette()));
    QTest::mouseClick(card.panel->listChip(), Qt::LeftButton);
    QTRY_VERIFY(card.panel->listPopover()->isVisible());
    // Read again after reopening, so the test does not depend on the popover keeping the same
    // content widget.
    rows = qobject_cast<ListPickerView*>(card.panel->listPopover()->content());
    // This includes the no-list row: the fallback affects the chip's name and colour, not which
    // row is marked as chosen.
    for (const auto& row : rows->rows())
        QVERIFY(!row.chosen);
}

void TestSuggestionPanel::modelTextIsPlain()
{
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("<b>Bold</b> & <img src=x>"));
    d.summary = QStringLiteral("<i>tag</i>");
    d.category = QStringLiteral("<u>x</u>");
    // A list with the same markup in its name lets the category match, so the markup reaches the
    // list chip's tool tip.
    const QList<CategoryInfo> lists { { QUuid::createUuid(), QStringLiteral("<u>x</u>"),
        QStringLiteral("3E63DD") } };
    Card card(d, lists);
    QVERIFY(card.panel);
    QCOMPARE(card.panel->titleEditor()->toPlainText(), QStringLiteral("<b>Bold</b> & <img src=x>"));
    QCOMPARE(card.panel->summaryText(), QStringLiteral("· <i>tag</i>"));
    // A tool tip that looks like markup is shown literally.
    QCOMPARE(card.panel->listChip()->toolTip(), PlainText::toolTip(QStringLiteral("<u>x</u>")));
    // Qt renders a tool tip as rich text when it looks like markup, so the angle brackets must
    // arrive escaped. The title and summary are compared unescaped.
    QVERIFY(card.panel->listChip()->toolTip().contains(QStringLiteral("&lt;u&gt;")));
}

TOVLI_TEST(TestSuggestionPanel)
#include "tst_SuggestionPanel.moc"
