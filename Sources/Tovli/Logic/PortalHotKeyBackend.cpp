/*
 * Obtains the shortcut in two asynchronous rounds over D-Bus: registerHotKey() asks for a session,
 * sessionCreated() stores its handle and asks to bind the key, and shortcutsBound() records the
 * outcome. Each round can fail twice over, in the direct reply to the call or in the later
 * Response signal, and every such path logs a warning and gives the hint. Once bound, the portal's
 * Activated signal reaches shortcutActivated(), which passes on the matching ones.
 */
#include "PortalHotKeyBackend.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDebug>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of the list BindShortcuts takes: an id and its properties, on the wire a structure
// (sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// The fields must be written in this order and inside the structure, or the signature no longer
// fits what the portal expects.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Qt's type registration needs this direction too, although nothing here reads a shortcut back.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

using PortalShortcuts = QList<PortalShortcut>;

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

PortalHotKeyBackend::PortalHotKeyBackend(QDBusConnection bus, QObject* parent)
    : HotKeyBackend(parent)
    , m_bus(std::move(bus))
{
    // Both the element and the list must be registered before sessionCreated() puts them into a
    // message; otherwise Qt D-Bus cannot marshal the list.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
}

// Builds the text from the modifiers in a fixed order, then the key, so Ctrl+Shift+7 gives
// "CTRL+SHIFT+7".
QString PortalHotKeyBackend::triggerText(QKeyCombination key)
{
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    // Qt's letter and digit codes are contiguous, so the offset picks the character: Key_J is 9
    // past Key_A, which gives 'j'. Other keys add no part.
    const Qt::Key k = key.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        parts << QString(QChar(u'a' + (k - Qt::Key_A)));
    else if (k >= Qt::Key_0 && k <= Qt::Key_9)
        parts << QString(QChar(u'0' + (k - Qt::Key_0)));
    return parts.join(QLatin1Char('+'));
}

QString PortalHotKeyBackend::requestPath(const QString& token) const
{
    // The portal derives the path from the caller's unique bus name, without the colon and with
    // dots as underscores. For ":1.42" and "tovli_session_1" the path ends in
    // "request/1_42/tovli_session_1".
    QString sender = m_bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalHotKeyBackend::registerHotKey(QKeyCombination key, quint32 hotKeyID)
{
    // Kept for sessionCreated(), which needs the key and the id only after the portal has
    // answered.
    m_key = key;
    m_shortcutId = QStringLiteral("toggle-board-%1").arg(hotKeyID);
    // Without a connection there is no unique name to build the request path from, and no answer
    // would come.
    if (!m_bus.isConnected()) {
        qWarning("[Tovli] GlobalShortcuts CreateSession failed (status -1); hotkey will not fire.");
        giveBindHint();
        return;
    }
    // Listen before asking, so that a quick answer cannot slip past.
    const QString token = QStringLiteral("tovli_session_%1").arg(hotKeyID);
    // The slot's parameter types must match the signal's D-Bus signature, because this
    // string-based connection is resolved at run time.
    m_bus.connect(portalService, requestPath(token), requestInterface, QStringLiteral("Response"),
        this, SLOT(sessionCreated(uint, QVariantMap)));
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("CreateSession"));
    // The handle token has to be the one used in requestPath() above, or the Response arrives on a
    // path nobody listens to.
    call << QVariantMap { { QStringLiteral("handle_token"), token },
        { QStringLiteral("session_handle_token"), token } };
    // Never waited for: a portal that is slow to start must not hold up the launch.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // Looks at errors only. A successful reply means the request was accepted; the session itself
    // comes with the Response signal.
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            if (reply->isError()) {
                qWarning().noquote()
                    << QStringLiteral("[Tovli] GlobalShortcuts CreateSession failed "
                                      "(status -1: %1); hotkey will not fire.")
                           .arg(reply->error().name());
                giveBindHint();
            }
        });
}

void PortalHotKeyBackend::sessionCreated(uint response, const QVariantMap& results)
{
    // Zero is the portal's code for success; any other value means the user or the portal ended
    // the request.
    if (response != 0) {
        qWarning().noquote() << QStringLiteral(
            "[Tovli] GlobalShortcuts CreateSession failed (status %1); hotkey will not fire.")
                                    .arg(response);
        giveBindHint();
        return;
    }
    // Needed for the bind call and later to recognise our own activations.
    m_sessionHandle = results.value(QStringLiteral("session_handle")).toString();

    // Takes the number back from the id: "toggle-board-1" gives "1" and so "tovli_bind_1". A token
    // different from the session's gives this request its own path, so its Response goes to
    // shortcutsBound().
    const QString token = QStringLiteral("tovli_bind_%1").arg(m_shortcutId.section('-', -1));
    m_bus.connect(portalService, requestPath(token), requestInterface, QStringLiteral("Response"),
        this, SLOT(shortcutsBound(uint, QVariantMap)));
    // A list with a single entry. The trigger is a preference, so the desktop or the user may
    // settle on another key.
    const PortalShortcuts shortcuts { { m_shortcutId,
        { { QStringLiteral("description"), QStringLiteral("显示或隐藏 Tovli") },
            { QStringLiteral("preferred_trigger"), triggerText(m_key) } } } };
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_sessionHandle)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap { { QStringLiteral("handle_token"), token } };
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            if (reply->isError()) {
                qWarning().noquote()
                    << QStringLiteral("[Tovli] GlobalShortcuts BindShortcuts failed "
                                      "(status -1: %1); the combo may be taken — "
                                      "use the tray icon.")
                           .arg(reply->error().name());
                giveBindHint();
            }
        });
}

void PortalHotKeyBackend::shortcutsBound(uint response, const QVariantMap&)
{
    // Only this Response makes isRegistered() true; until then it stays false, even after
    // registerHotKey() has returned.
    m_registered = response == 0;
    if (!m_registered) {
        qWarning().noquote() << QStringLiteral("[Tovli] GlobalShortcuts BindShortcuts failed "
                                               "(status %1); the combo may be taken — use the "
                                               "tray icon.")
                                    .arg(response);
        giveBindHint();
    }
}

void PortalHotKeyBackend::giveBindHint()
{
    // A failed call and a failed Response may both lead here; the flag lets the hint through once
    // per object.
    if (m_hintGiven)
        return;
    m_hintGiven = true;
    qWarning().noquote() << bindHint;
}

void PortalHotKeyBackend::shortcutActivated(
    const QDBusObjectPath& session, const QString& shortcutId, qulonglong, const QVariantMap&)
{
    // The portal's signal goes to every session of the bus name: only ours counts.
    if (session.path() == m_sessionHandle && shortcutId == m_shortcutId)
        Q_EMIT activated();
}
