#pragma once

#include "MenuEntry.h"

#include <QList>

class QMenu;
class QWidget;

// Turns menu entries into a QMenu: user text shown literally ("&" doubled), icons tinted for
// the widget's palette, destructive entries in red.
namespace MenuBuilder {

QMenu* build(const QList<MenuEntry>& entries, QWidget* parent);
// Fills an existing menu (for submenus and menus owned elsewhere).
void fill(QMenu* menu, const QList<MenuEntry>& entries);

} // namespace MenuBuilder
