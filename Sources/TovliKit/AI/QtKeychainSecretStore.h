#pragma once

#include "SecretStore.h"

// Secrets in the desktop's keyring (Secret Service or KWallet) through QtKeychain. Items are
// named by `service` and the account; QtKeychain's plain-file fallback stays off, so without
// a keyring nothing is stored anywhere.
class QtKeychainSecretStore final : public SecretStore
{
    Q_OBJECT

public:
    explicit QtKeychainSecretStore(QString service, QObject* parent = nullptr);

    void read(const QString& account, ReadDone done) override;
    void write(const QString& account, const QString& value, Done done) override;
    void remove(const QString& account, Done done) override;

private:
    QString m_service;
};
