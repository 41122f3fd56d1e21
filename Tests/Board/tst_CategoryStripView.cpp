/*
 * Drives a shown board with mouse, key and context-menu events, then compares what the strip
 * reports (tab rectangles, pill, drafts) with what the model holds (lists, selection). The define
 * has to precede the Qt Test headers: it sends simulated mouse events through the window system
 * layer instead of straight to a widget, so an open popover can intercept a click aimed at the
 * board. Positions start in strip coordinates and are mapped to the board before clicking, and
 * settle() runs between an action and the checks that depend on its outcome.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "AnchoredPopover.h"
#include "BoardPreferences.h"
#include "BoardViewFixture.h"
#include "CategoryCreatePopover.h"
#include "CategoryPaletteRow.h"
#include "ColumnView.h"
#include "CompactCategoryStrip.h"
#include "TaskRowView.h"
#include "TestRegistry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>

// The list strip as the board shows it: tabs, pill, create popover and tab menu.
class TestCategoryStripView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pillFollowsTabClickAndSurvivesRelaunch();
    void createRefusesBlankNames_data();
    void createRefusesBlankNames();
    void createTrimsTheName_data();
    void createTrimsTheName();
    void paletteChoiceIsReported();
    void plusClickClosesOpenPopover();
    void stripKeepsItsTrailingEdgeAsListsCome();
    void tabMenuDeletesList();
    void rowMenuOffersNoListDeletedWhileOpen();
};

namespace {

// A shown board with two lists and three tasks in the later column: one task per list and one
// without a list, so filtering by a list leaves exactly one title. The member initialisers run
// before the constructor body, so both lists exist when the tasks refer to them.
struct StripBoard : BoardViewFixture {
    TaskCategory* work = addList(QStringLiteral("工作"), 1, QStringLiteral("0090FF"));
    TaskCategory* home = addList(QStringLiteral("个人"), 2, QStringLiteral("46A758"));

    StripBoard()
    {
        add(QStringLiteral("W"), 3, Bucket::later, work);
        add(QStringLiteral("H"), 2, Bucket::later, home);
        add(QStringLiteral("none"), 1, Bucket::later);
        show();
    }

    // Looked up on each call rather than kept, because a test may destroy the view and show a new
    // one, which would leave a stored pointer dangling.
    CompactCategoryStrip* strip() const { return view->categoryStrip(); }
    QPoint inStrip(QPointF point) const { return strip()->mapTo(view.get(), point.toPoint()); }
    void click(QPoint boardPoint) { QTest::mouseClick(view.get(), Qt::LeftButton, {}, boardPoint); }
    // An empty id stands for the "全部" tab, as it does in the model's selection.
    void clickTab(const std::optional<QUuid>& id) { click(inStrip(strip()->tabRect(id).center())); }
    void clickPlus() { click(inStrip(strip()->plusRect().center())); }
    CategoryCreatePopover* content() const { return strip()->createContent(); }
    // Names come in model order, so comparing the result checks the position of a new list as well
    // as its presence.
    QStringList listNames() const
    {
        QStringList names;
        for (const TaskCategory* category : model().categories())
            names << category->name();
        return names;
    }
};

} // namespace

void TestCategoryStripView::pillFollowsTabClickAndSurvivesRelaunch()
{
    StripBoard f;
    // "全部" starts selected.
    QCOMPARE(f.strip()->pillRect(), f.strip()->tabRect(std::nullopt));

    f.clickTab(f.home->id());
    f.settle();
    QCOMPARE(f.model().selectedCategoryId(), std::optional<QUuid>(f.home->id()));
    QCOMPARE(f.strip()->pillRect(), f.strip()->tabRect(f.home->id()));
    // Only the selected tab shows its name: it is wider than an unselected list tab.
    QVERIFY(f.strip()->tabRect(f.home->id()).width() > 24);
    QCOMPARE(f.strip()->tabRect(f.work->id()).width(), 24.0);
    QCOMPARE(f.titles(Bucket::later), QStringList { "H" });
    // The key is the selected list's id without braces and in upper case. QUuid::toString() yields
    // lower case, hence toUpper(). With no list selected the key is "all", as checked at the end.
    QCOMPARE(f.view->column(Bucket::later)->inputs().scrollResetKey,
        f.home->id().toString(QUuid::WithoutBraces).toUpper());

    // A new board over the same preferences: the list is selected again when it appears.
    f.view.reset();
    // The old board is destroyed before its settings object is replaced, so no live board spans
    // the two.
    f.settings = f.makeSettings();
    f.show();
    QCOMPARE(f.model().selectedCategoryId(), std::optional<QUuid>(f.home->id()));
    QCOMPARE(f.strip()->pillRect(), f.strip()->tabRect(f.home->id()));
    QCOMPARE(f.titles(Bucket::later), QStringList { "H" });

    f.clickTab(std::nullopt);
    f.settle();
    // toString() gives the same result for a missing key as for an empty value, so this requires
    // just that no list id stays stored.
    QCOMPARE(f.settings->value(BoardPreferences::selectedListIdKey).toString(), QString());
    QCOMPARE(f.view->column(Bucket::later)->inputs().scrollResetKey, QStringLiteral("all"));
}

void TestCategoryStripView::createRefusesBlankNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing") << QString();
    QTest::newRow("spaces") << QStringLiteral("   ");
    // U+3000 counts as whitespace for QChar::isSpace(). A check that knew just ASCII blanks would
    // accept this name.
    QTest::newRow("tabs and ideographic space") << QStringLiteral("\t\u3000 ");
}

void TestCategoryStripView::createRefusesBlankNames()
{
    QFETCH(QString, typed);
    StripBoard f;
    f.clickPlus();
    // Focus may arrive some time after the popover opens, so the test polls for it instead of
    // checking once.
    QTRY_VERIFY(f.content()->nameFocused());
    f.type(f.content()->nameField(), typed);

    // The disabled button blocks the mouse route. Return is a second route to creation and needs
    // its own refusal, so it is pressed as well, and the popover must stay open afterwards.
    QVERIFY(!f.content()->createButton()->isEnabled());
    QTest::keyClick(f.content()->nameField(), Qt::Key_Return);
    f.settle();
    QVERIFY(f.strip()->isCreating());
    QCOMPARE(f.listNames(), (QStringList { "工作", "个人" }));
}

void TestCategoryStripView::createTrimsTheName_data()
{
    // withReturn picks how the name is submitted, by the Return key or by the button; both must
    // end in the same result. Trimming touches just the ends: "  a b " keeps its inner space and
    // becomes "a b".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("button") << QStringLiteral("  a b ") << false << QStringLiteral("a b");
    QTest::newRow("return") << QStringLiteral("  a b ") << true << QStringLiteral("a b");
    // Angle brackets and "&" can have a meaning in Qt's rich text and button labels, but the model
    // must hold the characters exactly as typed.
    QTest::newRow("markup stays text")
        << QStringLiteral("<b>&x</b>") << true << QStringLiteral("<b>&x</b>");
}

void TestCategoryStripView::createTrimsTheName()
{
    QFETCH(QString, typed);
    QFETCH(bool, withReturn);
    QFETCH(QString, expected);
    StripBoard f;
    f.clickPlus();
    QVERIFY(f.strip()->isCreating());
    QTRY_VERIFY(f.content()->nameFocused());
    f.type(f.content()->nameField(), typed);
    QVERIFY(f.content()->createButton()->isEnabled());
    if (withReturn)
        QTest::keyClick(f.content()->nameField(), Qt::Key_Return);
    else
        QTest::mouseClick(f.content()->createButton(), Qt::LeftButton);
    f.settle();

    QVERIFY(!f.strip()->isCreating());
    QCOMPARE(f.listNames(), (QStringList { "工作", "个人", expected }));
    TaskCategory* created = f.model().categories().back();
    // No colour was picked, so the list gets the draft's starting colour. The second opening below
    // must begin with the same value.
    QCOMPARE(created->colorHex(), QStringLiteral("E5484D"));
    // The new list's tab comes last, and the strip does not select it.
    QCOMPARE(f.strip()->tabs().back().id, std::optional<QUuid>(created->id()));
    QCOMPARE(f.model().selectedCategoryId(), std::nullopt);

    // The next opening starts afresh.
    f.clickPlus();
    QCOMPARE(f.content()->draftName(), QString());
    QCOMPARE(f.content()->draftColor(), QStringLiteral("E5484D"));
}

// Follows a colour from the swatch to the draft and from there to the created list. Picking a
// swatch closes the palette but leaves the create popover open, so the name can still be typed
// afterwards.
void TestCategoryStripView::paletteChoiceIsReported()
{
    StripBoard f;
    f.clickPlus();
    QTest::mouseClick(f.content()->colorButton(), Qt::LeftButton);
    AnchoredPopover* palette = f.content()->palettePopover();
    QVERIFY(palette->isVisible());
    // The palette stacks on the create popover instead of closing it.
    QVERIFY(f.strip()->isCreating());

    CategoryPaletteRow* row = f.content()->paletteRow();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->swatchRect(3).center().toPoint());
    QVERIFY(!palette->isVisible());
    QVERIFY(f.strip()->isCreating());
    // The "个人" list already has 46A758, so this also shows that a colour in use can be picked
    // again.
    QCOMPARE(f.content()->draftColor(), QStringLiteral("46A758"));

    f.type(f.content()->nameField(), QStringLiteral("绿"));
    QTest::mouseClick(f.content()->createButton(), Qt::LeftButton);
    f.settle();
    QCOMPARE(f.model().categories().back()->name(), QStringLiteral("绿"));
    QCOMPARE(f.model().categories().back()->colorHex(), QStringLiteral("46A758"));
}

void TestCategoryStripView::plusClickClosesOpenPopover()
{
    StripBoard f;
    f.clickPlus();
    QVERIFY(f.strip()->isCreating());
    // The typed text gives the later empty-name check its meaning: closing the popover without
    // creating must discard the draft.
    QTest::keyClicks(f.content()->nameField(), QStringLiteral("draft"));

    // The press lands on the board window while the popover holds the pointer: it closes the
    // popover and must not reach "+" as a click that opens it again.
    f.clickPlus();
    f.settle();
    QVERIFY(!f.strip()->isCreating());

    // A click elsewhere closes it too, and a later "+" opens it with an empty name.
    f.clickPlus();
    QVERIFY(f.strip()->isCreating());
    QCOMPARE(f.content()->draftName(), QString());
    f.click(QPoint(580, 500));
    f.settle();
    QVERIFY(!f.strip()->isCreating());
    // Neither way of closing creates a list, even though a name had been typed before the first
    // one.
    QCOMPARE(f.listNames(), (QStringList { "工作", "个人" }));
}

void TestCategoryStripView::stripKeepsItsTrailingEdgeAsListsCome()
{
    StripBoard f;
    // A lambda rather than a value, because the strip's position and "+" inside it are read afresh
    // after each new list. The result is in board coordinates; strip coordinates would change as
    // the strip grows.
    const auto plusRight = [&f] { return f.inStrip(f.strip()->plusRect().topRight()).x(); };
    const int trailing = plusRight();
    // QRect::right() is left + width - 1, the last pixel column inside the column.
    const int laterRight = f.view->column(Bucket::later)->geometry().right();
    QVERIFY(trailing <= laterRight);

    // Three lists through "+", as a user adds them: the strip grows to the leading side and
    // "+" stays at the column's trailing end, still there to be clicked.
    for (const QString& name : { QStringLiteral("读书"), QStringLiteral("旅行"),
             QStringLiteral("家务") }) {
        f.clickPlus();
        QVERIFY(f.strip()->isCreating());
        QTRY_VERIFY(f.content()->nameFocused());
        f.type(f.content()->nameField(), name);
        QTest::keyClick(f.content()->nameField(), Qt::Key_Return);
        f.settle();
        QVERIFY(!f.strip()->isCreating());
        QCOMPARE(f.listNames().back(), name);
        // Checked after each list, so a shift that a later list happened to undo would still be
        // caught.
        QCOMPARE(plusRight(), trailing);
    }
    // Six tabs: "全部", the two lists of the fixture and the three added here.
    QCOMPARE(f.strip()->tabs().size(), size_t(6));
    // Each tab is still reported where it is drawn, so a drag lights the right one.
    const QPoint origin = f.strip()->mapTo(f.view.get(), QPoint(0, 0));
    // The fixture's tabRect() answers in board coordinates while the strip's own tabs are relative
    // to the strip, so the strip's origin is added before comparing.
    for (const CompactCategoryStrip::Tab& tab : f.strip()->tabs())
        QCOMPARE(f.tabRect(tab.id), tab.rect.translated(origin));
}

void TestCategoryStripView::tabMenuDeletesList()
{
    StripBoard f;
    f.clickTab(f.work->id());
    f.settle();
    // Read after the selection has settled, because a selected tab shows its name and is wider,
    // which moves its centre.
    const QPoint tab = f.inStrip(f.strip()->tabRect(f.work->id()).center());
    // The event carries the position twice: relative to the strip, which receives it, and on the
    // screen. Both come from the same board point.
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, f.strip()->mapFrom(f.view.get(), tab), f.view->mapToGlobal(tab));
    QApplication::sendEvent(f.strip(), &menuEvent);
    QMenu* menu = f.strip()->tabMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("删除清单"));
    // trigger() runs the action without a click on the menu, so the menu does not close by itself
    // and is closed on the next line.
    menu->actions().first()->trigger();
    menu->close();
    f.settle();

    QCOMPARE(f.listNames(), QStringList { "个人" });
    // The deleted list was selected: the board falls back to all lists.
    QCOMPARE(f.model().selectedCategoryId(), std::nullopt);
    // "全部" and "个人" remain.
    QCOMPARE(f.strip()->tabs().size(), size_t(2));

    // "全部" has no menu.
    const QPoint all = f.inStrip(f.strip()->tabRect(std::nullopt).center());
    QContextMenuEvent allEvent(
        QContextMenuEvent::Mouse, f.strip()->mapFrom(f.view.get(), all), f.view->mapToGlobal(all));
    QApplication::sendEvent(f.strip(), &allEvent);
    // The menu object of the first half may still exist after closing, so a hidden menu is
    // accepted as well as none.
    QVERIFY(!f.strip()->tabMenu() || !f.strip()->tabMenu()->isVisible());
}

void TestCategoryStripView::rowMenuOffersNoListDeletedWhileOpen()
{
    StripBoard f;
    TaskItem* task = nullptr;
    // The fixture keeps pointers to its lists but not to its tasks, so the task is found by its
    // title, which is unique here.
    for (TaskItem* item : f.model().allTasks()) {
        if (item->title() == QStringLiteral("W"))
            task = item;
    }
    QVERIFY(task);
    TaskRowView* row = f.view->column(Bucket::later)->rowFor(task->idText());
    QVERIFY(row);
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, row->rect().center(), row->mapToGlobal(row->rect().center()));
    QApplication::sendEvent(row, &menuEvent);
    QAction* home = nullptr;
    // findChildren() searches the whole subtree, so the entry is found whether it sits in the
    // row's menu or in a submenu.
    for (QMenu* menu : row->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("个人"))
                home = action;
        }
    }
    QVERIFY(home);

    // Another window deletes "个人" while the menu is open; choosing it then changes nothing.
    f.model().deleteCategory(f.home->id());
    // Triggers the action found before the deletion, just as a user would choose an entry already
    // on the screen.
    home->trigger();
    f.settle();
    // The task keeps its old list: it neither moves to the deleted one nor loses its list.
    QCOMPARE(task->category(), f.work);
}

TOVLI_TEST(TestCategoryStripView)
#include "tst_CategoryStripView.moc"
