#pragma once

#include "CloudService.h"

#include <QObject>

// The service that ships: there is no cloud service on this system, so every call answers,
// on the next turn of the event loop, with a failure that says so.
class NoCloudService final : public CloudService
{
public:
    explicit NoCloudService(QString containerId);

    std::optional<QString> containerIdentifier() const override { return m_containerId; }
    void accountStatus(AccountHandler done) override;
    void fetchUserRecordID(UserRecordHandler done) override;
    void saveZone(const QString& zoneName, Done done) override;
    void saveRecord(const CloudRecord& record, RecordFailureHandler failed, Done done) override;
    void deleteRecord(const QString& recordName, const QString& zoneName) override;
    void fetchDatabaseChanges(ZoneChangedHandler zoneChanged, DatabaseChangesHandler done) override;
    void fetchZoneChanges(
        const QString& zoneName, std::function<void()> recordChanged, Done done) override;
    void saveSubscription(const QString& subscriptionId, bool silentPushes, Done done) override;

    // The failure every call reports.
    CloudError failure() const;

private:
    void later(std::function<void()> answer);

    QString m_containerId;
    QObject m_context;
};
