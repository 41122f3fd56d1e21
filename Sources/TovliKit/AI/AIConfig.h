#pragma once

#include <QObject>
#include <QString>

#include <memory>

class KeychainStore;
class QSettings;
class SecretStore;

// The organiser's three settings: on or off, the model, the user's own API key. Every
// assignment is written at once: the switch and the model to the board's preferences file,
// the key to the desktop's keyring (never to a file or a log). The key arrives from the
// keyring a moment after start (`keyLoaded`); a key typed before that wins. Without a keyring,
// or when it does not take a save (locked, refused, any error), the key lives in memory for
// this run only and `isKeyringAvailable` is false until a later save is taken.
class AIConfig : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY apiKeyChanged)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY apiKeyChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY activeChanged)
    Q_PROPERTY(QString effectiveModel READ effectiveModel NOTIFY modelChanged)
    Q_PROPERTY(bool isKeyLoaded READ isKeyLoaded NOTIFY keyLoaded)
    Q_PROPERTY(bool isKeyringAvailable READ isKeyringAvailable NOTIFY keyringAvailabilityChanged)

public:
    static inline const QString enabledKey = QStringLiteral("tovli.ai.enabled");
    static inline const QString modelKey = QStringLiteral("tovli.ai.model");
    static inline const QString defaultModel = QStringLiteral("gemini-3.1-flash-lite");

    // The process's settings over the board's preferences and the desktop keyring; created on
    // first use (after the application object) and owned by the application object.
    static AIConfig& shared();

    // Neither `settings` nor `secrets` is owned; they must outlive this object. Without them
    // it opens the board's preferences file and the desktop keyring itself.
    explicit AIConfig(
        QSettings* settings = nullptr, SecretStore* secrets = nullptr, QObject* parent = nullptr);
    ~AIConfig() override;

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    // As typed, blanks included; the stored preference is trimmed.
    QString model() const { return m_model; }
    void setModel(const QString& model);
    // As typed; the keyring gets it untrimmed.
    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString& apiKey);

    bool hasKey() const;
    // Whether a key, trimmed at both ends, holds no blank, line break or other control or
    // invisible formatting character in any plane, nor half a surrogate pair: a key is one
    // header value, and a pasted "\r\n" would start a header of its own.
    static bool isWellFormedKey(const QString& apiKey);
    bool isActive() const { return m_isEnabled && hasKey(); }
    QString effectiveModel() const;

    // The keyring's read has ended (with or without a key).
    bool isKeyLoaded() const;
    bool isKeyringAvailable() const;
    // The keyring has nothing left to write (tests wait for it).
    bool isKeyringIdle() const;

Q_SIGNALS:
    void enabledChanged(bool enabled);
    void modelChanged(const QString& model);
    void apiKeyChanged(const QString& apiKey);
    void activeChanged(bool active);
    void keyLoaded();
    void keyringAvailabilityChanged(bool available);
    void keyringIdle();

private:
    void changeKey(const QString& apiKey);

    std::unique_ptr<QSettings> m_ownSettings;
    QSettings* m_settings;
    std::unique_ptr<SecretStore> m_ownSecrets;
    std::unique_ptr<KeychainStore> m_keychain;
    bool m_isEnabled = true;
    QString m_model;
    QString m_apiKey;
};
