#pragma once

// Whether a compositing manager draws the desktop, so that a translucent window's alpha
// reaches the screen. Without one (plain X11 window managers) transparent pixels show black.
namespace DesktopCompositor {

// On X11: whether the compositing-manager selection of a screen (_NET_WM_CM_S<n>) has an
// owner, asked afresh each time. Wayland always composites; a platform without a window
// system (offscreen) keeps its alpha too.
bool isRunning();

} // namespace DesktopCompositor
