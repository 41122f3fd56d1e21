/*
 * Checks the menu that TaskRowMenu builds for a task, first as plain MenuEntry data and then as
 * the QMenu that MenuBuilder makes of it. The outline helper turns the nested entries into text,
 * so titles, marks and separators are compared together. The find helper picks one entry by title,
 * so that its action can be run without opening a menu.
 */
#include "MenuBuilder.h"
#include "RowFixture.h"
#include "TaskRowMenu.h"
#include "TestRegistry.h"

#include <QMenu>
#include <QTest>

namespace {

// The menu as lines: "title [symbol]" per entry, "-" per separator, submenus indented.
QStringList outline(const QList<MenuEntry>& entries, const QString& indent = {})
{
    QStringList lines;
    for (const MenuEntry& e : entries) {
        // A separator has no title or children worth printing, so it skips the rest.
        if (e.kind == MenuEntry::Kind::separator) {
            lines.append(indent + u'-');
            continue;
        }
        QString line = indent + e.title;
        if (!e.symbol.isEmpty())
            line += QStringLiteral(" [") + e.symbol + u']';
        if (e.destructive)
            line += QStringLiteral(" !");
        lines.append(line);
        // Children follow their parent, two spaces deeper for each level.
        lines.append(outline(e.children, indent + QStringLiteral("  ")));
    }
    return lines;
}

// Searches depth first, an entry before its children, and returns null if no title matches. The
// pointer leads into the given list, which must outlive it.
const MenuEntry* find(const QList<MenuEntry>& entries, const QString& title)
{
    for (const MenuEntry& e : entries) {
        if (e.title == title)
            return &e;
        if (const MenuEntry* inner = find(e.children, title))
            return inner;
    }
    return nullptr;
}

} // namespace

class TestTaskRowMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outline_data();
    void outline();
    void actionsCallBack();
    void qmenuShowsUserTextLiterally();
};

void TestTaskRowMenu::outline_data()
{
    QTest::addColumn<int>("lists");
    QTest::addColumn<int>("taskList"); // -1 none, -2 a list not offered, else its index
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no lists: only 无, checked, no separator")
        << 0 << -1
        << QStringList { "编辑 [pencil]", "-", "清单 [tag]", "  无 [checkmark]", "-",
               "删除 [trash] !" };
    QTest::newRow("task in the second list")
        << 2 << 1
        << QStringList { "编辑 [pencil]", "-", "清单 [tag]", "  无", "  -", "  个人",
               "  工作 [checkmark]", "-", "删除 [trash] !" };
    // The task does have a list, so 无 is not checked, but that list is not offered, so no other
    // entry can be checked either.
    QTest::newRow("task in a list not offered: no mark at all")
        << 2 << -2
        << QStringList { "编辑 [pencil]", "-", "清单 [tag]", "  无", "  -", "  个人", "  工作", "-",
               "删除 [trash] !" };
}

void TestTaskRowMenu::outline()
{
    QFETCH(int, lists);
    QFETCH(int, taskList);
    QFETCH(QStringList, expected);
    RowFixture f;
    std::vector<TaskCategory*> offered;
    const QStringList names { QStringLiteral("个人"), QStringLiteral("工作") };
    for (int i = 0; i < lists; ++i)
        offered.push_back(f.list(names.at(i), QStringLiteral("46A758")));
    TaskItem* task = f.task(QStringLiteral("任务"));
    if (taskList >= 0)
        task->setCategory(offered.at(taskList));
    else if (taskList == -2)
        task->setCategory(f.list(QStringLiteral("别处"), QStringLiteral("0090FF")));
    // The leading :: is needed: inside the class the plain name means the test slot, which hides
    // the helper.
    QCOMPARE(::outline(TaskRowMenu::entries(*task, offered, {})), expected);
}

void TestTaskRowMenu::actionsCallBack()
{
    RowFixture f;
    TaskCategory* work = f.list(QStringLiteral("工作"), QStringLiteral("0090FF"));
    TaskItem* task = f.task(QStringLiteral("任务"));
    QStringList calls;
    TaskRowMenu::Actions actions;
    actions.onEdit = [&] { calls.append(QStringLiteral("edit")); };
    actions.onDelete = [&] { calls.append(QStringLiteral("delete")); };
    // The entry 无 calls back with a null list, recorded as "none".
    actions.onAssign
        = [&](TaskCategory* list) { calls.append(list ? list->name() : QStringLiteral("none")); };
    const QList<MenuEntry> entries = TaskRowMenu::entries(*task, { work }, actions);
    // 工作 and 无 lie inside the submenu, so this also relies on find descending into children.
    for (const char* title : { "编辑", "工作", "无", "删除" })
        find(entries, QString::fromUtf8(title))->action();
    QCOMPARE(calls, (QStringList { "edit", "工作", "none", "delete" }));
    QVERIFY(task->category() == nullptr); // the menu itself changed nothing
}

void TestTaskRowMenu::qmenuShowsUserTextLiterally()
{
    RowFixture f;
    TaskCategory* list = f.list(QStringLiteral("R&D"), QStringLiteral("0090FF"));
    TaskItem* task = f.task(QStringLiteral("任务"));
    bool assigned = false;
    TaskRowMenu::Actions actions;
    actions.onAssign = [&](TaskCategory* chosen) { assigned = chosen == list; };
    // Built without a parent, so the test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu(
        MenuBuilder::build(TaskRowMenu::entries(*task, { list }, actions), nullptr));
    QMenu* lists = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->menu())
            lists = a->menu();
    }
    QVERIFY(lists);
    // The offered lists come after 无 and the separator, so the last action is the only list.
    QAction* rd = lists->actions().last();
    // QMenu takes a single & as the mark of a shortcut letter. It must be doubled for "R&D" to
    // appear as typed.
    QCOMPARE(rd->text(), QStringLiteral("R&&D"));
    rd->trigger();
    QVERIFY(assigned);
}

TOVLI_TEST(TestTaskRowMenu)
#include "tst_TaskRowMenu.moc"
