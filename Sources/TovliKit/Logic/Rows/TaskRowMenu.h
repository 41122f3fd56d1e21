#pragma once

#include "MenuEntry.h"

#include <QList>

#include <functional>
#include <vector>

class TaskCategory;
class TaskItem;

// The context menu of a task row: edit, the list submenu, delete. It changes nothing itself;
// each entry calls back.
namespace TaskRowMenu {

struct Actions {
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    // The chosen list, or nullptr for "无" (no list).
    std::function<void(TaskCategory*)> onAssign;
};

QList<MenuEntry> entries(
    const TaskItem& task, const std::vector<TaskCategory*>& categories, const Actions& actions);

} // namespace TaskRowMenu
