#include "SystemTimeEvents.h"

#include <QDateTime>
#include <QFileInfo>

SystemTimeEvents::SystemTimeEvents(QDBusConnection systemBus, QString zoneLink, QObject* parent)
    : QObject(parent)
    , m_zoneLink(std::move(zoneLink))
{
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
    // A watch on the link follows it to the zone file, which setting another zone leaves
    // alone: the link is replaced in its folder. The folder's watch sees that; the file's own
    // sees a zone file rewritten in place.
    connect(
        &m_zoneWatcher, &QFileSystemWatcher::fileChanged, this, &SystemTimeEvents::checkZoneLink);
    connect(&m_zoneWatcher, &QFileSystemWatcher::directoryChanged, this,
        &SystemTimeEvents::checkZoneLink);
    m_zoneLinkState = zoneLinkState();
    watchZoneLink();
}

void SystemTimeEvents::watchZoneLink()
{
    const QString folder = QFileInfo(m_zoneLink).absolutePath();
    if (QFileInfo::exists(folder) && !m_zoneWatcher.directories().contains(folder))
        m_zoneWatcher.addPath(folder);
    // A replaced file ends the watch on the old one.
    if (QFileInfo::exists(m_zoneLink) && !m_zoneWatcher.files().contains(m_zoneLink))
        m_zoneWatcher.addPath(m_zoneLink);
}

void SystemTimeEvents::checkZoneLink()
{
    watchZoneLink();
    // Other files of the folder change too; only a change of the zone counts.
    const QString state = zoneLinkState();
    if (state == m_zoneLinkState)
        return;
    m_zoneLinkState = state;
    Q_EMIT timeZoneChanged();
}

QString SystemTimeEvents::zoneLinkState() const
{
    const QFileInfo link(m_zoneLink);
    if (!link.exists() && !link.isSymLink())
        return {};
    // Where the link points, and the state of the file it ends at.
    return link.symLinkTarget() + QLatin1Char('\n') + link.canonicalFilePath() + QLatin1Char('\n')
        + QString::number(link.size()) + QLatin1Char('\n')
        + QString::number(link.lastModified().toMSecsSinceEpoch());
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
    if (interface == QLatin1String("org.freedesktop.timedate1")
        && (changed.contains(QStringLiteral("Timezone"))
            || invalidated.contains(QStringLiteral("Timezone")))) {
        // timedated has replaced the link by now: its watch has nothing more to say.
        m_zoneLinkState = zoneLinkState();
        Q_EMIT timeZoneChanged();
    }
}
