#include "PortalHotKeyBackend.h"
#include "TestRegistry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTest>

namespace {

const QString portalConnection = QStringLiteral("tovli-test-portal");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// A GlobalShortcuts portal on its own bus connection: it answers each call with a request
// handle and then publishes the request's Response, as the desktop portal does.
class TestPortal : public QDBusVirtualObject
{
public:
    QString sessionHandle;
    QStringList calls;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != shortcutsInterface)
            return false;
        calls << message.member();
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString request = portalPath + QStringLiteral("/request/") + sender + '/' + token;
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));

        QVariantMap results;
        if (message.member() == QLatin1String("CreateSession")) {
            sessionHandle = portalPath + QStringLiteral("/session/") + sender + '/' + token;
            results.insert(QStringLiteral("session_handle"), sessionHandle);
        }
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << uint(0) << results;
        connection.send(response);
        return true;
    }

    void activate(const QString& shortcutId) const
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            portalPath, shortcutsInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessionHandle)) << shortcutId << qulonglong(1)
               << QVariantMap();
        QDBusConnection(portalConnection).send(signal);
    }
};

} // namespace

class TestPortalHotKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void registeringDoesNotWaitForThePortal();
    void cleanup();

private:
    std::unique_ptr<TestPortal> m_portal;
};

void TestPortalHotKey::init()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no D-Bus session bus: ctest runs this class under dbus-run-session");
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService))
        QSKIP("a desktop portal already runs on this session bus; use dbus-run-session");
    m_portal = std::make_unique<TestPortal>();
    QDBusConnection bus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, portalConnection);
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerVirtualObject(portalPath, m_portal.get()));
    QVERIFY(bus.registerService(portalService));
}

void TestPortalHotKey::cleanup()
{
    QDBusConnection::disconnectFromBus(portalConnection);
    m_portal.reset();
}

void TestPortalHotKey::registeringDoesNotWaitForThePortal()
{
    PortalHotKeyBackend backend(QDBusConnection::sessionBus());
    int fired = 0;
    connect(&backend, &HotKeyBackend::activated, this, [&] { ++fired; });

    // The portal here answers only from this thread's event loop, like a portal that is
    // still starting: the launch must go on meanwhile.
    QElapsedTimer clock;
    clock.start();
    backend.registerHotKey(Qt::AltModifier | Qt::Key_J, 7);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!backend.isRegistered());

    QTRY_VERIFY(backend.isRegistered());
    QCOMPARE(m_portal->calls, (QStringList { "CreateSession", "BindShortcuts" }));
    m_portal->activate(QStringLiteral("toggle-board-7"));
    QTRY_COMPARE(fired, 1);
}

TOVLI_TEST(TestPortalHotKey)
#include "tst_PortalHotKey.moc"
