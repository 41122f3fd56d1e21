#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

// The machine's time zone, never an invalid one. A mistyped TZ ("Asia/Shangai") leaves Qt's
// system zone invalid, and every day and trigger built in it is wrong (reminders fire at
// once): such a zone is replaced by the one the system's own zone link names, else by UTC,
// and one warning line says so (once per process for each zone name).
namespace SystemTimeZone {

// Qt's system zone when it is valid, else the fallback for the zone link "/etc/localtime".
QTimeZone current();

// What an invalid system zone falls back to: the zone the link at `localtimePath` names,
// else UTC.
QTimeZone fallback(const QString& localtimePath);

// The zone a zone link names, by the IANA id that follows "zoneinfo/" in its target
// ("/usr/share/zoneinfo/Europe/Berlin"); none for a missing file, a file that is not a link,
// or a target that names no zone Qt knows.
std::optional<QTimeZone> fromZoneLink(const QString& path);

} // namespace SystemTimeZone
