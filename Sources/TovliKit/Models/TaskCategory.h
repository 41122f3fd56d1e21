#pragma once

#include "TaskFields.h"

#include <QObject>

#include <vector>

class ModelContext;
class TaskItem;

// One user list ("清单"). Its tasks are the other side of TaskItem::category; the list
// never owns them and deleting it keeps them. Equality is identity: compare pointers.
class TaskCategory : public QObject
{
    Q_OBJECT

public:
    // A new list, not in any store yet: a random id, the given values unchanged, createdAt now.
    TaskCategory(const QString& name, const QString& colorHex, qint64 sortIndex);
    // A list the store already holds, with exactly the stored values.
    explicit TaskCategory(const CategoryFields& stored);
    ~TaskCategory() override;

    const CategoryFields& fields() const { return m_fields; }

    QUuid id() const { return m_fields.id; }
    QString name() const { return m_fields.name; }
    QString colorHex() const { return m_fields.colorHex; }
    qint64 sortIndex() const { return m_fields.sortIndex; }
    QDateTime createdAt() const { return m_fields.createdAt; }
    // Present and possibly empty, in the order tasks joined.
    const std::vector<TaskItem*>& tasks() const { return m_tasks; }

    void setName(const QString& name);
    void setColorHex(const QString& colorHex);
    void setSortIndex(qint64 sortIndex);

    ModelContext* modelContext() const { return m_context; }
    bool isDeleted() const { return m_deleted; }
    qint64 rowId() const { return m_rowId; }

Q_SIGNALS:
    void changed();

private:
    friend class ModelContext;
    friend class TaskItem;

    template<typename Write> void write(Write&& assign);
    void attach(TaskItem* task);
    void detach(TaskItem* task);

    CategoryFields m_fields;
    std::vector<TaskItem*> m_tasks;
    ModelContext* m_context = nullptr;
    qint64 m_rowId = 0;
    bool m_deleted = false;
    bool m_pendingInsert = false;
};
