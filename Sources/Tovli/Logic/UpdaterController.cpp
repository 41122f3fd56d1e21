/*
 * Runs update checks and turns each result into a log line, an availability flag and, for a check
 * the user started, a call to the presenter. Timers, the notification and direct calls all lead
 * through check() to the checker, whose answer comes back to report(). The userStarted value
 * travels inside the callback, so overlapping silent and visible checks do not mix.
 */
#include "UpdaterController.h"

#include "AppcastFeed.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "UpdateChecker.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>

UpdaterController::Timers UpdaterController::Timers::qt()
{
    // In both functions the context bounds the callback's life: singleShot drops the call once the
    // context is gone, and the repeating timer is its child.
    Timers timers;
    timers.after
        = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) {
              QTimer::singleShot(delay, context, std::move(fire));
          };
    timers.every
        = [](std::chrono::milliseconds interval, QObject* context, std::function<void()> fire) {
              auto* timer = new QTimer(context);
              QObject::connect(timer, &QTimer::timeout, context, std::move(fire));
              timer->start(interval);
          };
    return timers;
}

UpdaterController::UpdaterController(std::unique_ptr<UpdateChecker> checker, Presenter presenter,
    Timers timers, LogSink log, QObject* parent)
    : QObject(parent)
    , m_checker(std::move(checker))
    , m_presenter(std::move(presenter))
    , m_timers(std::move(timers))
    , m_log(std::move(log))
{
    // An empty sink is replaced here, so report() calls m_log without a test; the presenter may
    // stay empty.
    if (!m_log) {
        m_log = [](const QString& line) {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        };
    }
}

UpdaterController::~UpdaterController()
{
    // The observer's lambda captures this object and must not outlive it.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void UpdaterController::start()
{
    if (m_started)
        return;
    m_started = true;
    NotificationCenter::defaultCenter().addObserver(NotificationName::tovliCheckForUpdates, this,
        [this](const NotificationCenter::Notification&) {
            // After the posting call has returned, not inside it.
            QTimer::singleShot(0, this, &UpdaterController::checkForUpdates);
        });
    // Both timers count from start(): with the Qt timers the probes come at about 1.5 s, 4 h, 8 h
    // and so on.
    m_timers.after(firstProbeDelay, this, [this] { probe(); });
    m_timers.every(probeInterval, this, [this] { probe(); });
}

void UpdaterController::checkForUpdates()
{
    check(true);
}

void UpdaterController::probe()
{
    check(false);
}

void UpdaterController::check(bool userStarted)
{
    // The answer may arrive after this object is gone; the pointer is null then and the result is
    // dropped.
    QPointer<UpdaterController> self(this);
    m_checker->check([self, userStarted](const UpdateCheckResult& result) {
        if (self)
            self->report(result, userStarted);
    });
}

QString UpdaterController::logLine(const UpdateCheckResult& result)
{
    QString rest;
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::found:
        rest = QStringLiteral("didFindValidUpdate ") + result.version;
        break;
    case UpdateCheckResult::Outcome::none:
        rest = QStringLiteral("didNotFindUpdate");
        break;
    case UpdateCheckResult::Outcome::aborted:
        rest = QStringLiteral("didAbortWithError ") + result.reason;
        break;
    }
    return logPrefix + AppcastFeed::printable(rest);
}

void UpdaterController::report(const UpdateCheckResult& result, bool userStarted)
{
    m_log(logLine(result));
    // An aborted check says nothing about versions, so the flag keeps its value: a failed probe
    // does not hide an update found earlier.
    if (result.outcome == UpdateCheckResult::Outcome::found)
        setUpdateAvailable(true);
    else if (result.outcome == UpdateCheckResult::Outcome::none)
        setUpdateAvailable(false);
    if (userStarted && m_presenter)
        m_presenter(result);
}

void UpdaterController::setUpdateAvailable(bool available)
{
    if (available == m_updateAvailable)
        return;
    // Stored before posting, so an observer that calls updateAvailable() already sees the new
    // value.
    m_updateAvailable = available;
    NotificationCenter::defaultCenter().post(NotificationName::tovliUpdateAvailabilityChanged,
        { { QStringLiteral("available"), available } });
}
