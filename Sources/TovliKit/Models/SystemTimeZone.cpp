#include "SystemTimeZone.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

Q_LOGGING_CATEGORY(lcTimeZone, "tovli.timezone")

namespace {

const QString systemZoneLink = QStringLiteral("/etc/localtime");

std::optional<QTimeZone> zoneNamedBy(const QString& target)
{
    const qsizetype at = target.lastIndexOf(QLatin1String("zoneinfo/"));
    if (at < 0)
        return std::nullopt;
    QString id = target.mid(at + 9);
    // The same zones again, in the database's POSIX and leap-second copies.
    for (const QLatin1String copy : { QLatin1String("posix/"), QLatin1String("right/") }) {
        if (id.startsWith(copy))
            id.remove(0, copy.size());
    }
    if (id.isEmpty())
        return std::nullopt;
    const QTimeZone zone(id.toUtf8());
    return zone.isValid() ? std::optional(zone) : std::nullopt;
}

} // namespace

namespace SystemTimeZone {

QTimeZone current()
{
    const QTimeZone system = QTimeZone::systemTimeZone();
    if (system.isValid())
        return system;

    // Asked on every paint of a row: the link is read once for each invalid zone name.
    static QMutex mutex;
    static QByteArray invalidId;
    static QTimeZone replacement;
    static QSet<QByteArray> warned;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    const QMutexLocker lock(&mutex);
    if (replacement.isValid() && id == invalidId)
        return replacement;
    invalidId = id;
    replacement = fallback(systemZoneLink);
    if (!warned.contains(id)) {
        warned.insert(id);
        qCWarning(lcTimeZone, "the system time zone \"%s\" is not known; using \"%s\" instead",
            id.constData(), replacement.id().constData());
    }
    return replacement;
}

QTimeZone fallback(const QString& localtimePath)
{
    return fromZoneLink(localtimePath).value_or(QTimeZone::utc());
}

std::optional<QTimeZone> fromZoneLink(const QString& path)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return std::nullopt;
    // The link's own target first; a chain of links is followed to its end after that.
    if (std::optional<QTimeZone> zone = zoneNamedBy(link.symLinkTarget()))
        return zone;
    return zoneNamedBy(link.canonicalFilePath());
}

} // namespace SystemTimeZone
