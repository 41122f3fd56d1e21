#pragma once

#include <QString>

#include <chrono>
#include <functional>

class CloudService;
class CloudSyncEvents;

// A developer's check of the cloud side of the store, switched on by TOVLI_CK_SELFTEST=1:
// it runs every call mirroring depends on against the service and writes one
// "[CK-SELFTEST] " line per outcome to standard error, plus one for every finished sync event
// for the rest of the run. Each step that never answers is reported by its watchdog.
namespace CloudSelfTest {

inline const QString environmentSwitch = QStringLiteral("TOVLI_CK_SELFTEST");
inline const QString linePrefix = QStringLiteral("[CK-SELFTEST] ");
inline const QString zoneName = QStringLiteral("com.apple.coredata.cloudkit.zone");
inline const QString probeRecordType = QStringLiteral("TovliSelfTest");
inline const QString probeRecordName = QStringLiteral("tovli-selftest-probe");
inline const QString subscriptionId
    = QStringLiteral("com.apple.coredata.cloudkit.private.subscription");
inline constexpr std::chrono::milliseconds watchdogDelay { 25'000 };

struct Options {
    std::chrono::milliseconds watchdogDelay = CloudSelfTest::watchdogDelay;
    // Takes one whole line, prefix included, without its line feed. Called from any thread.
    std::function<void(const QString& line)> writeLine;
};

// Runs only when the environment switch is exactly "1"; returns at once.
void runIfRequested(CloudService& service, CloudSyncEvents& events);
// Runs whatever the environment says. The service and the events channel must outlive every
// answer; the test's own state lives as long as its handlers do.
void run(CloudService& service, CloudSyncEvents& events, Options options = {});

// The prefixed line as one UTF-8 write to standard error.
void writeToStandardError(const QString& line);

} // namespace CloudSelfTest
