#pragma once

#include <Qt>

#include <optional>

// The board's key table: which of its operations a key press asks for. Ctrl stands for
// Command and Alt for Option; Shift and Meta are not looked at.
namespace BoardKeyMap {

enum class KeyAction {
    focusUp,
    focusDown,
    focusLeft,
    focusRight,
    moveTaskUp,
    moveTaskDown,
    moveTaskLeft,
    moveTaskRight,
    previousList,
    nextList,
    openFocused,
    completeFocused,
};

// One of the arrows or Return; the modifiers play no part in this.
bool isBoardKey(int key);

// None for every key the board leaves to other handlers. Ctrl wins over Alt.
std::optional<KeyAction> action(int key, Qt::KeyboardModifiers modifiers);

} // namespace BoardKeyMap
