#pragma once

#include "UserNotificationCenter.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <vector>

// The pending notification requests of the desktop layer, kept in a small JSON file of its
// own so that a request whose minute passed while the app was not running still fires once
// at the next start. Main thread only.
class NotificationSchedule
{
public:
    using Request = UserNotificationCenter::Request;

    // Reads the file; an unreadable or damaged file counts as no pending requests. Of several
    // requests with one identifier the last one read counts.
    explicit NotificationSchedule(QString filePath);

    QString filePath() const { return m_filePath; }
    const std::vector<Request>& pending() const { return m_pending; }

    // Adds or replaces by identifier and writes the file; on a write failure nothing
    // changes and the reason is returned.
    std::optional<QString> add(const Request& request);
    // Removes them at once, written or not: see isFileBehind().
    void remove(const QStringList& identifiers);
    // Removes the requests named in `removed`, then adds or replaces each of `requests`, and
    // writes the file once, whatever their number. On a write failure nothing changes and
    // the reason is returned.
    std::optional<QString> apply(const QStringList& removed, const std::vector<Request>& requests);

    // Takes out the requests whose minute has begun in `zone` at `now`, soonest first, and
    // writes the file, so that each fires once. They are taken out even when the write
    // fails: see isFileBehind().
    std::vector<Request> takeDue(const QDateTime& now, const QTimeZone& zone);

    // A removal or a delivery could not be written (a full disk): the file still holds
    // requests that are gone, and a restart would bring them back. Every later write, of a
    // change or of catchUp(), takes the file to what is pending.
    bool isFileBehind() const { return m_fileBehind; }
    // Writes what is pending when the file is behind; the reason when that fails again.
    std::optional<QString> catchUp();
    // When the soonest pending request fires in `zone`.
    std::optional<QDateTime> nextFireTime(const QTimeZone& zone) const;

    // The start of the trigger's minute on the wall clock of `zone`; a minute that the zone
    // skips (a daylight-saving gap) fires when the clock jumps past it.
    static QDateTime fireTime(
        const UserNotificationCenter::Trigger& trigger, const QTimeZone& zone);

    // How often this object has written the file.
    int writes() const { return m_writes; }

private:
    void load();
    std::optional<QString> write(const std::vector<Request>& requests);
    // Writes m_pending itself; a failure leaves the file behind.
    std::optional<QString> writePending();

    QString m_filePath;
    std::vector<Request> m_pending;
    int m_writes = 0;
    // The file names an identifier more than once; the next write leaves one.
    bool m_fileHasDuplicates = false;
    bool m_fileBehind = false;
};
