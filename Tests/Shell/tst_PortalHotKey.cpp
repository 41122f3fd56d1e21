/*
 * Runs PortalHotKeyBackend against a small portal that the test itself serves on a second
 * connection to the session bus. The backend calls CreateSession, gets a request handle and then a
 * Response signal, goes on to BindShortcuts in the same way, and counts as registered after that.
 * Later an Activated signal triggers the hot key. Both ends live in one thread, so nothing is
 * answered until the event loop runs, which the QTRY macros see to. Each test gets a fresh portal
 * from init() and loses it in cleanup().
 */
#include "PortalHotKeyBackend.h"
#include "TestRegistry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTest>

namespace {

// A connection with its own name lets the portal own the service and be disconnected again without
// touching the shared sessionBus() that the backend uses.
const QString portalConnection = QStringLiteral("tovli-test-portal");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// A GlobalShortcuts portal on its own bus connection: it answers each call with a request
// handle and then publishes the request's Response, as the desktop portal does.
class TestPortal : public QDBusVirtualObject
{
public:
    // What a portal without a usable shortcut service does instead of answering.
    enum class Refusal { none, noInterface, session, binding };

    // Filled in when CreateSession is handled. activate() needs it, so a session has to exist
    // before a shortcut can be fired.
    QString sessionHandle;
    QStringList calls;
    Refusal refusal = Refusal::none;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false tells Qt D-Bus that the message was not handled here.
        if (message.interface() != shortcutsInterface)
            return false;
        // Recorded before any refusal, so a call that is turned down still shows up in the list
        // the tests compare.
        calls << message.member();
        if (refusal == Refusal::noInterface) {
            // The error takes the place of the reply, and no Response follows, so the backend has
            // to give up on the error alone.
            connection.send(message.createErrorReply(QDBusError::UnknownInterface,
                QStringLiteral("No such interface “org.freedesktop.portal.GlobalShortcuts”")));
            return true;
        }
        // The caller's unique bus name becomes a path element: ":1.42" loses its colon and then
        // its dot, giving "1_42". The request path therefore ends in "/request/1_42/" plus the
        // caller's token.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        // The options map is read as the last argument, which works for both calls although their
        // argument lists differ. An empty argument list is not allowed here.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString request = portalPath + QStringLiteral("/request/") + sender + '/' + token;
        // The reply goes out before the Response, so the caller learns the request path first.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));

        QVariantMap results;
        if (message.member() == QLatin1String("CreateSession")) {
            sessionHandle = portalPath + QStringLiteral("/session/") + sender + '/' + token;
            results.insert(QStringLiteral("session_handle"), sessionHandle);
        }
        const bool refused = (refusal == Refusal::session && message.member() == "CreateSession")
            || (refusal == Refusal::binding && message.member() == "BindShortcuts");
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // Code 0 means success and 2 means the request ended without it. A refused CreateSession
        // still carries its session handle, so only the code shows the refusal.
        response << uint(refused ? 2 : 0) << results;
        connection.send(response);
        return true;
    }

    void activate(const QString& shortcutId) const
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            portalPath, shortcutsInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessionHandle)) << shortcutId << qulonglong(1)
               << QVariantMap();
        // Constructing QDBusConnection from a name looks up the connection opened in init() and
        // does not open another.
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
    void noShortcutLogsHowToBindToggleOnce_data();
    void noShortcutLogsHowToBindToggleOnce();
    void cleanup();

private:
    std::unique_ptr<TestPortal> m_portal;
};

void TestPortalHotKey::init()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no D-Bus session bus: ctest runs this class under dbus-run-session");
    // With the name already taken, the test portal could not own it and the backend would talk to
    // the real desktop portal.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService))
        QSKIP("a desktop portal already runs on this session bus; use dbus-run-session");
    m_portal = std::make_unique<TestPortal>();
    QDBusConnection bus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, portalConnection);
    QVERIFY(bus.isConnected());
    // The object is registered before the service name, so whoever sees the name appear can
    // already reach the object.
    QVERIFY(bus.registerVirtualObject(portalPath, m_portal.get()));
    QVERIFY(bus.registerService(portalService));
}

void TestPortalHotKey::cleanup()
{
    // The connection goes first, so no message can be delivered to a portal that has been
    // destroyed.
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
    // A blocking call would wait for an answer that this very thread can give only after the call
    // returns, so it would run into its timeout, far beyond one second.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!backend.isRegistered());

    QTRY_VERIFY(backend.isRegistered());
    QCOMPARE(m_portal->calls, (QStringList { "CreateSession", "BindShortcuts" }));
    // The shortcut id ends in the number passed to registerHotKey, here 7.
    m_portal->activate(QStringLiteral("toggle-board-7"));
    QTRY_COMPARE(fired, 1);
}

namespace {

// The list is created on first use and is reachable from the plain function that Qt takes as a
// message handler.
QStringList& logged()
{
    static QStringList lines;
    return lines;
}

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged() << message;
}

} // namespace

void TestPortalHotKey::noShortcutLogsHowToBindToggleOnce_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QStringList>("calls");
    // The expected calls show how far each case gets. Without the interface or without a session
    // the backend must not go on to BindShortcuts.
    QTest::newRow("portal without GlobalShortcuts")
        << int(TestPortal::Refusal::noInterface) << QStringList { "CreateSession" };
    QTest::newRow("session refused")
        << int(TestPortal::Refusal::session) << QStringList { "CreateSession" };
    QTest::newRow("binding refused")
        << int(TestPortal::Refusal::binding) << QStringList { "CreateSession", "BindShortcuts" };
    QTest::newRow("bound") << int(TestPortal::Refusal::none)
                           << QStringList { "CreateSession", "BindShortcuts" };
}

void TestPortalHotKey::noShortcutLogsHowToBindToggleOnce()
{
    QFETCH(int, refusal);
    QFETCH(QStringList, calls);
    // Set before registering, because the portal reads it when it handles each call. The data
    // column holds an int, so it is cast back.
    m_portal->refusal = TestPortal::Refusal(refusal);
    logged().clear();
    const QtMessageHandler before = qInstallMessageHandler(recordMessage);
    PortalHotKeyBackend backend(QDBusConnection::sessionBus());
    backend.registerHotKey(Qt::AltModifier | Qt::Key_J, 3);
    const bool bound = m_portal->refusal == TestPortal::Refusal::none;
    // The last answer has arrived once the backend is bound or has given up.
    QTRY_VERIFY(bound ? backend.isRegistered() : logged().contains(PortalHotKeyBackend::bindHint));
    qInstallMessageHandler(before);
    QCOMPARE(m_portal->calls, calls);
    QCOMPARE(backend.isRegistered(), bound);
    // count() compares whole messages, so the hint has to be a log line of its own, written
    // exactly once on failure and not at all when bound.
    QCOMPARE(logged().count(PortalHotKeyBackend::bindHint), bound ? 0 : 1);
    QVERIFY(PortalHotKeyBackend::bindHint.contains(QStringLiteral("tovli --toggle")));
}

TOVLI_TEST(TestPortalHotKey)
#include "tst_PortalHotKey.moc"
