/*
 * Passes each preference straight through to the given QSettings with no copy kept here, checking
 * the stored type on every read.
 */
#include "BoardPreferences.h"

#include <QSettings>

BoardPreferences::BoardPreferences(QSettings& settings)
    : m_settings(settings)
{ }

QString BoardPreferences::storedListIdRaw() const
{
    const QVariant value = m_settings.value(selectedListIdKey);
    // A missing key gives an invalid QVariant, so it also ends as the empty string.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void BoardPreferences::setStoredListIdRaw(const QString& text)
{
    m_settings.setValue(selectedListIdKey, text);
}

bool BoardPreferences::compactRows() const
{
    const QVariant value = m_settings.value(compactRowsKey);
    // A value set in this session can still be a real bool; reloaded from INI text it is "true".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // QVariant's own text-to-bool would take "yes" or "2" as true.
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

void BoardPreferences::setCompactRows(bool compact)
{
    m_settings.setValue(compactRowsKey, compact);
}
