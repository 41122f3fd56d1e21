/*
 * Asks the resolver where a drag at a given point would land, on a fixed layout of rows, columns
 * and tabs. Ids are random, so the data rows name them as short text: parse() turns the current
 * target into a value, resolve() works on it together with the frames, and describe() turns the
 * answer back into text for the comparison. A failing row therefore prints readable targets
 * instead of ids.
 */
#include "DropTargetResolver.h"
#include "TestRegistry.h"

#include <QTest>

using DropTarget = BoardDragState::DropTarget;
using Reorder = BoardDragState::Reorder;
using AssignCategory = BoardDragState::AssignCategory;

// One board: the strip with the all-lists tab and one list tab above the later column's
// rows, the this-week column with one row, and an empty today column; 10 points between
// columns.
class TestDropTargetResolver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolves_data();
    void resolves();

private:
    QString describe(const std::optional<DropTarget>& target) const;
    std::optional<DropTarget> parse(const QString& text) const;
    QString name(const std::optional<QUuid>& id) const;

    const QUuid m_listId = QUuid::createUuid();
    const QUuid m_r1 = QUuid::createUuid();
    const QUuid m_r2 = QUuid::createUuid();
    const QUuid m_r3 = QUuid::createUuid();
    const QUuid m_w1 = QUuid::createUuid();
};

// Maps an id to its name in the data rows. "none" means no id at all, while "other" means an id
// that belongs to nothing on this board.
QString TestDropTargetResolver::name(const std::optional<QUuid>& id) const
{
    if (!id)
        return QStringLiteral("none");
    const std::pair<QUuid, const char*> names[]
        = { { m_listId, "list" }, { m_r1, "r1" }, { m_r2, "r2" }, { m_r3, "r3" }, { m_w1, "w1" } };
    for (const auto& [known, text] : names)
        if (known == *id)
            return QString::fromLatin1(text);
    return QStringLiteral("other");
}

// "assign:<list>", "<bucket>:<before>" or "none"; ids by the names above.
QString TestDropTargetResolver::describe(const std::optional<DropTarget>& target) const
{
    if (!target)
        return QStringLiteral("none");
    // Whatever is not an AssignCategory is read as a Reorder; std::get would throw if the variant
    // held a third kind.
    if (const auto* assign = std::get_if<AssignCategory>(&*target))
        return QStringLiteral("assign:") + name(assign->categoryId);
    const auto& reorder = std::get<Reorder>(*target);
    return BucketInfo::id(reorder.bucket) + ':' + name(reorder.beforeId);
}

// Inverts describe() by trying candidates: each bucket with no following row and with w1. Any
// other text gives no target, so a data row whose current target is, say, "later:r1" would
// silently run without one unless the candidates are extended.
std::optional<DropTarget> TestDropTargetResolver::parse(const QString& text) const
{
    for (Bucket bucket : BucketInfo::allCases) {
        for (const auto& id : { std::optional<QUuid>(), std::optional<QUuid>(m_w1) }) {
            const DropTarget target = Reorder { bucket, id };
            if (describe(target) == text)
                return target;
        }
    }
    return std::nullopt;
}

