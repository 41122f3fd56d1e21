#pragma once

#include "HotKeyBackend.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// Grabs the key on the root window, once for every combination of Caps Lock and Num Lock,
// since the X server matches modifier states exactly. The key code comes from the keysym
// through the server's keyboard map.
class X11HotKeyBackend final : public HotKeyBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Uses the application's own X connection; without one (not on xcb) it stays unregistered.
    explicit X11HotKeyBackend(QObject* parent = nullptr);
    ~X11HotKeyBackend() override;

    void registerHotKey(QKeyCombination key, quint32 hotKeyID) override;
    bool isRegistered() const override { return m_registered; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The lower-case Latin keysym of a letter or digit key, 0 for keys we do not map.
    static std::uint32_t keysym(Qt::Key key);
    // X modifier bits (Shift, Control, Mod1 = Alt, Mod4 = Meta) of Qt's modifiers.
    static std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers);
    // Whether a key press is ours, whatever the lock keys: the state's Lock and Num Lock bits
    // are dropped before the comparison.
    static bool matches(std::uint8_t keycode, std::uint16_t state,
        const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers,
        std::uint16_t numLockMask);

private:
    std::uint16_t findNumLockMask() const;
    void ungrab();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::vector<std::uint8_t> m_keycodes;
    std::uint16_t m_modifiers = 0;
    std::uint16_t m_numLockMask = 0;
    bool m_registered = false;
    bool m_filterInstalled = false;
};
