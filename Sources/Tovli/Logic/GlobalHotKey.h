#pragma once

#include "HotKeyBackend.h"

#include <QKeyCombination>

#include <functional>
#include <memory>

// One system-wide shortcut that calls an action, whichever application is in front. It knows
// nothing of the board: it takes a key, an action and the desktop's backend.
class GlobalHotKey
{
public:
    // Registers at once; a failure is logged and leaves the object unregistered.
    GlobalHotKey(
        QKeyCombination key, std::function<void()> onFire, std::unique_ptr<HotKeyBackend> backend);
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    bool isRegistered() const { return m_backend->isRegistered(); }
    // This object's number, unique in the process; the first is 1.
    quint32 hotKeyID() const { return m_hotKeyID; }
    QKeyCombination key() const { return m_key; }

    // X11 grab under xcb, the GlobalShortcuts portal under Wayland, otherwise none.
    static std::unique_ptr<HotKeyBackend> platformBackend();

private:
    std::unique_ptr<HotKeyBackend> m_backend;
    std::function<void()> m_onFire;
    quint32 m_hotKeyID;
    QKeyCombination m_key;
};