void TestDropTargetResolver::resolves_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("expected");

    // "assign:none" is a real target that assigns no list, unlike a plain "none", which means
    // there is no target.
    QTest::newRow("all-lists tab") << QPointF(20, 10) << "r1"
                                   << "none"
                                   << "assign:none";
    QTest::newRow("list tab") << QPointF(80, 10) << "r1"
                              << "none"
                              << "assign:list";
    // x 200 lies inside the strip but past the last tab, which ends at 110. The later column spans
    // the same x range, and y 10 is above the middle of r1 at 60, so the drop goes before r1.
    QTest::newRow("strip beside the tabs falls to the column above its rows")
        << QPointF(200, 10) << "w1"
        << "none"
        << "later:r1";
    // Columns end at 300 and begin again at 310, so x 305 belongs to none of them and the current
    // target is handed back.
    QTest::newRow("gap between columns keeps the target") << QPointF(305, 100) << "r1"
                                                          << "thisWeek:w1"
                                                          << "thisWeek:w1";
    QTest::newRow("gap before any target stays without one") << QPointF(305, 100) << "r1"
                                                             << "none"
                                                             << "none";
    // x 300 is the column's right edge, which still counts as inside. y 100 is exactly the middle
    // of r2 and already counts as its lower half, hence r3.
    QTest::newRow("column edge belongs to the column") << QPointF(300, 100) << "other"
                                                       << "none"
                                                       << "later:r3";
    // The drop goes before the first row whose middle lies below the point: 95 is past 60 but not
    // past 100.
    QTest::newRow("upper half of a row goes before it") << QPointF(100, 95) << "other"
                                                        << "none"
                                                        << "later:r2";
    QTest::newRow("lower half of a row goes before the next") << QPointF(100, 101) << "other"
                                                              << "none"
                                                              << "later:r3";
    // y 90 is above the middle of r2, but r2 is the dragged row and is skipped, so the next row
    // with its middle below is r3.
    QTest::newRow("own row is left out") << QPointF(100, 90) << "r2"
                                         << "none"
                                         << "later:r3";
    QTest::newRow("below every row is the end") << QPointF(100, 400) << "other"
                                                << "none"
                                                << "later:none";
    // 135 is above the middle of r3 at 140, but r3 itself is being dragged and no other row
    // follows.
    QTest::newRow("below the own last row is the end") << QPointF(100, 135) << "r3"
                                                       << "none"
                                                       << "later:none";
    // The column's frame ends at 540, yet y 900 still resolves to it: x alone chooses the column.
    QTest::newRow("y is not tested for the column") << QPointF(400, 900) << "other"
                                                    << "none"
                                                    << "thisWeek:none";
    // y 5 is above the rows of both columns, but just those of the column under the pointer count.
    QTest::newRow("other column's rows") << QPointF(400, 5) << "r1"
                                         << "none"
                                         << "thisWeek:w1";
    // The current target gives way as soon as the pointer is over a column; it is kept in the gaps
    // alone.
    QTest::newRow("empty column") << QPointF(700, 50) << "r1"
                                  << "thisWeek:w1"
                                  << "today:none";
}

void TestDropTargetResolver::resolves()
{
    QFETCH(QPointF, point);
    QFETCH(QString, dragged);
    QFETCH(QString, current);

    // A QHash has no defined order, so the expected answers have to follow from the positions of
    // the frames, not from the order of insertion.
    QHash<QUuid, TaskRowFrame> rows;
    rows.insert(m_r1, { m_r1, Bucket::later, QRectF(0, 40, 300, 40) }); // middle 60
    rows.insert(m_r2, { m_r2, Bucket::later, QRectF(0, 80, 300, 40) }); // middle 100
    rows.insert(m_r3, { m_r3, Bucket::later, QRectF(0, 120, 300, 40) }); // middle 140
    rows.insert(m_w1, { m_w1, Bucket::thisWeek, QRectF(310, 0, 300, 40) });
    // The later column starts at 40 to leave room for the strip above it; the other two begin at
    // the top.
    const std::map<Bucket, QRectF> columns { { Bucket::later, QRectF(0, 40, 300, 500) },
        { Bucket::thisWeek, QRectF(310, 0, 300, 540) },
        { Bucket::today, QRectF(620, 0, 300, 540) } };
    const QList<CategoryTabFrame> tabs { { std::nullopt, QRectF(0, 0, 50, 30) },
        { m_listId, QRectF(60, 0, 50, 30) } };
    const DropTargetResolver::Frames frames { rows, columns, tabs, QRectF(0, 0, 300, 30) };

    // Starts as an id that matches no row and keeps that value when the data row says "other", so
    // no row is left out.
    QUuid draggedId = QUuid::createUuid();
    for (const QUuid& id : { m_r1, m_r2, m_r3, m_w1 })
        if (name(id) == dragged)
            draggedId = id;
    QTEST(describe(DropTargetResolver::resolve(point, draggedId, frames, parse(current))),
        "expected");
}

TOVLI_TEST(TestDropTargetResolver)
#include "tst_DropTargetResolver.moc"
