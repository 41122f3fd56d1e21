/*
 * Stands in for a cloud service by answering with one fixed failure. The calls that take a final
 * handler pass it to later(), which posts the answer to the event loop; failure() is built only
 * when that answer runs. Nothing is sent or remembered.
 */
#include "NoCloudService.h"

#include <QTimer>

NoCloudService::NoCloudService(QString containerId)
    : m_containerId(std::move(containerId))
{ }

CloudError NoCloudService::failure() const
{
    return { CloudError::Kind::service, 0,
        QStringLiteral("Cloud sync is not available on this system: no cloud service for %1.")
            .arg(m_containerId) };
}

// The timer is bound to m_context, a member, so answers still waiting when the service is
// destroyed are dropped. The lambdas that capture `this` depend on that.
void NoCloudService::later(std::function<void()> answer)
{
    // Like a real service, the answer never comes inside the call.
    QTimer::singleShot(0, &m_context, std::move(answer));
}

void NoCloudService::accountStatus(AccountHandler done)
{
    later([this, done] { done(AccountStatus::couldNotDetermine, failure()); });
}

void NoCloudService::fetchUserRecordID(UserRecordHandler done)
{
    later([this, done] { done(std::nullopt, failure()); });
}

void NoCloudService::saveZone(const QString&, Done done)
{
    later([this, done] { done(failure()); });
}

void NoCloudService::saveRecord(const CloudRecord&, RecordFailureHandler, Done done)
{
    later([this, done] { done(failure()); });
}

// There is no handler to answer here, so the call ends silently.
void NoCloudService::deleteRecord(const QString&, const QString&)
{ }

void NoCloudService::fetchDatabaseChanges(ZoneChangedHandler, DatabaseChangesHandler done)
{
    later([this, done] { done(false, QString(), failure()); });
}

void NoCloudService::fetchZoneChanges(const QString&, std::function<void()>, Done done)
{
    later([this, done] { done(failure()); });
}

void NoCloudService::saveSubscription(const QString&, bool, Done done)
{
    later([this, done] { done(failure()); });
}
