/*
 * Builds each service on first request and returns or reuses the same object afterwards. The sync
 * monitor has to be created before the settings window is first opened, because that window
 * receives the monitor's pointer once, at construction. Launch and the settings window's update
 * button share one updater, whichever asks first.
 */
#include "ApplicationSeams.h"

#include "BuildInfo.h"
#include "CloudSelfTest.h"
#include "CloudSyncEvents.h"
#include "CloudSyncMonitor.h"
#include "FeedUpdateChecker.h"
#include "NoCloudService.h"
#include "PowerProfilesState.h"
#include "ReminderScheduler.h"
#include "SettingsWindowController.h"
#include "TovliContainer.h"
#include "UpdateDialog.h"
#include "UpdaterController.h"

#include <QCoreApplication>

ApplicationSeams::ApplicationSeams() = default;

// The window goes before the monitor its section reads.
ApplicationSeams::~ApplicationSeams()
{
    m_settings.reset();
    // Goes before m_power, to which it was given a raw pointer.
    m_syncMonitor.reset();
}

void ApplicationSeams::createSyncMonitor(ModelContext& container, ReminderScheduler& reminders)
{
    // A second call changes nothing: the first monitor stays bound to the container and scheduler
    // it was made with.
    if (m_syncMonitor)
        return;
    const auto availability = TovliContainer::syncAvailability();
    // Low power only holds syncs back: without an active sync nobody asks the system bus.
    if (availability.kind() == TovliContainer::SyncAvailability::Kind::active)
        m_power = std::make_unique<PowerProfilesState>();
    // The power pointer is null unless sync is active. The callback holds the scheduler by
    // reference and does not keep it alive.
    m_syncMonitor
        = std::make_unique<CloudSyncMonitor>(&container, availability, CloudSyncEvents::shared(),
            m_power.get(), [&reminders](ModelContext& context) { reminders.syncAll(context); });
}

void ApplicationSeams::runCloudSelfTestIfRequested()
{
    if (!m_cloudService)
        m_cloudService = std::make_unique<NoCloudService>(TovliContainer::cloudKitContainerID());
    CloudSelfTest::runIfRequested(*m_cloudService, CloudSyncEvents::shared());
}

UpdaterController& ApplicationSeams::updater()
{
    if (!m_updater) {
        const QString installed = BuildInfo::version();
        auto version = ReleaseVersion::parse(installed);
        // An installed version that does not parse counts as 0, so a feed release above 0 is
        // offered. The fallback is evaluated even when the version parsed.
        auto checker = std::make_unique<FeedUpdateChecker>(QUrl(BuildInfo::updateFeedUrl()),
            version.value_or(*ReleaseVersion::parse(QStringLiteral("0"))));
        // The callback copies the version text because it runs after this function has returned.
        m_updater = std::make_unique<UpdaterController>(
            std::move(checker), [installed](const UpdateCheckResult& result) {
                UpdateDialog::present(result, installed);
            });
    }
    return *m_updater;
}

void ApplicationSeams::startUpdater()
{
    updater().start();
}

QWidget* ApplicationSeams::openSettings()
{
    if (!m_settings) {
        SettingsWindowController::About about;
        about.version = BuildInfo::version();
        about.buildNumber = BuildInfo::buildNumber();
        about.authorPage = QUrl(BuildInfo::authorUrl(), QUrl::StrictMode);
        about.checkForUpdates = [this] { updater().checkForUpdates(); };
        m_settings = std::make_unique<SettingsWindowController>(m_syncMonitor.get(), about);
    }
    m_settings->open();
    return m_settings->window();
}
