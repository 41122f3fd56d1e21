#define QTEST_QPA_MOUSE_HANDLING

#include "BoardColumnRow.h"
#include "BoardViewFixture.h"
#include "ColumnView.h"
#include "CompactCategoryStrip.h"
#include "TestRegistry.h"

#include <QCursor>

// The column row's keyboard, its unclaimed clicks and the end of keyboard mode.
class TestBoardKeysAndClicks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysDriveTheBoard();
    void keyboardModeEndsOnlyWhenThePointerMoves();
    void unclaimedClickBlursInput_data();
    void unclaimedClickBlursInput();
    void otherKeysTravelOn();
    void closingTheBoardReachesOnlyAWholeBoard();
};

namespace {

struct KeyBoard : BoardViewFixture {
    TaskItem* t1 = add(QStringLiteral("T1"), 10, Bucket::today);
    TaskItem* t2 = add(QStringLiteral("T2"), 9, Bucket::today);
    TaskItem* w1 = add(QStringLiteral("W1"), 8, Bucket::thisWeek);

    KeyBoard() { show(); }

    BoardColumnRow* row() const { return view->columnsRow(); }
    void focusBoard()
    {
        // A click on empty space below the rows focuses the column row.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(580, 600));
        settle();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(row(), Qt::Key(key), modifiers);
        settle();
    }
    std::optional<QUuid> shownFocus(Bucket bucket) const
    {
        return view->column(bucket)->inputs().focusedTaskId;
    }
};

} // namespace

void TestBoardKeysAndClicks::keysDriveTheBoard()
{
    KeyBoard f;
    f.focusBoard();
    QVERIFY(f.row()->hasFocus());
    QVERIFY(f.model().boardFocused());

    // The first press only shows the focus, on the top task of today.
    f.key(Qt::Key_Down);
    QVERIFY(f.model().keyboardActive());
    QCOMPARE(f.shownFocus(Bucket::today), std::optional<QUuid>(f.t1->id()));

    f.key(Qt::Key_Down);
    QCOMPARE(f.shownFocus(Bucket::today), std::optional<QUuid>(f.t2->id()));

    // Ctrl is Command: the focused task moves up and keeps the focus.
    f.key(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(f.titles(Bucket::today), (QStringList { "T2", "T1" }));
    QCOMPARE(f.shownFocus(Bucket::today), std::optional<QUuid>(f.t2->id()));

    f.key(Qt::Key_Left);
    QCOMPARE(f.shownFocus(Bucket::thisWeek), std::optional<QUuid>(f.w1->id()));

    f.key(Qt::Key_Return);
    QCOMPARE(f.model().editingTaskId(), std::optional<QUuid>(f.w1->id()));
}

void TestBoardKeysAndClicks::keyboardModeEndsOnlyWhenThePointerMoves()
{
    KeyBoard f;
    f.focusBoard();
    const QPoint resting = QPoint(580, 600);
    QTest::mouseMove(f.view.get(), resting);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down, Qt::ControlModifier);
    QVERIFY(f.model().keyboardActive());

    // Rows moved under a pointer that did not: the move Qt reports at the same spot does
    // not end keyboard mode.
    QTest::mouseMove(f.view.get(), resting);
    QVERIFY(f.model().keyboardActive());
    QVERIFY(f.shownFocus(Bucket::today).has_value());

    QTest::mouseMove(f.view.get(), resting + QPoint(5, 3));
    f.settle();
    QVERIFY(!f.model().keyboardActive());
    QCOMPARE(f.shownFocus(Bucket::today), std::nullopt);
    // The focus itself stays for the next key.
    QVERIFY(f.model().focusedTaskId().has_value());
}

void TestBoardKeysAndClicks::unclaimedClickBlursInput_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("expectedPosts");
    QTest::newRow("empty space below the rows") << QStringLiteral("empty") << 1;
    QTest::newRow("a column header") << QStringLiteral("header") << 1;
    QTest::newRow("a row, which opens its task") << QStringLiteral("row") << 0;
    QTest::newRow("a list tab") << QStringLiteral("tab") << 0;
}

void TestBoardKeysAndClicks::unclaimedClickBlursInput()
{
    QFETCH(QString, where);
    QFETCH(int, expectedPosts);
    KeyBoard f;
    QPoint point(580, 600);
    if (where == QLatin1String("header"))
        point = QPoint(480, 52);
    else if (where == QLatin1String("row"))
        point = f.rowCentre(f.t1);
    else if (where == QLatin1String("tab"))
        point = f.tabRect(std::nullopt).center().toPoint();
    f.posts.reset();
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, point);
    f.settle();
    QCOMPARE(f.posts.count(NotificationName::tovliBlurInput), expectedPosts);
}

void TestBoardKeysAndClicks::otherKeysTravelOn()
{
    KeyBoard f;
    f.focusBoard();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(f.row(), &space);
    QVERIFY(!space.isAccepted());
    QVERIFY(!f.model().keyboardActive());
}

void TestBoardKeysAndClicks::closingTheBoardReachesOnlyAWholeBoard()
{
    KeyBoard f;
    f.focusBoard();
    QVERIFY(f.model().boardFocused());
    // Deleting the shown window hides its pieces and takes the focus from the column row; what
    // they report then goes to the board, which must still be a board when it arrives.
    const QObject* board = f.view.get();
    int reports = 0;
    int reportsToAHalfGoneBoard = 0;
    const auto check = [&] {
        ++reports;
        if (!qobject_cast<const BoardView*>(board))
            ++reportsToAHalfGoneBoard;
    };
    QObject::connect(&f.model(), &BoardModel::focusChanged, check);
    QObject::connect(f.view->categoryStrip(), &CompactCategoryStrip::framesChanged, check);
    f.view.reset();
    QVERIFY(reports > 0);
    QCOMPARE(reportsToAHalfGoneBoard, 0);
}

TOVLI_TEST(TestBoardKeysAndClicks)
#include "tst_BoardKeysAndClicks.moc"
