/*
 * Checks the application menu in two ways: built alone with AppMenu::make, where titles and
 * shortcuts are compared row by row, and in a launched shell, where key events are sent to real
 * widgets. ShellFixture supplies the delegate, the board window and counters such as
 * settingsOpened. The tests that press window shortcuts first wait for the board to be active,
 * because Qt matches a window shortcut only there. The remaining checks make sure that undo, redo
 * and select-all reach a focused text field instead of a menu entry.
 */
#include "AppMenu.h"
#include "BoardWindow.h"
#include "ShellFixture.h"
#include "TestRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

class TestAppMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data();
    void entries();
    void noWindowWideEditingKeys();
    void ctrlWClosesTheBoard();
    void ctrlCommaOpensSettings();
    void editingKeysStayWithTheTextField();
};

void TestAppMenu::entries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("about") << AppMenu::about << QStringLiteral("关于 Tovli") << QKeySequence();
    QTest::newRow("settings") << AppMenu::openSettings << QStringLiteral("设置…")
                              << QKeySequence(Qt::CTRL | Qt::Key_Comma);
    QTest::newRow("hide") << AppMenu::hide << QStringLiteral("隐藏 Tovli")
                          << QKeySequence(Qt::CTRL | Qt::Key_H);
    QTest::newRow("quit") << AppMenu::terminate << QStringLiteral("退出 Tovli")
                          << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("close") << AppMenu::performClose << QStringLiteral("关闭")
                           << QKeySequence(Qt::CTRL | Qt::Key_W);
}

void TestAppMenu::entries()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QKeySequence, shortcut);
    QObject owner;
    QMenu* menu = AppMenu::make(QStringLiteral("Tovli"), &owner);
    // The temporary from toLatin1() lives until the end of this statement, so the pointer from
    // constData() is good for the lookup but must not be kept.
    QAction* item = AppMenu::action(menu, name.toLatin1().constData());
    QVERIFY(item);
    QCOMPARE(item->text(), title);
    QCOMPARE(item->shortcut(), shortcut);

    const QList<QAction*> top = menu->actions();
    QCOMPARE(top.size(), 2);
    QVERIFY(top[0]->text().isEmpty());
    QCOMPARE(top[1]->text(), QStringLiteral("窗口"));
    // The name passed in ends the titles that carry it.
    QMenu* other = AppMenu::make(QStringLiteral("Board"), &owner);
    QCOMPARE(AppMenu::action(other, AppMenu::terminate)->text(), QStringLiteral("退出 Board"));
}

void TestAppMenu::noWindowWideEditingKeys()
{
    ShellFixture shell;
    shell.launch();
    QList<QKeySequence> taken;
    // shortcuts() is read rather than shortcut(), so an alternative key on an action is caught as
    // well.
    for (QAction* item : shell.delegate->window()->actions())
        taken << item->shortcuts();
    // Shows that the list was really filled. With an empty list the negative checks below would
    // pass without testing anything.
    QVERIFY(taken.contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    for (Qt::Key key : { Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_A })
        QVERIFY2(!taken.contains(QKeySequence(Qt::CTRL | key)),
            qPrintable(QKeySequence(key).toString()));
    QVERIFY(!taken.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
}

void TestAppMenu::ctrlWClosesTheBoard()
{
    ShellFixture shell;
    shell.launch();
    BoardWindow* window = shell.delegate->window();
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::closed);
    QCOMPARE(shell.delegate->activationPolicy(), ActivationPolicy::accessory);
    // Closing must keep the same window object, so the pointer taken before the key press still
    // matches.
    QCOMPARE(shell.delegate->window(), window);
}

void TestAppMenu::ctrlCommaOpensSettings()
{
    ShellFixture shell;
    shell.launch();
    BoardWindow* window = shell.delegate->window();
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    QCOMPARE(shell.seams.settingsOpened, 2);
}

void TestAppMenu::editingKeysStayWithTheTextField()
{
    ShellFixture shell;
    shell.launch();
    BoardWindow* window = shell.delegate->window();
    auto* field = new QLineEdit(window);
    // The window is already visible, so the layout shows the new child through a queued call. That
    // is why focus has to be awaited below.
    window->layout()->addWidget(field);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // QLineEdit joins letters typed in a row into one undo step, so a single Ctrl+Z takes "abc" to
    // empty and one redo brings all three letters back.
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("abc"));
}

TOVLI_TEST(TestAppMenu)
#include "tst_AppMenu.moc"
