/*
 * Pins the mapping from a key and its modifiers to an optional board action, one table row per
 * combination. The table covers the arrows and Return under no modifier, Ctrl and Alt, the
 * precedence of Ctrl over Alt, modifiers that change nothing, and keys that map to no action. For
 * each row table() also checks that isBoardKey, which sees only the key, agrees with whether an
 * action came back.
 */
#include "BoardKeyMap.h"
#include "TestRegistry.h"

#include <QTest>

using BoardKeyMap::KeyAction;
// Lets addColumn and QFETCH carry the optional action through QVariant, which needs the type to be
// known to the meta-type system.
Q_DECLARE_METATYPE(std::optional<BoardKeyMap::KeyAction>)

class TestBoardKeyMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_data();
    void table();
};

void TestBoardKeyMap::table_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<std::optional<KeyAction>>("expected");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    const Qt::KeyboardModifiers option = Qt::AltModifier;
    using A = std::optional<KeyAction>;

    QTest::newRow("up") << int(Qt::Key_Up) << none << A(KeyAction::focusUp);
    QTest::newRow("down") << int(Qt::Key_Down) << none << A(KeyAction::focusDown);
    QTest::newRow("left") << int(Qt::Key_Left) << none << A(KeyAction::focusLeft);
    QTest::newRow("right") << int(Qt::Key_Right) << none << A(KeyAction::focusRight);
    QTest::newRow("return") << int(Qt::Key_Return) << none << A(KeyAction::openFocused);
    QTest::newRow("ctrl up") << int(Qt::Key_Up) << command << A(KeyAction::moveTaskUp);
    QTest::newRow("ctrl down") << int(Qt::Key_Down) << command << A(KeyAction::moveTaskDown);
    QTest::newRow("ctrl left") << int(Qt::Key_Left) << command << A(KeyAction::moveTaskLeft);
    QTest::newRow("ctrl right") << int(Qt::Key_Right) << command << A(KeyAction::moveTaskRight);
    QTest::newRow("ctrl return") << int(Qt::Key_Return) << command << A(KeyAction::completeFocused);
    // Alt gives only Left and Right a meaning of their own, switching lists; Up, Down and Return
    // act as if no modifier were held.
    QTest::newRow("alt up moves the focus") << int(Qt::Key_Up) << option << A(KeyAction::focusUp);
    QTest::newRow("alt down moves the focus")
        << int(Qt::Key_Down) << option << A(KeyAction::focusDown);
    QTest::newRow("alt left") << int(Qt::Key_Left) << option << A(KeyAction::previousList);
    QTest::newRow("alt right") << int(Qt::Key_Right) << option << A(KeyAction::nextList);
    QTest::newRow("alt return opens") << int(Qt::Key_Return) << option << A(KeyAction::openFocused);
    QTest::newRow("ctrl wins over alt")
        << int(Qt::Key_Left) << (command | option) << A(KeyAction::moveTaskLeft);
    QTest::newRow("shift is not looked at")
        << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << A(KeyAction::focusDown);
    QTest::newRow("meta is not looked at")
        << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::MetaModifier)
        << A(KeyAction::focusRight);
    QTest::newRow("ctrl with shift still moves")
        << int(Qt::Key_Up) << (command | Qt::ShiftModifier) << A(KeyAction::moveTaskUp);
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << A();
    QTest::newRow("space") << int(Qt::Key_Space) << none << A();
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << A();
    // Alt is held to show that a modifier does not turn a letter into a board key.
    QTest::newRow("letter") << int(Qt::Key_J) << option << A();
    QTest::newRow("keypad enter is not return") << int(Qt::Key_Enter) << none << A();
}

void TestBoardKeyMap::table()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(std::optional<KeyAction>, expected);
    QCOMPARE(BoardKeyMap::action(key, modifiers), expected);
    // isBoardKey takes no modifiers, so a key must have an action under all the modifiers tried
    // here or under none: Left counts for focusLeft, moveTaskLeft and previousList alike.
    QCOMPARE(BoardKeyMap::isBoardKey(key), expected.has_value());
}

TOVLI_TEST(TestBoardKeyMap)
#include "tst_BoardKeyMap.moc"
