/*
 * Posts hand-made sync events to a CloudSyncMonitor and checks the state, last sync time and
 * low-power flag it shows, along with the task notification and reminder re-sync that an import
 * sets off. Most tests use a MonitorFixture, which wires a monitor to its own store, events and
 * power state; two build the monitor by hand to control lifetimes or starting values. Events take
 * effect inside post, so results are checked right after it with no event loop.
 */
#include "CloudSyncEvents.h"
#include "CloudSyncMonitor.h"
#include "FakePowerState.h"
#include "ModelContext.h"
#include "NotificationName.h"
#include "NotificationRecorder.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

// Needed so the errorTexts rows can hold this enum in a test data column.
Q_DECLARE_METATYPE(CloudError::Kind)

namespace {

using Availability = TovliContainer::SyncAvailability;
using State = CloudSyncMonitor::State;

// A fixed past time, so a match with lastSyncedAt proves the value came from the event and not
// from the clock.
const QDateTime ended(QDate(2026, 3, 9), QTime(10, 30), Qt::UTC);

// An event without an end date is one that is still running, so its success flag carries no
// meaning.
CloudSyncEvent started(CloudSyncEvent::Type type)
{
    return { type, std::nullopt, false, std::nullopt };
}

CloudSyncEvent finished(CloudSyncEvent::Type type, std::optional<CloudError> error = std::nullopt)
{
    // Braced initialisers are evaluated left to right, so `!error` is read before the error is
    // moved out.
    return { type, ended, !error, std::move(error) };
}

// One monitor over a store, its events, a switchable power state and a counted re-sync.
struct MonitorFixture {
    explicit MonitorFixture(const Availability& availability)
        : monitor(&container, availability, events, &power, [this](ModelContext& context) {
            ++resyncs;
            resyncedContext = &context;
        })
    { }

    ModelContext container;
    CloudSyncEvents events;
    FakePowerState power;
    int resyncs = 0;
    ModelContext* resyncedContext = nullptr;
    // The default centre is shared by the whole process, so this would also record a post of that
    // name made by anything else during the test.
    NotificationRecorder posts { NotificationCenter::defaultCenter(),
        { NotificationName::tovliTasksChanged } };
    // Declared last so that the store, events and power state it is given exist before it, and are
    // still alive while it is destroyed.
    CloudSyncMonitor monitor;
};

} // namespace

class TestCloudSyncMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialStateFollowsHowTheStoreOpened_data();
    void initialStateFollowsHowTheStoreOpened();
    void exportRunsThenEndsIdleWithItsTime();
    void finishedImport_data();
    void finishedImport();
    void importAfterTheStoreIsGoneStillPosts();
    void errorTexts_data();
    void errorTexts();
    void errorGivesWayToTheNextEvent();
    void lowPowerFollowsThePowerState();
};

void TestCloudSyncMonitor::initialStateFollowsHowTheStoreOpened_data()
{
    // Stored as an int, so this enum needs no metatype declaration; the test casts it back.
    QTest::addColumn<int>("availability");
    QTest::addColumn<bool>("subscribed");
    QTest::newRow("local only") << int(Availability::Kind::localOnly) << false;
    QTest::newRow("cloud configuration failed") << int(Availability::Kind::unavailable) << false;
    QTest::newRow("active") << int(Availability::Kind::active) << true;
}

