/*
 * Turns three system sources into two signals. logind's sleep message leads to resumed(), while
 * timedated's property changes and a watch on the zone file both lead to timeZoneChanged(). The
 * sources are not merged, so one zone change can be reported more than once and receivers must
 * tolerate repeats.
 */
#include "SystemTimeEvents.h"

#include <QFileInfo>

namespace {
const QString zoneFile = QStringLiteral("/etc/localtime");
}

SystemTimeEvents::SystemTimeEvents(QDBusConnection systemBus, QObject* parent)
    : QObject(parent)
{
    // D-Bus slots are found by their signature text, so the types in each SLOT() must keep
    // matching the slot declarations and the signal's arguments.
    if (systemBus.isConnected()) {
        // Naming the service makes Qt deliver only what its current owner sends.
        systemBus.connect(QStringLiteral("org.freedesktop.login1"),
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
            this, SLOT(onPrepareForSleep(bool)));
        systemBus.connect(QStringLiteral("org.freedesktop.timedate1"),
            QStringLiteral("/org/freedesktop/timedate1"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
            this, SLOT(onTimedatePropertiesChanged(QString, QVariantMap, QStringList)));
    }
    connect(&m_zoneWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        // Setting a zone replaces the link, which ends the watch on the old one.
        watchZoneFile();
        Q_EMIT timeZoneChanged();
    });
    watchZoneFile();
}

void SystemTimeEvents::watchZoneFile()
{
    // Runs at construction and after each change. The contains() test keeps a path that is still
    // watched from being added twice.
    if (QFileInfo::exists(zoneFile) && !m_zoneWatcher.files().contains(zoneFile))
        m_zoneWatcher.addPath(zoneFile);
}

void SystemTimeEvents::onPrepareForSleep(bool goingToSleep)
{
    // logind sends true before sleeping and false after waking.
    if (!goingToSleep)
        Q_EMIT resumed();
}

void SystemTimeEvents::onTimedatePropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    // A property can arrive with its new value or merely be named as invalidated; either counts.
    if (interface == QLatin1String("org.freedesktop.timedate1")
        && (changed.contains(QStringLiteral("Timezone"))
            || invalidated.contains(QStringLiteral("Timezone"))))
        Q_EMIT timeZoneChanged();
}
