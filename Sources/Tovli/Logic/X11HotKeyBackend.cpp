/*
 * Turns a Qt key combination into key grabs on the X root window and queues activated when it is
 * pressed. registerHotKey() drops the previous grabs, looks up the key codes, grabs them and
 * checks the answers; nativeEventFilter() then picks the presses out of the application's events.
 * Key codes, modifiers and the Num Lock mask are shared by grabbing, matching and ungrabbing, so
 * they must keep describing the grabs in force. A failed registration leaves no grab and
 * m_registered false.
 */
#include "X11HotKeyBackend.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr std::uint32_t numLockKeysym = 0xff7f; // XK_Num_Lock

// The xcb library allocates replies with malloc and leaves them to the caller, so they need
// free(), not delete.
template<typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

} // namespace

X11HotKeyBackend::X11HotKeyBackend(QObject* parent)
    : HotKeyBackend(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // Only the first screen's root is used; with no screen m_root stays 0 and registerHotKey()
    // gives up.
    if (screens.rem > 0)
        m_root = screens.data->root;
}

X11HotKeyBackend::~X11HotKeyBackend()
{
    ungrab();
    // The application object may already be gone at shutdown.
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::uint32_t X11HotKeyBackend::keysym(Qt::Key key)
{
    // Latin keysyms equal the ASCII codes: Key_C lies two past Key_A and gives 'c', 0x63.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::uint32_t('0' + (key - Qt::Key_0));
    return 0;
}

std::uint16_t X11HotKeyBackend::modifierMask(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

bool X11HotKeyBackend::matches(std::uint8_t keycode, std::uint16_t state,
    const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers, std::uint16_t numLockMask)
{
    // The second mask drops the bits above the eight modifiers, such as pressed pointer buttons.
    // For Ctrl+Alt (0x0c) with Caps Lock and Num Lock on Mod2, the state is 0x1e; without 0x02 and
    // 0x10 it is 0x0c again and matches. Any further modifier held prevents a match.
    const std::uint16_t relevant = state & ~std::uint16_t(XCB_MOD_MASK_LOCK | numLockMask)
        & std::uint16_t(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2
            | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5);
    if (relevant != modifiers)
        return false;
    for (std::uint8_t code : keycodes) {
        if (code == keycode)
            return true;
    }
    return false;
}

// Searches the server's modifier map for the key codes of Num Lock and returns the bit of the row
// that holds one. When a lookup fails or finds nothing, Mod2 is assumed, its usual place.
std::uint16_t X11HotKeyBackend::findNumLockMask() const
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    if (!symbols)
        return XCB_MOD_MASK_2;
    XcbReply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(symbols, numLockKeysym));
    // The key code array is an allocation of its own and outlives the symbol table.
    xcb_key_symbols_free(symbols);
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!numLock || !mapping)
        return XCB_MOD_MASK_2;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            // The map has eight rows of perModifier codes, with 0 in unused places. With four to a
            // row, Mod2 (row 4) starts at index 16, and a match there returns 1 << 4, which is
            // 0x10.
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            for (const xcb_keycode_t* n = numLock.get(); code != 0 && *n != XCB_NO_SYMBOL; ++n) {
                if (*n == code)
                    return std::uint16_t(1u << modifier);
            }
        }
    }
    return XCB_MOD_MASK_2;
}

void X11HotKeyBackend::registerHotKey(QKeyCombination key, quint32)
{
    if (!m_connection || !m_root) {
        qWarning("[Tovli] no X11 connection (status -1); hotkey will not fire.");
        return;
    }
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    // Must run before the fields change, since the old grabs can only be named by their old codes
    // and modifiers.
    ungrab();

    const std::uint32_t sym = keysym(key.key());
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    if (symbols && sym) {
        XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, sym));
        // One keysym can sit on several keys; each of them is grabbed.
        for (const xcb_keycode_t* c = codes.get(); c && *c != XCB_NO_SYMBOL; ++c)
            m_keycodes.push_back(*c);
    }
    if (symbols)
        xcb_key_symbols_free(symbols);
    if (m_keycodes.empty()) {
        qWarning("[Tovli] xcb_grab_key failed (status 0); the key is not on this keyboard map — "
                 "use the tray icon.");
        return;
    }

    m_modifiers = modifierMask(key.keyboardModifiers());
    m_numLockMask = findNumLockMask();
    // For Ctrl+Alt with Num Lock on Mod2 the grabbed states are 0x0c, 0x0e, 0x1c and 0x1e.
    const std::uint16_t locks[]
        = { 0, XCB_MOD_MASK_LOCK, m_numLockMask, std::uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask) };

    // The requests are all queued before the first answer is awaited, which saves a round trip for
    // each grab.
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint8_t code : m_keycodes) {
        for (std::uint16_t lock : locks) {
            cookies.push_back(xcb_grab_key_checked(m_connection, 1, m_root, m_modifiers | lock,
                code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    int status = 0;
    // The loop goes on after an error so that each cookie's answer is collected; the first error
    // code is the one reported.
    for (const xcb_void_cookie_t& cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        if (error && status == 0)
            status = error->error_code;
    }
    if (status != 0) {
        // Another client holds the combination (BadAccess): keep none of it.
        ungrab();
        qWarning().noquote() << QStringLiteral("[Tovli] xcb_grab_key failed (status %1); the "
                                               "combo may be taken — use the tray icon.")
                                    .arg(status);
        return;
    }
    m_registered = true;
}

void X11HotKeyBackend::ungrab()
{
    // Releasing a combination this client does not hold has no effect, so this also cleans up
    // after a partly failed registration.
    if (m_connection && m_root && !m_keycodes.empty()) {
        const std::uint16_t locks[] = { 0, XCB_MOD_MASK_LOCK, m_numLockMask,
            std::uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask) };
        for (std::uint8_t code : m_keycodes) {
            for (std::uint16_t lock : locks)
                xcb_ungrab_key(m_connection, code, m_root, m_modifiers | lock);
        }
        // Requests are buffered, and no reply is awaited here that would push them out.
        xcb_flush(m_connection);
    }
    m_keycodes.clear();
    m_registered = false;
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_registered || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent with SendEvent; the type is in the lower seven.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (press->event != m_root
        || !matches(press->detail, press->state, m_keycodes, m_modifiers, m_numLockMask))
        return false;
    // Qt reads the press as well, for its time only (the press is reported to the root, where
    // no window of ours gets it): the activation request of the toggle then carries the
    // user's time of this press, which focus-stealing prevention judges by. Hence the toggle
    // runs once Qt has seen the press.
    QMetaObject::invokeMethod(this, &X11HotKeyBackend::activated, Qt::QueuedConnection);
    return false;
}
