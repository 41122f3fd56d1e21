#pragma once

#include <QList>
#include <QString>

#include <functional>

// One entry of a context menu as data, so what a menu offers can be tested without a widget
// and the widget only turns it into a QMenu.
struct MenuEntry {
    enum class Kind { action, separator, submenu };
    Kind kind = Kind::action;
    // User text, shown as it is: a QMenu built from it must not read "&" as a mnemonic.
    QString title;
    // Icon name, empty for none ("checkmark" marks the chosen list).
    QString symbol;
    bool enabled = true;
    bool destructive = false;
    std::function<void()> action;
    QList<MenuEntry> children;

    static MenuEntry separator() { return { Kind::separator, {}, {}, true, false, {}, {} }; }
};
