/*
 * Turns a column's tasks and the current drag into rows, and the same drag into a text key that
 * can be compared. The dragged task is taken out first and the ghost put in afterwards, so the
 * place is searched among the rows that remain.
 */
#include "ColumnEntry.h"

#include "TaskItem.h"

namespace {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString ColumnEntry::id() const
{
    if (kind == Kind::ghost)
        return QStringLiteral("drag-ghost");
    return task ? task->idText() : QString();
}

std::vector<ColumnEntry> ColumnEntry::entries(const std::vector<TaskItem*>& tasks, Bucket bucket,
    const TaskItem* dragged, const std::optional<BoardDragState::DropTarget>& target)
{
    std::vector<ColumnEntry> list;
    list.reserve(tasks.size() + 1);
    for (TaskItem* task : tasks) {
        // Matched by id, and left out even when no ghost follows, as when the target is a
        // category.
        if (dragged && task->id() == dragged->id())
            continue;
        list.push_back({ Kind::task, task });
    }
    if (!dragged || !target)
        return list;
    const auto* reorder = std::get_if<BoardDragState::Reorder>(&*target);
    if (!reorder || reorder->bucket != bucket)
        return list;

    // The ghost holds the dragged record itself; the column never writes through it.
    const ColumnEntry ghost { Kind::ghost, const_cast<TaskItem*>(dragged) };
    auto place = list.end();
    if (reorder->beforeId) {
        // The list holds only task entries so far, so each e.task is a real row. With A, B, C and
        // B dragged, a target before C gives A, ghost, C; a target before B itself finds nothing
        // and gives A, C, ghost.
        place = std::find_if(list.begin(), list.end(),
            [&](const ColumnEntry& e) { return e.task->id() == *reorder->beforeId; });
    }
    list.insert(place, ghost);
    return list;
}

// The prefixes "a|" and "r|" keep the two kinds of target apart. No drag and no target gives
// "_|none".
QString ColumnEntry::dragKey(
    const std::optional<QUuid>& draggingId, const std::optional<BoardDragState::DropTarget>& target)
{
    const QString dragged = draggingId ? uuidText(*draggingId) : QStringLiteral("_");
    QString where;
    if (!target) {
        where = QStringLiteral("none");
    } else if (const auto* assign = std::get_if<BoardDragState::AssignCategory>(&*target)) {
        where = u"a|"_qs + (assign->categoryId ? uuidText(*assign->categoryId) : u"all"_qs);
    } else {
        const auto& reorder = std::get<BoardDragState::Reorder>(*target);
        where = u"r|"_qs + BucketInfo::id(reorder.bucket) + u'|'
            + (reorder.beforeId ? uuidText(*reorder.beforeId) : u"end"_qs);
    }
    return dragged + u'|' + where;
}
