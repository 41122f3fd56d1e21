#pragma once

#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Moments after which wall-clock plans need a fresh look: the machine woke from sleep
// (logind's PrepareForSleep(false) on the system bus) or the time zone changed (the zone
// link /etc/localtime, or timedated). Without a system bus only the zone link is watched.
class SystemTimeEvents : public QObject
{
    Q_OBJECT

public:
    // `zoneLink`: the system's zone link; tests name one of their own.
    explicit SystemTimeEvents(QDBusConnection systemBus = QDBusConnection::systemBus(),
        QString zoneLink = QStringLiteral("/etc/localtime"), QObject* parent = nullptr);

Q_SIGNALS:
    void resumed();
    void timeZoneChanged();

private Q_SLOTS:
    void onPrepareForSleep(bool goingToSleep);
    void onTimedatePropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void watchZoneLink();
    void checkZoneLink();
    // What the link names, or the file's own state where it is a plain file.
    QString zoneLinkState() const;

    QString m_zoneLink;
    QString m_zoneLinkState;
    QFileSystemWatcher m_zoneWatcher;
};
