/*
 * Checks that the power-saver profile, read over D-Bus, is reported as low-power mode. A fake
 * daemon owns the service name on a second connection to the session bus, while the object under
 * test uses the default one, so the two talk through the real bus. Messages arrive through the
 * event loop, which is why the tests poll for a state after each change.
 */
#include "PowerProfilesState.h"
#include "TestRegistry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {

// The same name opens the connection in startDaemon, finds it again in switchTo and closes it in
// cleanup.
const QString daemonConnection = QStringLiteral("tovli-test-power-profiles");

// power-profiles-daemon's one property, on a bus connection of its own.
class FakePowerProfilesDaemon : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)

public:
    QString activeProfile() const { return profile; }

    void switchTo(const QString& next)
    {
        profile = next;
        // Qt does not announce changes of exported properties by itself, so the signal is built by
        // hand. The profile is stored first, so a read that follows the signal gets the same
        // value.
        QDBusMessage changed = QDBusMessage::createSignal(PowerProfilesState::objectPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        // The arguments are the interface, the changed values and the names of properties sent
        // without a value; that last list is empty because the new profile is included.
        changed.setArguments({ PowerProfilesState::interfaceName,
            QVariantMap { { QStringLiteral("ActiveProfile"), next } }, QStringList() });
        QDBusConnection(daemonConnection).send(changed);
    }

    QString profile = QStringLiteral("balanced");
};

} // namespace

// The bus stands in for the system bus: ctest runs this class under its own session bus.
class TestPowerProfilesState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void withoutTheDaemonThereIsNoLowPower();
    void powerSaverIsLowPower();
    void cleanup();

private:
    void startDaemon(const QString& profile);

    std::unique_ptr<FakePowerProfilesDaemon> m_daemon;
};

void TestPowerProfilesState::init()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no D-Bus session bus: ctest runs this class under dbus-run-session");
    // A service already holding the name would answer in place of the fake one.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(
            PowerProfilesState::serviceName))
        QSKIP("a power-profiles service already runs on this bus; use dbus-run-session");
}

void TestPowerProfilesState::startDaemon(const QString& profile)
{
    m_daemon = std::make_unique<FakePowerProfilesDaemon>();
    m_daemon->profile = profile;
    // The daemon needs its own connection so that it can leave the bus without cutting off the
    // object under test.
    QDBusConnection bus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, daemonConnection);
    QVERIFY(bus.isConnected());
    // The object is exported before the name is claimed, so whoever sees the name appear can
    // already read the property.
    QVERIFY(bus.registerObject(
        PowerProfilesState::objectPath, m_daemon.get(), QDBusConnection::ExportAllProperties));
    QVERIFY(bus.registerService(PowerProfilesState::serviceName));
}

void TestPowerProfilesState::cleanup()
{
    // Also runs after tests that started no daemon or have already disconnected it; closing an
    // unknown connection and resetting an empty pointer do nothing.
    QDBusConnection::disconnectFromBus(daemonConnection);
    m_daemon.reset();
}

void TestPowerProfilesState::withoutTheDaemonThereIsNoLowPower()
{
    PowerProfilesState state(QDBusConnection::sessionBus());
    QSignalSpy changes(&state, &PowerState::lowPowerModeChanged);
    // The answer to its question (an error) arrives and changes nothing.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(PowerProfilesState::serviceName);
    // The blocking call above is answered after the earlier question on the same connection, so
    // that answer is already waiting to be delivered.
    QCoreApplication::processEvents();
    QVERIFY(!state.isLowPowerMode());
    QCOMPARE(changes.count(), 0);
}

void TestPowerProfilesState::powerSaverIsLowPower()
{
    startDaemon(QStringLiteral("power-saver"));
    PowerProfilesState state(QDBusConnection::sessionBus());
    // The spy is in place before the event loop runs, so the first answer from the daemon is
    // counted too.
    QSignalSpy changes(&state, &PowerState::lowPowerModeChanged);
    QTRY_VERIFY(state.isLowPowerMode());

    m_daemon->switchTo(QStringLiteral("balanced"));
    QTRY_VERIFY(!state.isLowPowerMode());
    m_daemon->switchTo(QStringLiteral("power-saver"));
    QTRY_VERIFY(state.isLowPowerMode());

    // The daemon going away takes the low-power mode with it.
    QDBusConnection::disconnectFromBus(daemonConnection);
    // No property signal is sent here; the state has to react to the service name losing its
    // owner.
    QTRY_VERIFY(!state.isLowPowerMode());
    // On at the first answer, off at balanced, on at power-saver, off when the daemon leaves: four
    // changes.
    QCOMPARE(changes.count(), 4);
}

TOVLI_TEST(TestPowerProfilesState)
#include "tst_PowerProfilesState.moc"