void TestCloudSyncMonitor::initialStateFollowsHowTheStoreOpened()
{
    QFETCH(int, availability);
    QFETCH(bool, subscribed);
    const auto kind = Availability::Kind(availability);
    // Each kind is opened through its own factory, and only the unavailable one takes a reason.
    const Availability opened = kind == Availability::Kind::active ? Availability::active()
        : kind == Availability::Kind::localOnly
        ? Availability::localOnly()
        : Availability::unavailable(QStringLiteral("the container file is corrupt"));
    MonitorFixture fixture(opened);

    const State expected = kind == Availability::Kind::active ? State::idle()
        : kind == Availability::Kind::localOnly
        ? State::off()
        // The failure's own words never reach the window.
        : State::off(QStringLiteral("iCloud 不可用，数据仅保存在本机"));
    QCOMPARE(fixture.monitor.state(), expected);
    QCOMPARE(fixture.monitor.isSubscribed(), subscribed);
    QVERIFY(!fixture.monitor.lastSyncedAt());

    // A monitor that is off hears nothing: neither events nor the power state.
    fixture.power.set(true);
    fixture.events.post(finished(CloudSyncEvent::Type::import));
    QCOMPARE(fixture.monitor.lowPowerMode(), subscribed);
    // For the active case a successful import ends idle again, even with low power switched on.
    QCOMPARE(fixture.monitor.state(), subscribed ? State::idle() : expected);
    QCOMPARE(fixture.posts.posts().size(), subscribed ? 1 : 0);
}

void TestCloudSyncMonitor::exportRunsThenEndsIdleWithItsTime()
{
    MonitorFixture fixture(Availability::active());
    QSignalSpy changes(&fixture.monitor, &CloudSyncMonitor::changed);

    fixture.events.post(started(CloudSyncEvent::Type::exportChanges));
    QCOMPARE(fixture.monitor.state(), State::syncing());
    // Starting an export must not set a time; that waits for an event that finished without an
    // error.
    QVERIFY(!fixture.monitor.lastSyncedAt());

    fixture.events.post(finished(CloudSyncEvent::Type::exportChanges));
    QCOMPARE(fixture.monitor.state(), State::idle());
    QCOMPARE(fixture.monitor.lastSyncedAt(), std::optional<QDateTime>(ended));
    // One change for syncing and one for idle are the least to expect; the test leaves room for
    // further signals.
    QVERIFY(changes.count() >= 2);
    // Only an import brings tasks in.
    QCOMPARE(fixture.posts.posts().size(), 0);
    QCOMPARE(fixture.resyncs, 0);
}

void TestCloudSyncMonitor::finishedImport_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("success") << false;
    QTest::newRow("failure") << true;
}

void TestCloudSyncMonitor::finishedImport()
{
    QFETCH(bool, fails);
    MonitorFixture fixture(Availability::active());
    fixture.events.post(started(CloudSyncEvent::Type::import));
    std::optional<CloudError> error;
    if (fails)
        error = CloudError { CloudError::Kind::networkUnavailable, 3, QStringLiteral("offline") };
    // With no error set, finished() marks the import as successful; with one, the same event
    // counts as failed.
    fixture.events.post(finished(CloudSyncEvent::Type::import, error));

    // A failed import brings no tasks in, so neither the post nor the re-sync may happen.
    QCOMPARE(fixture.posts.count(NotificationName::tovliTasksChanged), fails ? 0 : 1);
    QCOMPARE(fixture.resyncs, fails ? 0 : 1);
    if (!fails)
        QCOMPARE(fixture.resyncedContext, &fixture.container);
    // A failure leaves the time unset, so the user is not shown a sync that did not complete.
    QCOMPARE(fixture.monitor.lastSyncedAt().has_value(), !fails);
    QCOMPARE(fixture.monitor.state(),
        fails ? State::error(QStringLiteral("网络不可用，恢复后会自动重试")) : State::idle());
}

void TestCloudSyncMonitor::importAfterTheStoreIsGoneStillPosts()
{
    CloudSyncEvents events;
    int resyncs = 0;
    // Held by pointer so that it can be destroyed while the monitor lives on.
    auto container = std::make_unique<ModelContext>();
    CloudSyncMonitor monitor(container.get(), Availability::active(), events, nullptr,
        [&](ModelContext&) { ++resyncs; });
    NotificationRecorder posts(
        NotificationCenter::defaultCenter(), { NotificationName::tovliTasksChanged });
    // From here the monitor's store is gone. The import below must still be announced, but the
    // re-sync needs a live context and has to be skipped.
    container.reset();
    events.post(finished(CloudSyncEvent::Type::import));
    QCOMPARE(posts.posts().size(), 1);
    QCOMPARE(resyncs, 0);
}

