/*
 * Feeds one keyring account through a queue with a single slot. load() and save() record what is
 * wanted, pump() starts a job when none is running, and each answer calls pump() again until
 * nothing waits. load() marks the store busy, so a value saved during the read is held back and
 * written after it.
 */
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
            markUnavailable();
        const bool found = status == SecretStore::Status::ok && !m_savedBeforeLoad;
        Q_EMIT loadFinished(found ? std::optional(value) : std::nullopt);
        pump();
    });
}

void KeychainStore::save(const QString& value)
{
    if (!m_loaded)
        m_savedBeforeLoad = true;
    if (!m_available)
        return;
    // Replaces a value still waiting: while A is being written, saving B and then C writes only C
    // after A.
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
    // The slot is emptied before the job starts, so a save made meanwhile fills it again and the
    // next pump() finds it.
    const QString value = *std::exchange(m_pending, std::nullopt);
    m_busy = true;
    QPointer<KeychainStore> self(this);
    auto done = [this, self](SecretStore::Status status) {
        if (!self)
            return;
        m_busy = false;
        if (status == SecretStore::Status::unavailable)
            markUnavailable();
        pump();
    };
    if (value.isEmpty())
        m_secrets.remove(m_account, done);
    else
        m_secrets.write(m_account, value, done);
}

void KeychainStore::markUnavailable()
{
    // Without a waiting value, the pump() that follows sends nothing and emits idle().
    m_pending.reset();
    if (!m_available)
        return;
    m_available = false;
    Q_EMIT availabilityChanged(false);
}
