#include "TaskRowMenu.h"

#include "TaskCategory.h"
#include "TaskItem.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TaskRowMenu", text);
}

void call(const std::function<void()>& f)
{
    if (f)
        f();
}

} // namespace

QList<MenuEntry> TaskRowMenu::entries(
    const TaskItem& task, const std::vector<TaskCategory*>& categories, const Actions& actions)
{
    const auto assign = [actions](TaskCategory* list) {
        if (actions.onAssign)
            actions.onAssign(list);
    };
    const TaskCategory* current = task.category();

    MenuEntry none;
    none.title = tr("无");
    none.symbol = current ? QString() : QStringLiteral("checkmark");
    none.action = [assign] { assign(nullptr); };

    MenuEntry lists;
    lists.kind = MenuEntry::Kind::submenu;
    lists.title = tr("清单");
    lists.symbol = QStringLiteral("tag");
    lists.children.append(none);
    if (!categories.empty())
        lists.children.append(MenuEntry::separator());
    for (TaskCategory* list : categories) {
        MenuEntry entry;
        entry.title = list->name();
        // Same id, not same record: a list the menu was not given never shows a mark.
        entry.symbol
            = current && current->id() == list->id() ? QStringLiteral("checkmark") : QString();
        // The menu outlives the moment it was built in; a list deleted meanwhile is not offered.
        // The store keeps deleted records alive, so the pointer alone does not tell.
        entry.action = [assign, guarded = QPointer<TaskCategory>(list)] {
            if (guarded && !guarded->isDeleted())
                assign(guarded.data());
        };
        lists.children.append(entry);
    }

    MenuEntry edit;
    edit.title = tr("编辑");
    edit.symbol = QStringLiteral("pencil");
    edit.action = [actions] { call(actions.onEdit); };

    MenuEntry remove;
    remove.title = tr("删除");
    remove.symbol = QStringLiteral("trash");
    remove.destructive = true;
    remove.action = [actions] { call(actions.onDelete); };

    return { edit, MenuEntry::separator(), lists, MenuEntry::separator(), remove };
}
