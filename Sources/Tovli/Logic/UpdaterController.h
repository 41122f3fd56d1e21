#pragma once

#include "UpdateCheckResult.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class UpdateChecker;

// The application's update check: a silent probe 1.5 s after start() and every four hours,
// a check the user starts (from the board's update pill or the About pane) that shows its
// result, and the update-available flag, posted as tovliUpdateAvailabilityChanged whenever it
// changes. It only ever tells about a new version; it never downloads or installs one.
// Main thread only.
class UpdaterController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds firstProbeDelay { 1500 };
    static constexpr std::chrono::milliseconds probeInterval { 14'400'000 };
    static inline const QString logPrefix = QStringLiteral("Tovli[updater]: ");

    // The clock the probes run on: `after` calls back once after a delay, `every` repeatedly.
    // Both call back on the main thread for as long as `context` lives.
    struct Timers {
        std::function<void(std::chrono::milliseconds, QObject* context, std::function<void()>)>
            after;
        std::function<void(std::chrono::milliseconds, QObject* context, std::function<void()>)>
            every;
        static Timers qt();
    };
    // Shows the outcome of a check the user started.
    using Presenter = std::function<void(const UpdateCheckResult& result)>;
    // Receives each log line, prefix included; default: the console.
    using LogSink = std::function<void(const QString& line)>;

    UpdaterController(std::unique_ptr<UpdateChecker> checker, Presenter presenter,
        Timers timers = Timers::qt(), LogSink log = {}, QObject* parent = nullptr);
    ~UpdaterController() override;

    // Once: observes tovliCheckForUpdates and schedules the probes.
    void start();
    // The check the user started: its outcome is shown.
    void checkForUpdates();
    // The silent check: only the flag follows it.
    void probe();

    bool updateAvailable() const { return m_updateAvailable; }

    // The log line of an outcome: control characters gone, never read as a format.
    static QString logLine(const UpdateCheckResult& result);

private:
    void check(bool userStarted);
    void report(const UpdateCheckResult& result, bool userStarted);
    void setUpdateAvailable(bool available);

    std::unique_ptr<UpdateChecker> m_checker;
    Presenter m_presenter;
    Timers m_timers;
    LogSink m_log;
    bool m_updateAvailable = false;
    bool m_started = false;
};
