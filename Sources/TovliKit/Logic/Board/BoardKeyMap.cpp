/*
 * Translates a key press into a board action by a fixed table. isBoardKey() and action() cover the
 * same five keys and have to change together. Key_Enter on the numeric pad is in neither.
 */
#include "BoardKeyMap.h"

namespace BoardKeyMap {

bool isBoardKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
        return true;
    default:
        return false;
    }
}

std::optional<KeyAction> action(int key, Qt::KeyboardModifiers modifiers)
{
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    // Cleared while Ctrl is down, so Ctrl+Alt+Left is moveTaskLeft. Alt matters for Left and Right
    // alone: Alt+Up is still focusUp.
    const bool option = !command && modifiers.testFlag(Qt::AltModifier);
    switch (key) {
    case Qt::Key_Up:
        return command ? KeyAction::moveTaskUp : KeyAction::focusUp;
    case Qt::Key_Down:
        return command ? KeyAction::moveTaskDown : KeyAction::focusDown;
    case Qt::Key_Left:
        return command ? KeyAction::moveTaskLeft
                       : (option ? KeyAction::previousList : KeyAction::focusLeft);
    case Qt::Key_Right:
        return command ? KeyAction::moveTaskRight
                       : (option ? KeyAction::nextList : KeyAction::focusRight);
    case Qt::Key_Return:
        return command ? KeyAction::completeFocused : KeyAction::openFocused;
    default:
        return std::nullopt;
    }
}

} // namespace BoardKeyMap
