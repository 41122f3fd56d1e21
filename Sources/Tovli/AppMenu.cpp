/*
 * Builds the menu tree and finds its actions again by object name. add() stamps each action with a
 * name, and action() looks that name up, so titles and their order can change without touching the
 * code that connects the triggers.
 */
#include "AppMenu.h"

#include <QMenu>

namespace AppMenu {

namespace {

QAction* add(QMenu* menu, const QString& title, const char* name, const QKeySequence& key = {})
{
    QAction* item = menu->addAction(title);
    item->setObjectName(QLatin1String(name));
    item->setShortcut(key);
    return item;
}

} // namespace

QMenu* make(const QString& appName, QObject* owner)
{
    // QMenu wants a widget parent; the owner deletes it instead.
    auto* main = new QMenu;
    // The menu is also the connection's context, so if it is deleted before the owner, Qt drops
    // the connection and nothing is deleted twice.
    QObject::connect(owner, &QObject::destroyed, main, [main] { delete main; });

    QMenu* application = main->addMenu(QString());
    add(application, QStringLiteral("关于 ") + appName, about);
    application->addSeparator();
    add(application, QStringLiteral("设置…"), openSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    application->addSeparator();
    add(application, QStringLiteral("隐藏 ") + appName, hide, QKeySequence(Qt::CTRL | Qt::Key_H));
    application->addSeparator();
    add(application, QStringLiteral("退出 ") + appName, terminate,
        QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* window = main->addMenu(QStringLiteral("窗口"));
    add(window, QStringLiteral("关闭"), performClose, QKeySequence(Qt::CTRL | Qt::Key_W));
    return main;
}

QAction* action(const QMenu* menu, const char* name)
{
    // The search has to be recursive: the actions belong to the submenus.
    for (QAction* item : menu->findChildren<QAction*>()) {
        if (item->objectName() == QLatin1String(name))
            return item;
    }
    return nullptr;
}

} // namespace AppMenu
