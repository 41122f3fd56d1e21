/*
 * Drives four static functions of CreateTaskBarLayout with tables of plain numbers and ids, so no
 * widget is built. QTest pairs each slot with the _data slot of the same name: the table is filled
 * first, then the slot runs once per row and fetches its values by column name. A column name or
 * type changed in one of the pair must change in the other. The multiline pair is the one whose
 * name differs from the function it calls, isMultiline.
 */
#include "CreateTaskBarLayout.h"
#include "TestRegistry.h"

#include <QTest>

using Ids = QList<std::optional<QUuid>>;
// Lets a test column hold the optional id. Ids needs no declaration of its own, because Qt derives
// the metatype of a QList from that of its element.
Q_DECLARE_METATYPE(std::optional<QUuid>)

// The bar's layout rules: the measuring width, the field's height and the arrangement switch,
// and the list menu's clamped arrow keys.
class TestCreateTaskBarLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuringWidth_data();
    void measuringWidth();
    void fieldDisplayHeight_data();
    void fieldDisplayHeight();
    void multiline_data();
    void multiline();
    void moveSelection_data();
    void moveSelection();
};

// The rows pin bar minus picker minus 39, with a floor of 60: 405 - 150 - 39 = 216, while 200 -
// 150 - 39 = 11 is raised to 60. The floor also covers a bar of width 0, where the difference
// would be negative.
void TestCreateTaskBarLayout::measuringWidth_data()
{
    QTest::addColumn<qreal>("bar");
    QTest::addColumn<qreal>("picker");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("chips shown") << 405.0 << 150.0 << 216.0;
    QTest::newRow("hint shown, no chips") << 405.0 << 0.0 << 366.0;
    QTest::newRow("exactly 60") << 249.0 << 150.0 << 60.0;
    QTest::newRow("narrower than chips + 99") << 200.0 << 150.0 << 60.0;
    QTest::newRow("not measured yet") << 0.0 << 0.0 << 60.0;
}

void TestCreateTaskBarLayout::measuringWidth()
{
    QFETCH(qreal, bar);
    QFETCH(qreal, picker);
    QFETCH(qreal, expected);
    QCOMPARE(CreateTaskBarLayout::measuringWidth(bar, picker), expected);
}

// The result is the field's height held between one line and six lines. With a line of 20 that is
// 20 to 120, so 300 gives 120. A line height of 0 falls back to 17, which makes the upper bound 6
// * 17 = 102.
void TestCreateTaskBarLayout::fieldDisplayHeight_data()
{
    QTest::addColumn<qreal>("field");
    QTest::addColumn<qreal>("line");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("before any measurement: one line of 17") << 0.0 << 0.0 << 17.0;
    QTest::newRow("before line measured: at most 102") << 400.0 << 0.0 << 102.0;
    QTest::newRow("empty field, CJK line of 20") << 0.0 << 20.0 << 20.0;
    QTest::newRow("three lines") << 60.0 << 20.0 << 60.0;
    QTest::newRow("six lines") << 120.0 << 20.0 << 120.0;
    QTest::newRow("more than six lines scrolls") << 300.0 << 20.0 << 120.0;
}

void TestCreateTaskBarLayout::fieldDisplayHeight()
{
    QFETCH(qreal, field);
    QFETCH(qreal, line);
    QFETCH(qreal, expected);
    QCOMPARE(CreateTaskBarLayout::fieldDisplayHeight(field, line), expected);
}

void TestCreateTaskBarLayout::multiline_data()
{
    QTest::addColumn<qreal>("content");
    QTest::addColumn<qreal>("line");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("expected");
    // Without a line height there is nothing to compare with, so the current arrangement is
    // returned whatever the content height is.
    QTest::newRow("no line measured keeps one line") << 80.0 << 0.0 << false << false;
    QTest::newRow("no line measured keeps stacked") << 10.0 << 0.0 << true << true;
    QTest::newRow("one line") << 20.0 << 20.0 << false << false;
    // The comparison is strict: with a line of 20 the limit is 21, so 21 stays on one line and
    // 21.5 stacks.
    QTest::newRow("one line plus exactly 1 stays") << 21.0 << 20.0 << false << false;
    QTest::newRow("more than a line plus 1 stacks") << 21.5 << 20.0 << false << true;
    QTest::newRow("two lines") << 40.0 << 20.0 << false << true;
    QTest::newRow("back to one line") << 20.0 << 20.0 << true << false;
}

void TestCreateTaskBarLayout::multiline()
{
    QFETCH(qreal, content);
    QFETCH(qreal, line);
    QFETCH(bool, current);
    QFETCH(bool, expected);
    QCOMPARE(CreateTaskBarLayout::isMultiline(content, line, current), expected);
}

namespace {

const QUuid listA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const QUuid listB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));
// Must stay out of the id lists below; it stands for a selection whose list no longer exists.
const QUuid gone = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000ff}"));

} // namespace

void TestCreateTaskBarLayout::moveSelection_data()
{
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<std::optional<QUuid>>("chosen");
    QTest::addColumn<int>("step");
    QTest::addColumn<std::optional<QUuid>>("expected");
    // The empty optional is a real entry, the no-list choice, and it comes last. Stepping down
    // from B therefore lands on it.
    const Ids two { listA, listB, std::nullopt };
    QTest::newRow("down from A chooses B")
        << two << std::optional(listA) << 1 << std::optional(listB);
    QTest::newRow("down from B chooses no list")
        << two << std::optional(listB) << 1 << std::optional<QUuid>();
    QTest::newRow("down on the last entry stays")
        << two << std::optional<QUuid>() << 1 << std::optional<QUuid>();
    QTest::newRow("up on the first entry stays")
        << two << std::optional(listA) << -1 << std::optional(listA);
    QTest::newRow("up from no list chooses B")
        << two << std::optional<QUuid>() << -1 << std::optional(listB);
    // An unknown id is treated as index 0 before the step is applied: +1 gives index 1, which is
    // B, and -1 is clamped back to index 0, which is A.
    QTest::newRow("a list that is gone counts as the first: down chooses B")
        << two << std::optional(gone) << 1 << std::optional(listB);
    QTest::newRow("a list that is gone: up chooses the first")
        << two << std::optional(gone) << -1 << std::optional(listA);
    QTest::newRow("no lists: only the no-list entry")
        << Ids { std::nullopt } << std::optional<QUuid>() << 1 << std::optional<QUuid>();
}

void TestCreateTaskBarLayout::moveSelection()
{
    QFETCH(Ids, ids);
    QFETCH(std::optional<QUuid>, chosen);
    QFETCH(int, step);
    QFETCH(std::optional<QUuid>, expected);
    QCOMPARE(CreateTaskBarLayout::moveSelection(ids, chosen, step), expected);
}

TOVLI_TEST(TestCreateTaskBarLayout)
#include "tst_CreateTaskBarLayout.moc"
