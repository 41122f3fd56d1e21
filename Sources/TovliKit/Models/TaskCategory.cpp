/*
 * Holds one list's values and the pointers to the tasks that belong to it. The setters go through
 * write(), which ignores a deleted list, assigns, tells the context, if there is one, and then
 * emits changed(). attach() and detach() are the list's half of TaskItem::setCategory and bypass
 * write().
 */
#include "TaskCategory.h"

#include "Clock.h"
#include "ModelContext.h"
#include "TaskItem.h"

#include <algorithm>

TaskCategory::TaskCategory(const QString& name, const QString& colorHex, qint64 sortIndex)
{
    m_fields.id = QUuid::createUuid();
    m_fields.name = name;
    m_fields.colorHex = colorHex;
    m_fields.sortIndex = sortIndex;
    m_fields.createdAt = Clock::now();
}

TaskCategory::TaskCategory(const CategoryFields& stored)
    : m_fields(stored)
{ }

TaskCategory::~TaskCategory() = default;

template<typename Write> void TaskCategory::write(Write&& assign)
{
    if (m_deleted)
        return;
    assign();
    if (m_context)
        m_context->recordChanged(this);
    Q_EMIT changed();
}

void TaskCategory::setName(const QString& name)
{
    write([&] { m_fields.name = name; });
}

void TaskCategory::setColorHex(const QString& colorHex)
{
    write([&] { m_fields.colorHex = colorHex; });
}

void TaskCategory::setSortIndex(qint64 sortIndex)
{
    write([&] { m_fields.sortIndex = sortIndex; });
}

// Membership is stored on the task's side only, so it notifies without marking the list.
void TaskCategory::attach(TaskItem* task)
{
    m_tasks.push_back(task);
    Q_EMIT changed();
}

void TaskCategory::detach(TaskItem* task)
{
    // Keeps the other tasks in the order they joined. A task that is not in the list changes
    // nothing, yet changed() is still emitted.
    m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), task), m_tasks.end());
    Q_EMIT changed();
}
