#pragma once

#include "StoreBackend.h"
#include "StoreError.h"

#include <QObject>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class TaskCategory;
class TaskItem;

// The main context: owns every record, keeps one object per stored record, tracks what is
// unsaved and hands it to its store in one commit. Main thread only.
class ModelContext : public QObject
{
    Q_OBJECT

public:
    enum class SortOrder { none, sortIndexAscending, sortIndexDescending };

    // An in-memory context (no store): save() only clears the pending changes.
    explicit ModelContext(QObject* parent = nullptr);
    // A context over a store; loads every row now. Throws StoreError.
    explicit ModelContext(std::unique_ptr<StoreBackend> store, QObject* parent = nullptr);
    ~ModelContext() override;

    // Takes ownership; the record joins the pending inserts. Returns the record.
    TaskItem* insert(std::unique_ptr<TaskItem> task);
    TaskCategory* insert(std::unique_ptr<TaskCategory> category);
    // Deletes a record. A deleted task leaves its list; a deleted list's tasks lose their
    // list (nullify). The object stays valid but ignores every later write.
    void remove(TaskItem* task);
    void remove(TaskCategory* category);

    // Live records; ties of a sort keep insertion order. Throw StoreError.
    std::vector<TaskItem*> fetchTasks(SortOrder order = SortOrder::none) const;
    std::vector<TaskCategory*> fetchCategories(SortOrder order = SortOrder::none) const;

    bool hasChanges() const;
    // Asks editors that hold a working copy of a record (the task drawer's note) to write it
    // in now. Every save starts with it, so a quit save cannot miss an edit still in an editor.
    void commitPendingEdits();
    // Commits every pending change at once; throws StoreError and keeps them all on failure,
    // except for rows that no longer hold their records, so that the next save can go
    // through: a record whose id another row of the store holds (put back elsewhere) moves
    // to that row, an edit of any other becomes a pending insert, which goes to a row that
    // holds its id by then, and a removal of any other is dropped.
    void save();

    // Hooks that run before each fetch or save; a hook that throws StoreError makes that
    // call fail, which is how failures are forced where no real store would fail.
    void setFetchTrigger(std::function<void()> trigger) { m_fetchTrigger = std::move(trigger); }
    void setSaveTrigger(std::function<void()> trigger) { m_saveTrigger = std::move(trigger); }

Q_SIGNALS:
    // From commitPendingEdits(): write pending edits into their records now.
    void willSave();
    // Once per event-loop turn after records were inserted, changed or deleted.
    void objectsChanged();
    // After a successful save that wrote something.
    void didSave();

private:
    friend class TaskItem;
    friend class TaskCategory;

    void forgetGoneRows(const StoreError::GoneRows& gone);
    void recordChanged(TaskItem* task);
    void recordChanged(TaskCategory* category);
    void scheduleObjectsChanged();
    void adopt(TaskItem* task);
    void adopt(TaskCategory* category);

    std::unique_ptr<StoreBackend> m_store;
    std::vector<std::unique_ptr<TaskCategory>> m_categoryStorage;
    std::vector<std::unique_ptr<TaskItem>> m_taskStorage;
    std::vector<TaskCategory*> m_categories; // live, in insertion order
    std::vector<TaskItem*> m_tasks;

    std::vector<TaskCategory*> m_insertedCategories;
    std::unordered_set<TaskCategory*> m_changedCategories;
    std::vector<StoreBackend::RowKey> m_deletedCategoryRows;
    std::vector<TaskItem*> m_insertedTasks;
    std::unordered_set<TaskItem*> m_changedTasks;
    std::vector<StoreBackend::RowKey> m_deletedTaskRows;
    // Pending inserts of records whose rows were found gone.
    std::unordered_set<const TaskCategory*> m_restoredCategories;
    std::unordered_set<const TaskItem*> m_restoredTasks;

    std::function<void()> m_fetchTrigger;
    std::function<void()> m_saveTrigger;
    bool m_objectsChangedPending = false;
};
