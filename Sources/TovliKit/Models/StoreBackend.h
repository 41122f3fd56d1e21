#pragma once

#include "TaskFields.h"

#include <optional>
#include <vector>

class TaskCategory;
class TaskItem;

// What a model context needs of a persistent store: every row at open, and one atomic
// commit of the pending changes. Row ids are the store's primary keys.
class StoreBackend
{
public:
    struct StoredCategory {
        qint64 rowId = 0;
        CategoryFields fields;
    };
    struct StoredTask {
        qint64 rowId = 0;
        TaskFields fields;
        std::optional<qint64> categoryRowId;
    };
    struct Contents {
        std::vector<StoredCategory> categories;
        std::vector<StoredTask> tasks;
    };

    // A stored record as a removal names it: its row, and the id that row must still hold.
    struct RowKey {
        qint64 rowId = 0;
        QUuid id;
    };

    // Pending changes; an inserted task may name a list inserted in the same commit
    // (its rowId is still 0: look it up among insertedCategories). An edit or a removal
    // applies to its row only while that row holds the record's id.
    struct Changes {
        std::vector<const TaskCategory*> insertedCategories;
        std::vector<const TaskCategory*> changedCategories;
        std::vector<RowKey> deletedCategoryRows;
        std::vector<const TaskItem*> insertedTasks;
        std::vector<const TaskItem*> changedTasks;
        std::vector<RowKey> deletedTaskRows;
        // Inserted records that had a row once, found gone at an earlier save: another program
        // may have put them back since, under their ids. Such a record is written to a row
        // that holds its id and is none of the own rows (the rows of the caller's stored
        // records, equal ids being allowed twice), and to a new row only when there is none.
        std::vector<const TaskCategory*> restoredCategories;
        std::vector<const TaskItem*> restoredTasks;
        std::vector<qint64> ownCategoryRows;
        std::vector<qint64> ownTaskRows;
    };
    // The rows the inserted records were written to, in the order of the Changes lists.
    struct CommitResult {
        std::vector<qint64> categoryRowIds;
        std::vector<qint64> taskRowIds;
    };

    StoreBackend() = default;
    StoreBackend(const StoreBackend&) = delete;
    StoreBackend& operator=(const StoreBackend&) = delete;
    virtual ~StoreBackend() = default;

    // Throws StoreError.
    virtual Contents load() = 0;
    // All or nothing; throws StoreError and leaves the store as it was on failure.
    virtual CommitResult commit(const Changes& changes) = 0;
};
