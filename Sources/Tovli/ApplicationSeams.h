#pragma once

#include "ShellSeams.h"

#include <memory>

class CloudService;
class CloudSyncEvents;
class CloudSyncMonitor;
class PowerState;
class SettingsWindowController;
class UpdaterController;

// The real parts behind the shell's seams, created when the launch reaches them and kept for
// the life of the process: the sync monitor (over the process's sync events), the self-test
// against the shipped cloud service, the update checker over the build's feed, and the
// settings window.
class ApplicationSeams final : public ShellSeams
{
public:
    ApplicationSeams();
    ~ApplicationSeams() override;

    void createSyncMonitor(ModelContext& container, ReminderScheduler& reminders) override;
    void runCloudSelfTestIfRequested() override;
    void startUpdater() override;
    QWidget* openSettings() override;

    CloudSyncMonitor* syncMonitor() const { return m_syncMonitor.get(); }
    SettingsWindowController* settingsController() const { return m_settings.get(); }
    // Made on first use: by the launch's start, or by the About pane's button before it.
    UpdaterController& updater();

private:
    std::unique_ptr<CloudService> m_cloudService;
    std::unique_ptr<PowerState> m_power;
    std::unique_ptr<CloudSyncMonitor> m_syncMonitor;
    std::unique_ptr<UpdaterController> m_updater;
    std::unique_ptr<SettingsWindowController> m_settings;
};
