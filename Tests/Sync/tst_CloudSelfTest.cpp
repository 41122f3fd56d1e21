/*
 * Runs the cloud self-test against services that succeed, fail or stay silent, and compares the
 * lines it logs. A LineLog supplies the options, with a watchdog time and a sink that collects
 * lines. Since the fake answers through the event loop, tests first check what is logged
 * synchronously, then wait with QTRY_COMPARE for the rest. Further tests cover the environment
 * switch, events posted while the self-test listens, and the writer to standard error.
 */
#include "CloudSelfTest.h"
#include "CloudSyncEvents.h"
#include "FakeCloudService.h"
#include "NoCloudService.h"
#include "TestRegistry.h"

#include <QMutex>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

#include <unistd.h>

Q_DECLARE_METATYPE(FakeCloudService::Mode)

namespace {

using namespace std::chrono_literals;

// Collects the self-test's lines; they may come from any thread.
struct LineLog {
    // The sink captures this log by pointer, so the log has to outlive any step that may still
    // write a line.
    CloudSelfTest::Options options(std::chrono::milliseconds watchdog = 25s)
    {
        return { watchdog, [this](const QString& line) {
                    QMutexLocker lock(&mutex);
                    lines << line;
                } };
    }
    QStringList all()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
    // The lines without their prefix; each must have one.
    QStringList texts()
    {
        QStringList texts;
        for (const QString& line : all()) {
            // Returning just the offending line makes the comparison in the test fail and show it.
            if (!line.startsWith(QStringLiteral("[CK-SELFTEST] ")))
                return { QStringLiteral("unprefixed: ") + line };
            // "[CK-SELFTEST] " is 14 characters long, counting the space.
            texts << line.mid(14);
        }
        // Steps may finish in any order, so lines are compared sorted; a test that cares about
        // order uses all() instead.
        texts.sort();
        return texts;
    }

    QMutex mutex;
    QStringList lines;
};

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace

class TestCloudSelfTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnlyWhenSwitchedOnExactly_data();
    void runsOnlyWhenSwitchedOnExactly();
    void succeedingServiceLogsEveryStepAndDeletesTheProbe();
    void failingServicesLogEveryFailure_data();
    void failingServicesLogEveryFailure();
    void silentServiceTimesOutEveryWatchedStep();
    void finishedEventsAreLoggedWithoutTheirDetails();
    void linesGoToStandardErrorWhole();
};

void TestCloudSelfTest::runsOnlyWhenSwitchedOnExactly_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("runs");
    // A null QByteArray means the variable is removed, while the empty one in the next row sets it
    // to an empty value.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("true") << QByteArray("true") << false;
    QTest::newRow("spaced") << QByteArray(" 1") << false;
    QTest::newRow("11") << QByteArray("11") << false;
    QTest::newRow("1") << QByteArray("1") << true;
}

void TestCloudSelfTest::runsOnlyWhenSwitchedOnExactly()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, runs);
    if (value.isNull())
        qunsetenv("TOVLI_CK_SELFTEST");
    else
        qputenv("TOVLI_CK_SELFTEST", value);
    FakeCloudService service(FakeCloudService::Mode::succeed);
    CloudSyncEvents events;
    CloudSelfTest::runIfRequested(service, events);
    qunsetenv("TOVLI_CK_SELFTEST");
    // The fake notes a zone save during the call itself, so this shows whether the self-test
    // started without waiting for any answer.
    QCOMPARE(!service.savedZones.isEmpty(), runs);
}

void TestCloudSelfTest::succeedingServiceLogsEveryStepAndDeletesTheProbe()
{
    FakeCloudService service(FakeCloudService::Mode::succeed);
    CloudSyncEvents events;
    LineLog log;
    CloudSelfTest::run(service, events, log.options(50ms));
    // No answer can have arrived yet, so the container line is all there is.
    QCOMPARE(log.texts(), QStringList { "container=iCloud.test.container" });
    const QStringList expected
        = sorted({ "container=iCloud.test.container", "accountStatus=1 error=nil",
            "userRecordID=_user error=nil", "zoneSave OK", "recordSave OK (schema creation works)",
            "dbChanges zoneChanged=com.apple.coredata.cloudkit.zone",
            "dbChanges OK more=false token=token-1", "zoneChanges OK records=2",
            "subscriptionSave OK" });
    QTRY_COMPARE(log.texts(), expected);
    // The watchdogs of answered steps stay quiet.
    QTest::qWait(120);
    QCOMPARE(log.texts(), expected);

    QCOMPARE(service.savedZones, QStringList { "com.apple.coredata.cloudkit.zone" });
    QCOMPARE(service.savedRecords.size(), size_t(1));
    const CloudRecord& probe = service.savedRecords.front();
    QCOMPARE(probe.type, "TovliSelfTest");
    QCOMPARE(probe.name, "tovli-selftest-probe");
    QCOMPARE(probe.zoneName, "com.apple.coredata.cloudkit.zone");
    QCOMPARE(probe.fields, (QVariantMap { { "note", "probe" } }));
    // The fake writes deletions as zone/record, so this checks both the name and the zone of the
    // deleted probe.
    QCOMPARE(service.deletedRecords,
        QStringList { "com.apple.coredata.cloudkit.zone/tovli-selftest-probe" });
    QCOMPARE(service.savedSubscriptions,
        QStringList { "com.apple.coredata.cloudkit.private.subscription silent" });
}

