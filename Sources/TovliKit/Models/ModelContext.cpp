/*
 * Holds the live records and collects their unsaved changes until save() hands them to the store
 * as one commit. Edits to saved records arrive through recordChanged() and go to a changed set,
 * new records go to an insert list, and removals of saved records are kept as row keys.
 * m_pendingInsert decides between the first two, so a record is not written twice. A successful
 * commit gives the new records their row ids and empties the pending lists. When the store throws
 * StoreError, forgetGoneRows() repairs those lists before the error goes on to the caller.
 */
#include "ModelContext.h"

#include "StoreError.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// Sorts pairs of key and pointer, then writes the pointers back into the by-value parameter, so
// the caller's vector keeps its order. Records A, B, C with sort indexes 2, 1, 2 come out as B, A,
// C ascending and as A, C, B descending.
template<typename Record>
std::vector<Record*> sorted(std::vector<Record*> records, ModelContext::SortOrder order)
{
    if (order == ModelContext::SortOrder::none)
        return records;
    // Sorted on copies of the keys, side by side: comparing through the records themselves
    // reaches all over memory, which is most of the cost for a large store. Stable, as before.
    std::vector<std::pair<qint64, Record*>> keyed;
    keyed.reserve(records.size());
    for (Record* record : records)
        keyed.emplace_back(record->sortIndex(), record);
    if (order == ModelContext::SortOrder::sortIndexAscending) {
        std::stable_sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        // Compares with > rather than reversing an ascending result, which would turn the order of
        // ties around as well.
        std::stable_sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    for (size_t i = 0; i < keyed.size(); ++i)
        records[i] = keyed[i].second;
    return records;
}

// Keeps the order of the remaining elements, which the live lists need as their insertion order. A
// value that is not in the list changes nothing.
template<typename T> void eraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

ModelContext::ModelContext(QObject* parent)
    : QObject(parent)
{ }

ModelContext::ModelContext(std::unique_ptr<StoreBackend> store, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
{
    const StoreBackend::Contents contents = m_store->load();
    // Lists are loaded before tasks, so that the list row stored with a task can be resolved to
    // its object through this map.
    QHash<qint64, TaskCategory*> categoryByRow;
    for (const auto& stored : contents.categories) {
        auto category = std::make_unique<TaskCategory>(stored.fields);
        category->m_rowId = stored.rowId;
        adopt(category.get());
        categoryByRow.insert(stored.rowId, category.get());
        m_categories.push_back(category.get());
        m_categoryStorage.push_back(std::move(category));
    }
    m_tasks.reserve(contents.tasks.size());
    m_taskStorage.reserve(contents.tasks.size());
    for (const auto& stored : contents.tasks) {
        auto task = std::make_unique<TaskItem>(stored.fields);
        task->m_rowId = stored.rowId;
        adopt(task.get());
        if (stored.categoryRowId) {
            // A row number that matches no loaded list leaves the task without one. Both ends of
            // the link are set directly, without recordChanged(), so linking does not mark the
            // task as edited.
            if (TaskCategory* category = categoryByRow.value(*stored.categoryRowId)) {
                task->m_category = category;
                category->m_tasks.push_back(task.get());
            }
        }
        m_tasks.push_back(task.get());
        m_taskStorage.push_back(std::move(task));
    }
}

ModelContext::~ModelContext()
{
    // Tasks go first so that no list is left pointing at a destroyed task or vice versa.
    for (TaskItem* task : m_tasks)
        task->m_category = nullptr;
    for (TaskCategory* category : m_categories)
        category->m_tasks.clear();
    m_taskStorage.clear();
    m_categoryStorage.clear();
}

// The storage vectors own the records through unique_ptr. A QObject parent would be a second owner
// and delete the record again, so it is cleared.
void ModelContext::adopt(TaskItem* task)
{
    task->m_context = this;
    task->setParent(nullptr);
}

void ModelContext::adopt(TaskCategory* category)
{
    category->m_context = this;
    category->setParent(nullptr);
}

TaskItem* ModelContext::insert(std::unique_ptr<TaskItem> task)
{
    TaskItem* record = task.get();
    if (!record || record->m_context)
        return record;
    adopt(record);
    m_tasks.push_back(record);
    // The record has no row yet. While this flag is set, recordChanged() leaves it out of the
    // changed set, and save() writes its state as it is at that time.
    record->m_pendingInsert = true;
    m_insertedTasks.push_back(record);
    m_taskStorage.push_back(std::move(task));
    scheduleObjectsChanged();
    return record;
}

TaskCategory* ModelContext::insert(std::unique_ptr<TaskCategory> category)
{
    TaskCategory* record = category.get();
    if (!record || record->m_context)
        return record;
    adopt(record);
    m_categories.push_back(record);
    record->m_pendingInsert = true;
    m_insertedCategories.push_back(record);
    m_categoryStorage.push_back(std::move(category));
    scheduleObjectsChanged();
    return record;
}

// The object stays in m_taskStorage after removal, so pointers held elsewhere remain valid until
// the context is destroyed. A second call for the same task does nothing.
void ModelContext::remove(TaskItem* task)
{
    if (!task || task->m_context != this || task->m_deleted)
        return;
    if (TaskCategory* category = task->m_category) {
        category->detach(task);
        task->m_category = nullptr;
    }
    task->m_deleted = true;
    eraseValue(m_tasks, task);
    // The row is about to be deleted, so an earlier edit must not be sent as an update in the same
    // commit.
    m_changedTasks.erase(task);
    // Any other record of a stored context has a row, whatever its number: 0 is a key like
    // any other in a file written elsewhere.
    if (task->m_pendingInsert) {
        // An unsaved record has no row to delete. Taking it off the insert list is enough: a task
        // inserted and removed between two saves does not reach the store.
        task->m_pendingInsert = false;
        eraseValue(m_insertedTasks, task);
        m_restoredTasks.erase(task);
    } else if (m_store)
        m_deletedTaskRows.push_back({ task->m_rowId, task->id() });
    scheduleObjectsChanged();
    Q_EMIT task->changed();
}

void ModelContext::remove(TaskCategory* category)
{
    if (!category || category->m_context != this || category->m_deleted)
        return;
    // Works on a copy, because unlinking a task may alter the list's own m_tasks during the loop.
    const std::vector<TaskItem*> members = category->m_tasks;
    for (TaskItem* task : members)
        task->setCategory(nullptr);
    category->m_deleted = true;
    eraseValue(m_categories, category);
    m_changedCategories.erase(category);
    if (category->m_pendingInsert) {
        category->m_pendingInsert = false;
        eraseValue(m_insertedCategories, category);
        m_restoredCategories.erase(category);
    } else if (m_store)
        m_deletedCategoryRows.push_back({ category->m_rowId, category->id() });
    scheduleObjectsChanged();
    Q_EMIT category->changed();
}

std::vector<TaskItem*> ModelContext::fetchTasks(SortOrder order) const
{
    if (m_fetchTrigger)
        m_fetchTrigger();
    // The result is a separate vector, so a caller may insert or remove records while walking
    // through it.
    return sorted(m_tasks, order);
}

std::vector<TaskCategory*> ModelContext::fetchCategories(SortOrder order) const
{
    if (m_fetchTrigger)
        m_fetchTrigger();
    return sorted(m_categories, order);
}

// The restored sets need no test of their own, since a record in one of them is also in the
// matching insert list.
bool ModelContext::hasChanges() const
{
    return !m_insertedTasks.empty() || !m_changedTasks.empty() || !m_deletedTaskRows.empty()
        || !m_insertedCategories.empty() || !m_changedCategories.empty()
        || !m_deletedCategoryRows.empty();
}

void ModelContext::commitPendingEdits()
{
    Q_EMIT willSave();
}

void ModelContext::save()
{
    // Comes before hasChanges() is read: a directly connected editor may write its text now and
    // turn an unchanged context into a changed one.
    commitPendingEdits();
    if (m_saveTrigger)
        m_saveTrigger();
    if (!hasChanges())
        return;
    if (m_store) {
        StoreBackend::Changes changes;
        // The insert lists keep their order here, because the returned row ids are matched to them
        // by position. The changed sets are unordered, so updates go out in no particular order.
        changes.insertedCategories.assign(m_insertedCategories.begin(), m_insertedCategories.end());
        changes.changedCategories.assign(m_changedCategories.begin(), m_changedCategories.end());
        changes.deletedCategoryRows = m_deletedCategoryRows;
        changes.insertedTasks.assign(m_insertedTasks.begin(), m_insertedTasks.end());
        changes.changedTasks.assign(m_changedTasks.begin(), m_changedTasks.end());
        changes.deletedTaskRows = m_deletedTaskRows;
        // With restored records in the commit, the store is also given the rows this context
        // already accounts for: those of its saved live records and those of its pending removals.
        if (!m_restoredCategories.empty() || !m_restoredTasks.empty()) {
            changes.restoredCategories.assign(
                m_restoredCategories.begin(), m_restoredCategories.end());
            changes.restoredTasks.assign(m_restoredTasks.begin(), m_restoredTasks.end());
            for (const TaskCategory* category : m_categories) {
                if (!category->m_pendingInsert)
                    changes.ownCategoryRows.push_back(category->m_rowId);
            }
            for (const StoreBackend::RowKey& removed : m_deletedCategoryRows)
                changes.ownCategoryRows.push_back(removed.rowId);
            for (const TaskItem* task : m_tasks) {
                if (!task->m_pendingInsert)
                    changes.ownTaskRows.push_back(task->m_rowId);
            }
            for (const StoreBackend::RowKey& removed : m_deletedTaskRows)
                changes.ownTaskRows.push_back(removed.rowId);
        }
        StoreBackend::CommitResult result;
        try {
            result = m_store->commit(changes);
        } catch (const StoreError& error) {
            // This save still fails, but the next one must not trip over the same rows.
            forgetGoneRows(error.goneRows());
            // The pending lists have not been cleared at this point, so the next save() starts
            // from the repaired lists.
            throw;
        }
        if (result.categoryRowIds.size() != m_insertedCategories.size()
            || result.taskRowIds.size() != m_insertedTasks.size())
            throw StoreError(QStringLiteral("The store returned an incomplete commit result."));
        for (size_t i = 0; i < m_insertedCategories.size(); ++i)
            m_insertedCategories[i]->m_rowId = result.categoryRowIds[i];
        for (size_t i = 0; i < m_insertedTasks.size(); ++i)
            m_insertedTasks[i]->m_rowId = result.taskRowIds[i];
    }
    // The flags are cleared once the row ids are in place. From here on an edit to these records
    // counts as a change to a saved row.
    for (TaskCategory* category : m_insertedCategories)
        category->m_pendingInsert = false;
    for (TaskItem* task : m_insertedTasks)
        task->m_pendingInsert = false;
    m_insertedCategories.clear();
    m_changedCategories.clear();
    m_deletedCategoryRows.clear();
    m_insertedTasks.clear();
    m_changedTasks.clear();
    m_deletedTaskRows.clear();
    m_restoredCategories.clear();
    m_restoredTasks.clear();
    // Emitted last, so that a slot finds the pending lists empty and may make new changes without
    // having them cleared.
    Q_EMIT didSave();
}

// Removals are retargeted first, then edited tasks, then lists, and each step marks the rows it
// takes so that later ones cannot claim them.
void ModelContext::forgetGoneRows(const StoreError::GoneRows& gone)
{
    const auto contains = [](const std::vector<qint64>& rows, qint64 row) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    // The rows that still hold records of this context: a row with a gone record's id is
    // taken for it only when it is none of these, since equal ids may be stored twice, and
    // once taken it is no other gone record's.
    const auto ownRows = [&](const auto& live, const std::vector<StoreBackend::RowKey>& removals,
                             const std::vector<qint64>& goneRows) {
        QSet<qint64> rows;
        // Pending inserts are skipped because their m_rowId names no current row; a restored
        // record still carries the number of the row it lost.
        for (const auto* record : live) {
            if (!record->m_pendingInsert && !contains(goneRows, record->m_rowId))
                rows.insert(record->m_rowId);
        }
        for (const StoreBackend::RowKey& removed : removals) {
            if (!contains(goneRows, removed.rowId))
                rows.insert(removed.rowId);
        }
        return rows;
    };
    // Tasks and lists have separate sets, since the same row number can occur in both.
    QSet<qint64> taskRows = ownRows(m_tasks, m_deletedTaskRows, gone.tasks);
    QSet<qint64> categoryRows = ownRows(m_categories, m_deletedCategoryRows, gone.categories);
    // Each pair gives a gone row and another row with the same id. With pairs (7, 12) and (7, 15),
    // a record from row 7 moves to 12, or to 15 if 12 is taken, or gets no row if both are.
    const auto rowOfItsId = [](const std::vector<std::pair<qint64, qint64>>& idRows, qint64 goneRow,
                                QSet<qint64>& taken) -> std::optional<qint64> {
        for (const auto& [row, other] : idRows) {
            if (row == goneRow && !taken.contains(other)) {
                taken.insert(other);
                return other;
            }
        }
        return std::nullopt;
    };

    // A removal goes to the row that holds the record now; with none, it is done.
    const auto retarget = [&](std::vector<StoreBackend::RowKey>& removals,
                              const std::vector<qint64>& goneRows,
                              const std::vector<std::pair<qint64, qint64>>& idRows,
                              QSet<qint64>& taken) {
        for (auto it = removals.begin(); it != removals.end();) {
            if (!contains(goneRows, it->rowId)) {
                ++it;
            } else if (const std::optional<qint64> other = rowOfItsId(idRows, it->rowId, taken)) {
                it->rowId = *other;
                ++it;
            } else {
                it = removals.erase(it);
            }
        }
    };
    retarget(m_deletedTaskRows, gone.tasks, gone.taskIdRows, taskRows);
    retarget(m_deletedCategoryRows, gone.categories, gone.categoryIdRows, categoryRows);

    // An edited record is written to the row that holds it now, or else as a new row, so that
    // the user's edit is not lost.
    for (auto it = m_changedTasks.begin(); it != m_changedTasks.end();) {
        TaskItem* task = *it;
        if (!contains(gone.tasks, task->m_rowId)) {
            ++it;
        } else if (const std::optional<qint64> other
            = rowOfItsId(gone.taskIdRows, task->m_rowId, taskRows)) {
            task->m_rowId = *other;
            ++it;
        } else {
            // Moves the task from the changed set to the insert list, so that it is in one of
            // them, not both. Erasing returns the next iterator, which keeps the loop valid.
            it = m_changedTasks.erase(it);
            task->m_pendingInsert = true;
            m_insertedTasks.push_back(task);
            m_restoredTasks.insert(task);
        }
    }
    // Any live list, edited or not: a task may have found its list gone. Its tasks are written
    // again, to refer to the list's row as it is now.
    for (TaskCategory* category : m_categories) {
        if (category->m_pendingInsert || !contains(gone.categories, category->m_rowId))
            continue;
        if (const std::optional<qint64> other
            = rowOfItsId(gone.categoryIdRows, category->m_rowId, categoryRows)) {
            category->m_rowId = *other;
        } else {
            // Without this the list would go out both as an update of its lost row and as an
            // insert.
            m_changedCategories.erase(category);
            category->m_pendingInsert = true;
            m_insertedCategories.push_back(category);
            m_restoredCategories.insert(category);
        }
        for (TaskItem* task : category->m_tasks) {
            // Tasks that the loop above turned into inserts are skipped, as they will be written
            // in full anyway. This depends on tasks being handled before lists.
            if (!task->m_pendingInsert)
                m_changedTasks.insert(task);
        }
    }
}

void ModelContext::recordChanged(TaskItem* task)
{
    if (!task->m_pendingInsert)
        m_changedTasks.insert(task);
    scheduleObjectsChanged();
}

void ModelContext::recordChanged(TaskCategory* category)
{
    if (!category->m_pendingInsert)
        m_changedCategories.insert(category);
    scheduleObjectsChanged();
}

void ModelContext::scheduleObjectsChanged()
{
    // Several changes before the queued call runs share one signal: three inserts in a row emit
    // objectsChanged() once.
    if (m_objectsChangedPending)
        return;
    m_objectsChangedPending = true;
    // Queued, so slots run after the current code has finished its changes. With this object as
    // the context, the call is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the signal, so that a change made by a slot schedules another signal
            // instead of being swallowed.
            m_objectsChangedPending = false;
            Q_EMIT objectsChanged();
        },
        Qt::QueuedConnection);
}
