#pragma once

#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QObject>

// Moments after which wall-clock plans need a fresh look: the machine woke from sleep
// (logind's PrepareForSleep(false) on the system bus) or the time zone changed (the zone
// link /etc/localtime, or timedated). Without a system bus only the zone file is watched.
class SystemTimeEvents : public QObject
{
    Q_OBJECT

public:
    explicit SystemTimeEvents(
        QDBusConnection systemBus = QDBusConnection::systemBus(), QObject* parent = nullptr);

Q_SIGNALS:
    void resumed();
    void timeZoneChanged();

private Q_SLOTS:
    void onPrepareForSleep(bool goingToSleep);
    void onTimedatePropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void watchZoneFile();

    QFileSystemWatcher m_zoneWatcher;
};
