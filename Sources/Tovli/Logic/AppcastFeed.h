#pragma once

#include "ReleaseVersion.h"
#include "UpdateCheckResult.h"

#include <QByteArray>
#include <QString>

// Reads an appcast-style feed: an RSS document whose items name a release each, by
// <sparkle:shortVersionString> or <sparkle:version> (as elements or as attributes of the
// item's <enclosure>), with the release page in <link>. Nothing in it is ever downloaded.
namespace AppcastFeed {

inline const QString sparkleNamespace
    = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");
// A version text longer than this is no version.
inline constexpr int maxVersionLength = 64;

// found when the newest item is newer than `installed`, none when no item is, aborted when
// the document cannot be read.
UpdateCheckResult evaluate(const QByteArray& document, const ReleaseVersion& installed);

// The text without control characters (line breaks and escape sequences among them), format
// characters (direction marks among them) and halves of surrogate pairs, fit for one log line
// or label.
QString printable(const QString& text);

} // namespace AppcastFeed
