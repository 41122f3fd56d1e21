/*
 * Keeps the organiser's settings in memory and hands each change to its store. The constructor
 * reads the switch and the model at once, but the key comes later through a signal of the keychain
 * object. A loaded key and a typed one both pass through `changeKey`, so listeners hear of them
 * alike. Whether the organiser is active is worked out from switch and key, so the setters of both
 * compare it before and after.
 */
#include "AIConfig.h"

#include "CodePoint.h"
#include "KeychainStore.h"
#include "QtKeychainSecretStore.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// The INI file hands a Boolean back as text in the next run: only what this class writes
// counts, anything else means the organiser is on.
bool storedEnabled(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The match is exact: "false" turns the organiser off, while "False" or "0" leaves it on.
    if (value.typeId() == QMetaType::QString)
        return value.toString() != QLatin1String("false");
    return true;
}

} // namespace

AIConfig& AIConfig::shared()
{
    static AIConfig* const instance = new AIConfig(nullptr, nullptr, QCoreApplication::instance());
    return *instance;
}

// Members are initialised in the header's order, so each owned object must stay declared before
// the pointer or keychain that uses it. Destruction runs in reverse, and the keychain goes before
// its secret store.
AIConfig::AIConfig(QSettings* settings, SecretStore* secrets, QObject* parent)
    : QObject(parent)
    , m_ownSettings(settings
              ? nullptr
              : std::make_unique<QSettings>(QStringLiteral("Tovli"), QStringLiteral("Tovli")))
    , m_settings(settings ? settings : m_ownSettings.get())
    , m_ownSecrets(secrets
              ? nullptr
              : std::make_unique<QtKeychainSecretStore>(QStringLiteral(TOVLI_BUNDLE_ID)))
    , m_keychain(std::make_unique<KeychainStore>(
          secrets ? *secrets : *m_ownSecrets, KeychainStore::apiKeyAccount))
{
    m_isEnabled = storedEnabled(m_settings->value(enabledKey));
    const QVariant model = m_settings->value(modelKey);
    m_model = model.typeId() == QMetaType::QString ? model.toString() : defaultModel;

    connect(m_keychain.get(), &KeychainStore::loadFinished, this,
        [this](const std::optional<QString>& value) {
            // Calls `changeKey`, not `setApiKey`, so a key just read is not written back.
            if (value)
                changeKey(*value);
            Q_EMIT keyLoaded();
        });
    connect(m_keychain.get(), &KeychainStore::availabilityChanged, this,
        &AIConfig::keyringAvailabilityChanged);
    connect(m_keychain.get(), &KeychainStore::idle, this, &AIConfig::keyringIdle);
    // Comes after the connections, so no result can be missed.
    m_keychain->load();
}

AIConfig::~AIConfig() = default;

void AIConfig::setEnabled(bool enabled)
{
    const bool wasActive = isActive();
    const bool changed = enabled != m_isEnabled;
    m_isEnabled = enabled;
    m_settings->setValue(enabledKey, enabled);
    if (changed)
        Q_EMIT enabledChanged(enabled);
    if (isActive() != wasActive)
        Q_EMIT activeChanged(isActive());
}

void AIConfig::setModel(const QString& model)
{
    const bool changed = model != m_model;
    m_model = model;
    const QString trimmed = model.trimmed();
    // A blank model removes the entry, and the next run starts with the default; " abc " is stored
    // as "abc".
    if (trimmed.isEmpty())
        m_settings->remove(modelKey);
    else
        m_settings->setValue(modelKey, trimmed);
    if (changed)
        Q_EMIT modelChanged(model);
}

void AIConfig::setApiKey(const QString& apiKey)
{
    changeKey(apiKey);
    // Runs for an unchanged key too, so entering it again repeats the save.
    m_keychain->save(apiKey);
}

void AIConfig::changeKey(const QString& apiKey)
{
    if (apiKey == m_apiKey)
        return;
    const bool wasActive = isActive();
    m_apiKey = apiKey;
    Q_EMIT apiKeyChanged(apiKey);
    // With the switch on, going from "" to "a" emits this; "a" to "b" does not.
    if (isActive() != wasActive)
        Q_EMIT activeChanged(isActive());
}

bool AIConfig::hasKey() const
{
    return !m_apiKey.trimmed().isEmpty();
}

bool AIConfig::isWellFormedKey(const QString& apiKey)
{
    // An empty key passes here; `hasKey` tells whether there is one.
    const QString key = apiKey.trimmed();
    // By code point: format characters lie outside the first plane too (U+E0001, U+1D173), and
    // half a surrogate pair has no UTF-8 form to send.
    for (qsizetype i = 0; i < key.size();) {
        const CodePoint point = CodePoint::at(key, i);
        if (point.isUnprintable() || QChar::category(point.value) == QChar::Separator_Space)
            return false;
        i += point.size;
    }
    return true;
}

QString AIConfig::effectiveModel() const
{
    const QString trimmed = m_model.trimmed();
    return trimmed.isEmpty() ? defaultModel : trimmed;
}

bool AIConfig::isKeyLoaded() const
{
    return m_keychain->isLoaded();
}

bool AIConfig::isKeyringAvailable() const
{
    return m_keychain->isAvailable();
}

bool AIConfig::isKeyringIdle() const
{
    return m_keychain->isIdle();
}
