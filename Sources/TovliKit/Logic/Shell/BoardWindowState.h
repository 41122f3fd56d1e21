#pragma once

// Where the board window stands. The shell tracks it rather than asking the window system,
// which answers late or not at all (no window manager, offscreen).
enum class BoardWindowState { notCreated, shown, hidden, closed, minimised };

// Regular: the board is on screen with its task-bar entry. Accessory: only the tray item.
enum class ActivationPolicy { accessory, regular };

namespace BoardWindowStates {

// A minimised window keeps its task-bar entry; every other state but shown has none.
ActivationPolicy policy(BoardWindowState state);

} // namespace BoardWindowStates
