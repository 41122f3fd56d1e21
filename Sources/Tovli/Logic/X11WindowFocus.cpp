#include "X11WindowFocus.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

template<typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

// Window trees are shallow; the bound only guards against a server that answers oddly.
constexpr int maxDepth = 64;

// The window and its ancestors below the root, innermost first.
std::vector<xcb_window_t> lineage(xcb_connection_t* connection, xcb_window_t window)
{
    std::vector<xcb_window_t> chain;
    for (int depth = 0; window != XCB_NONE && depth < maxDepth; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree || tree->root == window)
            break;
        chain.push_back(window);
        window = tree->parent;
    }
    return chain;
}

bool contains(const std::vector<xcb_window_t>& windows, xcb_window_t window)
{
    for (xcb_window_t w : windows) {
        if (w == window)
            return true;
    }
    return false;
}

} // namespace

std::optional<bool> X11WindowFocus::isInFront(const QWidget& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    if (!window.isVisible() || window.isMinimized() || !window.windowHandle())
        return false;
    const auto id = xcb_window_t(window.winId());

    // Mapped by us is not enough: a window manager may not have mapped it yet, or iconified it.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;

    XcbReply<xcb_get_input_focus_reply_t> input(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!input)
        return false;
    xcb_window_t focus = input->focus;
    if (focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        // Keys go to whatever lies under the pointer.
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (screens.rem == 0)
            return false;
        XcbReply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
            connection, xcb_query_pointer(connection, screens.data->root), nullptr));
        focus = pointer ? pointer->child : XCB_NONE;
    }
    if (focus == XCB_NONE)
        return false;

    // The focus on the board's own frame (some window managers focus the frame) ...
    const std::vector<xcb_window_t> board = lineage(connection, id);
    if (contains(board, focus))
        return true;
    // ... or on a window of ours or one inside it.
    std::vector<xcb_window_t> ours;
    for (const QWindow* w : QGuiApplication::allWindows()) {
        if (w->handle())
            ours.push_back(xcb_window_t(w->winId()));
    }
    for (xcb_window_t w : lineage(connection, focus)) {
        if (contains(ours, w))
            return true;
    }
    return false;
}
