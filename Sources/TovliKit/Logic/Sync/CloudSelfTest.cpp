/*
 * Sends one round of calls to the cloud service and turns the answers into prefixed lines of text.
 * The run first hooks its logger to the event channel, then issues the calls one after another
 * without waiting for answers, so the lines can come out in another order. A watched step shares
 * an atomic flag between its answer handler and a timer. The handlers own copies of the logger and
 * the flag, which keeps both alive after the run has returned.
 */
#include "CloudSelfTest.h"

#include "CloudRecord.h"
#include "CloudService.h"
#include "CloudSyncEvents.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <memory>

#include <unistd.h>

namespace CloudSelfTest {

namespace {

using Log = std::function<void(const QString& text)>;
using DoneFlag = std::shared_ptr<std::atomic_bool>;

QString describe(const std::optional<CloudError>& error)
{
    return error ? error->description : QStringLiteral("nil");
}

// Whole seconds are shortened and the rest stays in milliseconds, so no precision is lost: 25000
// gives 25s, 1500 gives 1500ms.
QString delayText(std::chrono::milliseconds delay)
{
    if (delay.count() % 1000 == 0)
        return QString::number(delay.count() / 1000) + QLatin1Char('s');
    return QString::number(delay.count()) + QStringLiteral("ms");
}

// Watches one step: when it has not answered after the delay, says so once.
DoneFlag watchdog(const QString& step, std::chrono::milliseconds delay, const Log& log)
{
    // The flag is shared because either side may be the last to use it: the timer after an answer,
    // or a late answer after the timer. It is atomic since the two can run on different threads.
    auto done = std::make_shared<std::atomic_bool>(false);
    // The application object is the timer's context, so the check runs in its thread, needs a
    // running event loop there, and is dropped if the application goes first. It cancels nothing:
    // an answer after the TIMEOUT line is still logged.
    QTimer::singleShot(delay, QCoreApplication::instance(), [step, delay, log, done] {
        if (!done->load())
            log(step + QStringLiteral(" TIMEOUT after ") + delayText(delay));
    });
    return done;
}

// Only the error's kind, code and description: the service's own details about a failure can
// carry the contents of the user's records.
void logEvent(const CloudSyncEvent& event, const Log& log)
{
    // An event without an end date is still running and gives no line.
    if (!event.endDate)
        return;
    log(QStringLiteral("EVENT type=") + QString::number(int(event.type)) + QStringLiteral(" ok=")
        + (event.succeeded ? QStringLiteral("true") : QStringLiteral("false")));
    if (event.error) {
        log(QStringLiteral("EVENT-ERROR ") + event.error->kindName() + QLatin1Char('#')
            + QString::number(event.error->code) + QStringLiteral(": ") + event.error->description);
    }
}

} // namespace

void writeToStandardError(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    // One write, so that lines from several threads never interleave.
    const ssize_t written = ::write(STDERR_FILENO, bytes.constData(), size_t(bytes.size()));
    Q_UNUSED(written);
}

void runIfRequested(CloudService& service, CloudSyncEvents& events)
{
    // The comparison is exact: unset, true or 01 all leave the test off.
    if (qEnvironmentVariable(environmentSwitch.toLatin1().constData()) != QLatin1String("1"))
        return;
    run(service, events);
}

void run(CloudService& service, CloudSyncEvents& events, Options options)
{
    // An empty function means that no writer was given. The copy goes into the logger, so the
    // options need not outlive this call.
    const auto write = options.writeLine ? options.writeLine : &writeToStandardError;
    const Log log = [write](const QString& text) { write(linePrefix + text); };
    const auto delay = options.watchdogDelay;

    // For the rest of the process, as long as the channel lives.
    QObject::connect(&events, &CloudSyncEvents::eventChanged, &events,
        [log](const CloudSyncEvent& event) { logEvent(event, log); });

    log(QStringLiteral("container=") + service.containerIdentifier().value_or(QStringLiteral("?")));

    service.accountStatus(
        [log](CloudService::AccountStatus status, const std::optional<CloudError>& error) {
            log(QStringLiteral("accountStatus=") + QString::number(int(status))
                + QStringLiteral(" error=") + describe(error));
        });

    {
        // The watch starts before the call, so that even an answer given during the call finds the
        // flag in place.
        auto done = watchdog(QStringLiteral("userRecordID"), delay, log);
        service.fetchUserRecordID([log, done](const std::optional<QString>& name,
                                      const std::optional<CloudError>& error) {
            done->store(true);
            log(QStringLiteral("userRecordID=") + name.value_or(QStringLiteral("nil"))
                + QStringLiteral(" error=") + describe(error));
        });
    }

    {
        auto done = watchdog(QStringLiteral("zoneSave"), delay, log);
        service.saveZone(zoneName, [log, done](const std::optional<CloudError>& error) {
            done->store(true);
            log(error ? QStringLiteral("zoneSave FAILED: ") + error->description
                      : QStringLiteral("zoneSave OK"));
        });
    }

    {
        auto done = watchdog(QStringLiteral("recordSave"), delay, log);
        const CloudRecord probe { probeRecordType, probeRecordName, zoneName,
            { { QStringLiteral("note"), QStringLiteral("probe") } } };
        CloudService* target = &service;
        service.saveRecord(
            probe,
            [log](const QString& name, const CloudError& error) {
                // A per-record error does not count as the answer: only the final handler stops
                // the watchdog.
                log(QStringLiteral("recordSave PER-RECORD ") + name + QStringLiteral(": ")
                    + error.description);
            },
            [log, done, target](const std::optional<CloudError>& error) {
                done->store(true);
                if (error) {
                    log(QStringLiteral("recordSave FAILED: ") + error->description);
                    return;
                }
                log(QStringLiteral("recordSave OK (schema creation works)"));
                // Only a saved probe has to be removed. No handler is passed, so the log says
                // nothing of how the delete ended.
                target->deleteRecord(probeRecordName, zoneName);
            });
    }

    {
        auto done = watchdog(QStringLiteral("dbChanges"), delay, log);
        service.fetchDatabaseChanges(
            [log](const QString& zone) { log(QStringLiteral("dbChanges zoneChanged=") + zone); },
            [log, done](bool more, const QString& token, const std::optional<CloudError>& error) {
                done->store(true);
                if (error) {
                    log(QStringLiteral("dbChanges FAILED: ") + error->description);
                    return;
                }
                log(QStringLiteral("dbChanges OK more=")
                    + (more ? QStringLiteral("true") : QStringLiteral("false"))
                    + QStringLiteral(" token=") + token);
            });
    }

    {
        auto done = watchdog(QStringLiteral("zoneChanges"), delay, log);
        // Counts the records without logging their contents. It is shared because both handlers
        // can outlive this block, and atomic in case they run on different threads.
        auto records = std::make_shared<std::atomic_int>(0);
        service.fetchZoneChanges(
            zoneName, [records] { ++*records; },
            [log, done, records](const std::optional<CloudError>& error) {
                done->store(true);
                log(error ? QStringLiteral("zoneChanges FAILED: ") + error->description
                          : QStringLiteral("zoneChanges OK records=")
                            + QString::number(records->load()));
            });
    }

    {
        auto done = watchdog(QStringLiteral("subscriptionSave"), delay, log);
        service.saveSubscription(
            subscriptionId, true, [log, done](const std::optional<CloudError>& error) {
                done->store(true);
                log(error ? QStringLiteral("subscriptionSave FAILED: ") + error->description
                          : QStringLiteral("subscriptionSave OK"));
            });
    }
}

} // namespace CloudSelfTest
