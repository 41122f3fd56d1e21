/*
 * Walks the entries in order and adds a separator, submenu or action for each, recursing into the
 * children of submenus. Titles are escaped on the way in, and icons are tinted once, when the menu
 * is filled, so a later palette change does not recolour them.
 */
#include "MenuBuilder.h"

#include "PlainText.h"
#include "Radix.h"
#include "SymbolIcon.h"

#include <QMenu>

namespace {

QIcon iconFor(const MenuEntry& entry, const QPalette& palette)
{
    // An entry without a symbol gets a null icon, and the menu shows just its text.
    if (entry.symbol.isEmpty())
        return {};
    const QColor ink = entry.destructive ? Radix::red11().resolved(palette)
                                         : palette.color(QPalette::WindowText);
    return SymbolIcon::icon(entry.symbol, ink, 16);
}

} // namespace

void MenuBuilder::fill(QMenu* menu, const QList<MenuEntry>& entries)
{
    const QPalette palette = menu->palette();
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::submenu: {
            QMenu* sub = menu->addMenu(iconFor(entry, palette), PlainText::menuText(entry.title));
            sub->setEnabled(entry.enabled);
            fill(sub, entry.children);
            break;
        }
        case MenuEntry::Kind::action: {
            QAction* action
                = menu->addAction(iconFor(entry, palette), PlainText::menuText(entry.title));
            action->setEnabled(entry.enabled);
            action->setIconVisibleInMenu(true);
            if (entry.destructive)
                action->setProperty("destructive", true);
            // Copied because `entry` refers into the caller's list, which may be gone when the
            // user picks the action.
            const auto callback = entry.action;
            // With the menu as context, the connection ends when the menu is destroyed.
            QObject::connect(action, &QAction::triggered, menu, [callback] {
                if (callback)
                    callback();
            });
            break;
        }
        }
    }
}

QMenu* MenuBuilder::build(const QList<MenuEntry>& entries, QWidget* parent)
{
    // The parent owns the menu; with a null parent the caller must delete it.
    auto* menu = new QMenu(parent);
    fill(menu, entries);
    return menu;
}
