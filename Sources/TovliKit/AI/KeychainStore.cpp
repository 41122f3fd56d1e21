#include "KeychainStore.h"

#include "SecretStore.h"

#include <QPointer>

KeychainStore::KeychainStore(SecretStore& secrets, QString account, QObject* parent)
    : QObject(parent)
    , m_secrets(secrets)
    , m_account(std::move(account))
{ }

void KeychainStore::load()
{
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    m_busy = true;
    // The store may outlive this object and answer after it is gone.
    QPointer<KeychainStore> self(this);
    m_secrets.read(m_account, [this, self](SecretStore::Status status, const QString& value) {
        if (!self)
            return;
        m_busy = false;
        m_loaded = true;
        if (status == SecretStore::Status::unavailable)
            setAvailable(false);
        const bool found = status == SecretStore::Status::ok && !m_savedBeforeLoad;
        Q_EMIT loadFinished(found ? std::optional(value) : std::nullopt);
        pump();
    });
}

void KeychainStore::save(const QString& value)
{
    if (!m_loaded)
        m_savedBeforeLoad = true;
    // Sent even after a failure: the keyring may have been unlocked or started since.
    m_pending = value;
    pump();
}

void KeychainStore::pump()
{
    if (m_busy)
        return;
    if (!m_pending) {
        Q_EMIT idle();
        return;
    }
    const QString value = *std::exchange(m_pending, std::nullopt);
    m_busy = true;
    QPointer<KeychainStore> self(this);
    const bool removing = value.isEmpty();
    auto done = [this, self, removing](SecretStore::Status status) {
        if (!self)
            return;
        m_busy = false;
        // Whatever the keyring answers but "done" leaves the value in memory only: locked,
        // refused, a dismissed prompt, a collection that is missing. A removal that found
        // nothing has the wanted outcome.
        const bool kept = status == SecretStore::Status::ok
            || (removing && status == SecretStore::Status::notFound);
        // Only the newest outcome counts; a value still waiting is tried in any case.
        setAvailable(kept);
        pump();
    };
    if (removing)
        m_secrets.remove(m_account, done);
    else
        m_secrets.write(m_account, value, done);
}

void KeychainStore::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}