void TestCloudSelfTest::failingServicesLogEveryFailure_data()
{
    QTest::addColumn<bool>("shipped");
    QTest::newRow("a failing service") << false;
    QTest::newRow("the shipped service") << true;
}

void TestCloudSelfTest::failingServicesLogEveryFailure()
{
    QFETCH(bool, shipped);
    FakeCloudService fake(FakeCloudService::Mode::fail);
    NoCloudService none(QStringLiteral("iCloud.app.tovli.Tovli"));
    // The two services are unrelated classes, so the conditional needs the cast to settle on their
    // shared base.
    CloudService& service = shipped ? static_cast<CloudService&>(none) : fake;
    const QString why
        = shipped ? none.failure().description : FakeCloudService::failure().description;
    CloudSyncEvents events;
    LineLog log;
    CloudSelfTest::run(service, events, log.options());
    // These lines are expected from both services, each with that service's own description as the
    // reason.
    QStringList expected { "container=" + *service.containerIdentifier(),
        "accountStatus=0 error=" + why, "userRecordID=nil error=" + why, "zoneSave FAILED: " + why,
        "recordSave FAILED: " + why, "dbChanges FAILED: " + why, "zoneChanges FAILED: " + why,
        "subscriptionSave FAILED: " + why };
    if (shipped)
        QVERIFY(why.contains(QStringLiteral("no cloud service")));
    else
        expected << "recordSave PER-RECORD tovli-selftest-probe: " + why;
    // The expected list is sorted here because texts() returns its lines sorted.
    QTRY_COMPARE(log.texts(), sorted(expected));
    // A probe that never saved is not deleted.
    QVERIFY(fake.deletedRecords.isEmpty());
}

void TestCloudSelfTest::silentServiceTimesOutEveryWatchedStep()
{
    FakeCloudService service(FakeCloudService::Mode::silent);
    CloudSyncEvents events;
    LineLog log;
    CloudSelfTest::run(service, events, log.options(80ms));
    // The container line does not depend on the service answering, so it is there before any
    // watchdog fires.
    QCOMPARE(log.texts(), QStringList { "container=iCloud.test.container" });
    // The account status has no watchdog of its own.
    QTRY_COMPARE(log.texts(),
        sorted({ "container=iCloud.test.container", "userRecordID TIMEOUT after 80ms",
            "zoneSave TIMEOUT after 80ms", "recordSave TIMEOUT after 80ms",
            "dbChanges TIMEOUT after 80ms", "zoneChanges TIMEOUT after 80ms",
            "subscriptionSave TIMEOUT after 80ms" }));
}

void TestCloudSelfTest::finishedEventsAreLoggedWithoutTheirDetails()
{
    FakeCloudService service(FakeCloudService::Mode::silent);
    CloudSyncEvents events;
    LineLog log;
    // Ten minutes keeps watchdog lines out of this test, and the silent service adds none, which
    // leaves the container line and the events.
    CloudSelfTest::run(service, events, log.options(10min));
    const QDateTime end = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // This event has no end date, so it counts as still running and must leave no line; the two
    // finished ones below do.
    events.post({ CloudSyncEvent::Type::import, std::nullopt, false, std::nullopt });
    events.post({ CloudSyncEvent::Type::exportChanges, end, true, std::nullopt });
    // The error's words are logged; nothing else the service knows about the record.
    events.post({ CloudSyncEvent::Type::import, end, false,
        CloudError { CloudError::Kind::service, 2, QStringLiteral("Partial failure") } });
    // Events are logged during post, so no waiting is needed. The unsorted list also checks that
    // the error line follows its event, with "service#2" built from the kind and the code 2.
    QCOMPARE(log.all(),
        (QStringList { "[CK-SELFTEST] container=iCloud.test.container",
            "[CK-SELFTEST] EVENT type=2 ok=true", "[CK-SELFTEST] EVENT type=1 ok=false",
            "[CK-SELFTEST] EVENT-ERROR service#2: Partial failure" }));
}

void TestCloudSelfTest::linesGoToStandardErrorWhole()
{
    // Standard error goes to a file for the length of the check.
    QTemporaryFile file;
    QVERIFY(file.open());
    // Keeps the real standard error reachable, so it can be put back after the write.
    const int saved = ::dup(STDERR_FILENO);
    QVERIFY(::dup2(file.handle(), STDERR_FILENO) >= 0);
    // The Chinese characters check that the line is written as UTF-8 and not in a narrower
    // encoding.
    CloudSelfTest::writeToStandardError(QStringLiteral("[CK-SELFTEST] zoneSave OK 中文"));
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its offset with the file, and the write moved it to the
    // end, so reading has to start again from the beginning.
    file.seek(0);
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("[CK-SELFTEST] zoneSave OK 中文\n"));
}

// Registration happens during static initialisation, before main walks the list of test classes.
TOVLI_TEST(TestCloudSelfTest)
#include "tst_CloudSelfTest.moc"
