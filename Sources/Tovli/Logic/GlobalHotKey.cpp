/*
 * Ties one backend to one action: the constructor connects the backend's signal, then asks for the
 * key, and each activation calls the action. The backend must not be null.
 */
#include "GlobalHotKey.h"

#include "NoHotKeyBackend.h"
#include "PortalHotKeyBackend.h"
#include "X11HotKeyBackend.h"

#include <QGuiApplication>

namespace {
// Incremented after use, so a number is taken even when registration fails.
quint32 nextID = 1;
}

GlobalHotKey::GlobalHotKey(
    QKeyCombination key, std::function<void()> onFire, std::unique_ptr<HotKeyBackend> backend)
    : m_backend(std::move(backend))
    , m_onFire(std::move(onFire))
    , m_hotKeyID(nextID++)
    , m_key(key)
{
    // Connected before registering, so no activation is missed. The closure holds this, which is
    // why the class cannot be copied.
    QObject::connect(m_backend.get(), &HotKeyBackend::activated, m_backend.get(), [this] {
        if (m_onFire)
            m_onFire();
    });
    m_backend->registerHotKey(key, m_hotKeyID);
}

GlobalHotKey::~GlobalHotKey() = default;

std::unique_ptr<HotKeyBackend> GlobalHotKey::platformBackend()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return std::make_unique<X11HotKeyBackend>();
    // A prefix test, since the plugin name can carry a suffix, as in "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland")))
        return std::make_unique<PortalHotKeyBackend>();
    return std::make_unique<NoHotKeyBackend>(platform);
}
