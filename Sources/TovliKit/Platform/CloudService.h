#pragma once

#include "CloudError.h"
#include "CloudRecord.h"

#include <QString>

#include <functional>
#include <optional>

// The calls the cloud self-test makes on the user's private cloud database. Every call
// returns at once and answers later through its handlers, possibly on another thread and
// possibly never; callers must not assume either.
class CloudService
{
public:
    // Numbered as the self-test logs them.
    enum class AccountStatus {
        couldNotDetermine = 0,
        available = 1,
        restricted = 2,
        noAccount = 3,
        temporarilyUnavailable = 4,
    };

    using Done = std::function<void(const std::optional<CloudError>& error)>;
    using AccountHandler
        = std::function<void(AccountStatus status, const std::optional<CloudError>& error)>;
    using UserRecordHandler = std::function<void(
        const std::optional<QString>& recordName, const std::optional<CloudError>& error)>;
    using RecordFailureHandler
        = std::function<void(const QString& recordName, const CloudError& error)>;
    using ZoneChangedHandler = std::function<void(const QString& zoneName)>;
    // `moreComing` and `token` (a description of the new change token) mean something only
    // without an error.
    using DatabaseChangesHandler = std::function<void(
        bool moreComing, const QString& token, const std::optional<CloudError>& error)>;

    CloudService() = default;
    CloudService(const CloudService&) = delete;
    CloudService& operator=(const CloudService&) = delete;
    virtual ~CloudService();

    // The identifier of the container the service talks to; none when it has none.
    virtual std::optional<QString> containerIdentifier() const = 0;
    virtual void accountStatus(AccountHandler done) = 0;
    virtual void fetchUserRecordID(UserRecordHandler done) = 0;
    // Saves the zone `zoneName` of the current user; an existing zone stays as it is.
    virtual void saveZone(const QString& zoneName, Done done) = 0;
    // `failed` is called for the record when it alone fails, before `done`.
    virtual void saveRecord(const CloudRecord& record, RecordFailureHandler failed, Done done) = 0;
    // Fire and forget.
    virtual void deleteRecord(const QString& recordName, const QString& zoneName) = 0;
    // All changes since the beginning.
    virtual void fetchDatabaseChanges(ZoneChangedHandler zoneChanged, DatabaseChangesHandler done)
        = 0;
    // All changed records of the zone since the beginning; `recordChanged` once per record.
    virtual void fetchZoneChanges(
        const QString& zoneName, std::function<void()> recordChanged, Done done)
        = 0;
    // A database subscription; `silentPushes` asks for content-available pushes only.
    virtual void saveSubscription(const QString& subscriptionId, bool silentPushes, Done done) = 0;
};
