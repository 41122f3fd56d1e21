#pragma once

#include <optional>

class QWidget;

// Whether a window of ours is what the user has in front, asked of the X server at the moment
// of the question. Qt's own answer can be stale: its xcb plugin drops activation only a while
// after a focus-out, and a hide and show within that while leave QApplication without an
// active window although the board has the X input focus.
namespace X11WindowFocus {

// Shown, viewable and holding the X input focus (itself or another window of this
// application, such as an alert over it). Null when the application does not run on X.
std::optional<bool> isInFront(const QWidget& window);

} // namespace X11WindowFocus
