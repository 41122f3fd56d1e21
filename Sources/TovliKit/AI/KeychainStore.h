#pragma once

#include <QObject>
#include <QString>

#include <optional>

class SecretStore;

// One keyring item, read once and written as the value changes. The keyring answers
// asynchronously: the read is announced when it arrives, unless a value was saved meanwhile
// (what the user typed wins over a late read); saves are coalesced, so only the newest value
// is written, and one job runs at a time. A save the keyring did not take, for whatever reason,
// leaves the value only in its owner's memory and the store unavailable until a later save is
// taken; every save is still sent, and nothing is ever written anywhere else.
class KeychainStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString apiKeyAccount = QStringLiteral("gemini_api_key");

    // `secrets` is not owned and must outlive this object.
    KeychainStore(SecretStore& secrets, QString account, QObject* parent = nullptr);

    // Starts the one read; later calls do nothing.
    void load();
    // The empty text deletes the item.
    void save(const QString& value);

    bool isLoaded() const { return m_loaded; }
    // False after a failed read, or when the newest save that ended was not taken.
    bool isAvailable() const { return m_available; }
    // No job running and nothing waiting to be written.
    bool isIdle() const { return !m_busy && !m_pending; }

Q_SIGNALS:
    // The read has ended. `value` holds the stored text when there was an item and no save
    // came first; otherwise it is absent.
    void loadFinished(const std::optional<QString>& value);
    void availabilityChanged(bool available);
    // Every job has ended and nothing waits.
    void idle();

private:
    void pump();
    void setAvailable(bool available);

    SecretStore& m_secrets;
    QString m_account;
    bool m_loadStarted = false;
    bool m_loaded = false;
    bool m_savedBeforeLoad = false;
    bool m_busy = false;
    bool m_available = true;
    std::optional<QString> m_pending;
};