void TestCloudSyncMonitor::errorTexts_data()
{
    QTest::addColumn<CloudError::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("quota") << CloudError::Kind::quotaExceeded << "iCloud 储存空间已满";
    // Shared by two kinds, since the user can be told the same thing for both.
    const QString signIn = QStringLiteral("未登录 iCloud — 在系统设置登录后会自动恢复同步");
    QTest::newRow("not signed in") << CloudError::Kind::notAuthenticated << signIn;
    QTest::newRow("account away") << CloudError::Kind::accountTemporarilyUnavailable << signIn;
    const QString network = QStringLiteral("网络不可用，恢复后会自动重试");
    QTest::newRow("no network") << CloudError::Kind::networkUnavailable << network;
    QTest::newRow("network failed") << CloudError::Kind::networkFailure << network;
    const QString later = QStringLiteral("同步暂时失败，稍后会自动重试");
    QTest::newRow("partial failure") << CloudError::Kind::service << later;
    QTest::newRow("store") << CloudError::Kind::store << later;
    // The one kind whose description is shown as it came; the markup in it checks that the text is
    // neither stripped nor escaped.
    QTest::newRow("other: its own words") << CloudError::Kind::other << "磁盘已满 <b>x</b>";
}

void TestCloudSyncMonitor::errorTexts()
{
    QFETCH(CloudError::Kind, kind);
    QFETCH(QString, text);
    MonitorFixture fixture(Availability::active());
    // Every row posts this same description, so the other kinds also prove that their fixed text
    // replaces it.
    fixture.events.post(finished(CloudSyncEvent::Type::exportChanges,
        CloudError { kind, 2, QStringLiteral("磁盘已满 <b>x</b>") }));
    QCOMPARE(fixture.monitor.state(), State::error(text));
    QVERIFY(!fixture.monitor.lastSyncedAt());
}

void TestCloudSyncMonitor::errorGivesWayToTheNextEvent()
{
    MonitorFixture fixture(Availability::active());
    // A failed setup event is enough to show an error, so errors are not tied to imports and
    // exports.
    fixture.events.post(finished(CloudSyncEvent::Type::setup,
        CloudError { CloudError::Kind::quotaExceeded, 25, QStringLiteral("full") }));
    QCOMPARE(fixture.monitor.state().kind(), State::Kind::error);
    // The error goes as soon as new work starts; it does not wait for that work to succeed.
    fixture.events.post(started(CloudSyncEvent::Type::exportChanges));
    QCOMPARE(fixture.monitor.state(), State::syncing());
    fixture.events.post(finished(CloudSyncEvent::Type::exportChanges));
    QCOMPARE(fixture.monitor.state(), State::idle());
}

void TestCloudSyncMonitor::lowPowerFollowsThePowerState()
{
    CloudSyncEvents events;
    FakePowerState power;
    // Switched on before the monitor exists, so the monitor has to read the current value when
    // built and cannot rely on the change signal alone.
    power.set(true);
    // No import is posted in this test, so an absent store and an empty re-sync callback are
    // enough.
    CloudSyncMonitor monitor(nullptr, Availability::active(), events, &power, {});
    QVERIFY(monitor.lowPowerMode());
    QSignalSpy changes(&monitor, &CloudSyncMonitor::changed);
    power.set(false);
    QVERIFY(!monitor.lowPowerMode());
    // The spy was attached after construction, so this counts just the switch to off.
    QCOMPARE(changes.count(), 1);
    // Without a power state there is no low-power mode.
    CloudSyncMonitor without(nullptr, Availability::active(), events, nullptr, {});
    QVERIFY(!without.lowPowerMode());
}

// The name given here is also what the test program accepts as its first argument to run this
// class alone.
TOVLI_TEST(TestCloudSyncMonitor)
#include "tst_CloudSyncMonitor.moc"
