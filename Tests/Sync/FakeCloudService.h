/*
 * Stands in for the cloud in sync tests: a mode fixed at construction decides how calls are
 * answered. Saves and deletions are noted in public lists at the moment of the call, whatever the
 * mode, so a test can check them without running the event loop. Replies go through answer(),
 * which posts them to the event loop or drops them when silent.
 */
#pragma once

#include "CloudService.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

// A cloud service that answers every call the same way, on the next turn of the event loop:
// all succeed, all fail, or nothing ever answers.
class FakeCloudService final : public CloudService
{
public:
    enum class Mode { succeed, fail, silent };

    explicit FakeCloudService(Mode mode)
        : m_mode(mode)
    { }

    static CloudError failure()
    {
        return { CloudError::Kind::networkFailure, 4,
            QStringLiteral("The network connection was lost.") };
    }

    std::optional<QString> containerIdentifier() const override
    {
        return QStringLiteral("iCloud.test.container");
    }
    void accountStatus(AccountHandler done) override
    {
        answer([this, done] {
            ok() ? done(AccountStatus::available, std::nullopt)
                 : done(AccountStatus::couldNotDetermine, failure());
        });
    }
    void fetchUserRecordID(UserRecordHandler done) override
    {
        answer([this, done] {
            ok() ? done(QStringLiteral("_user"), std::nullopt) : done(std::nullopt, failure());
        });
    }
    void saveZone(const QString& zoneName, Done done) override
    {
        savedZones << zoneName;
        answer([this, done] { done(error()); });
    }
    void saveRecord(const CloudRecord& record, RecordFailureHandler failed, Done done) override
    {
        savedRecords.push_back(record);
        // On failure the per-record handler runs before the closing one, so a caller hears about
        // the record first and then about the whole save.
        answer([this, record, failed, done] {
            if (!ok())
                failed(record.name, failure());
            done(error());
        });
    }
    void deleteRecord(const QString& recordName, const QString& zoneName) override
    {
        // There is no handler to call, so the entry, written as zone/record, is the only trace of
        // a deletion.
        deletedRecords << zoneName + QLatin1Char('/') + recordName;
    }
    void fetchDatabaseChanges(ZoneChangedHandler zoneChanged, DatabaseChangesHandler done) override
    {
        answer([this, zoneChanged, done] {
            if (ok())
                zoneChanged(QStringLiteral("com.apple.coredata.cloudkit.zone"));
            done(false, ok() ? QStringLiteral("token-1") : QString(), error());
        });
    }
    void fetchZoneChanges(const QString&, std::function<void()> recordChanged, Done done) override
    {
        answer([this, recordChanged, done] {
            if (ok()) {
                // Two calls stand for two changed records, which the self-test's "records=2" line
                // counts.
                recordChanged();
                recordChanged();
            }
            done(error());
        });
    }
    void saveSubscription(const QString& subscriptionId, bool silentPushes, Done done) override
    {
        savedSubscriptions << subscriptionId
                + (silentPushes ? QStringLiteral(" silent") : QString());
        answer([this, done] { done(error()); });
    }

    QStringList savedZones;
    std::vector<CloudRecord> savedRecords;
    QStringList deletedRecords;
    QStringList savedSubscriptions;

private:
    bool ok() const { return m_mode == Mode::succeed; }
    std::optional<CloudError> error() const
    {
        return ok() ? std::nullopt : std::optional<CloudError>(failure());
    }
    void answer(std::function<void()> reply)
    {
        // The timer is tied to m_context, so a reply still waiting when this service is destroyed
        // never runs with a dangling `this`. Because of the zero delay, callers get no reply
        // before their own call has returned.
        if (m_mode != Mode::silent)
            QTimer::singleShot(0, &m_context, std::move(reply));
    }

    Mode m_mode;
    QObject m_context;
};
