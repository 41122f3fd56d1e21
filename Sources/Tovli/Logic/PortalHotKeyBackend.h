#pragma once

#include "HotKeyBackend.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

// Wayland gives no client a global key grab: the desktop portal's GlobalShortcuts interface
// binds the shortcut for us, after the user agrees, and reports its activations.
class PortalHotKeyBackend final : public HotKeyBackend
{
    Q_OBJECT

public:
    explicit PortalHotKeyBackend(
        QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void registerHotKey(QKeyCombination key, quint32 hotKeyID) override;
    bool isRegistered() const override { return m_registered; }

    // The portal's trigger text for a key, "ALT+j" for Alt+J.
    static QString triggerText(QKeyCombination key);

    // Logged once when the portal offers no shortcut: what the user can do instead.
    static inline const QString bindHint = QStringLiteral(
        "[Tovli] the desktop offers no global shortcut for Alt+J; to show or hide the board "
        "from the keyboard, bind a key to `tovli --toggle` in the desktop's keyboard settings.");

private Q_SLOTS:
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    void shortcutActivated(const QDBusObjectPath& session, const QString& shortcutId,
        qulonglong timestamp, const QVariantMap& options);

private:
    // Where the portal will publish the answer to a request made with `token`.
    QString requestPath(const QString& token) const;
    // Every way of failing ends here, so the hint is logged once, not once per failure.
    void giveBindHint();

    QDBusConnection m_bus;
    QKeyCombination m_key;
    QString m_shortcutId;
    QString m_sessionHandle;
    bool m_registered = false;
    bool m_hintGiven = false;
};
