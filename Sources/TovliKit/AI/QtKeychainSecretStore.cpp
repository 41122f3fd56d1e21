/*
 * Turns each call into one QtKeychain job that is owned by this object and answers through its
 * finished signal. Reading, writing and removing share the job setup and the translation of errors
 * into a Status. This object is also the context of the connections, so destroying it drops the
 * answers still due.
 */
#include "QtKeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

SecretStore::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Status::ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::notFound;
    // Refused access, a missing backend and other failures are reported alike, so a caller cannot
    // tell them apart.
    default:
        return SecretStore::Status::unavailable;
    }
}

// Jobs delete themselves once they have finished.
template<class JobType>
JobType* makeJob(const QString& service, const QString& account, QObject* owner)
{
    auto* job = new JobType(service, owner);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(account);
    return job;
}

} // namespace

QtKeychainSecretStore::QtKeychainSecretStore(QString service, QObject* parent)
    : SecretStore(parent)
    , m_service(std::move(service))
{ }

void QtKeychainSecretStore::read(const QString& account, ReadDone done)
{
    auto* job = makeJob<QKeychain::ReadPasswordJob>(m_service, account, this);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        // Automatic deletion comes after the finished signal, so the job can still be read here.
        const Status status = statusOf(*job);
        // The text is passed on only with ok; any other status comes with a null string.
        done(status, status == Status::ok ? job->textData() : QString());
    });
    job->start();
}

void QtKeychainSecretStore::write(const QString& account, const QString& value, Done done)
{
    auto* job = makeJob<QKeychain::WritePasswordJob>(m_service, account, this);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this,
        [job, done = std::move(done)] { done(statusOf(*job)); });
    job->start();
}

void QtKeychainSecretStore::remove(const QString& account, Done done)
{
    auto* job = makeJob<QKeychain::DeletePasswordJob>(m_service, account, this);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        // Removing what is not there leaves the wanted state.
        const Status status = statusOf(*job);
        done(status == Status::notFound ? Status::ok : status);
    });
    job->start();
}
