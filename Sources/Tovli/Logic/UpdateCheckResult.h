#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// How one update check ended: a newer version was found (with its release page when the feed
// gave an https one), the installed version is current, or the check was aborted (with why).
struct UpdateCheckResult {
    enum class Outcome { found, none, aborted };

    Outcome outcome = Outcome::aborted;
    // found: the newer version as the feed writes it, without control characters.
    QString version;
    std::optional<QUrl> page;
    // aborted: why, in words for the user and the log.
    QString reason;

    static UpdateCheckResult found(QString version, std::optional<QUrl> page)
    {
        return { Outcome::found, std::move(version), std::move(page), {} };
    }
    static UpdateCheckResult none() { return { Outcome::none, {}, {}, {} }; }
    static UpdateCheckResult aborted(QString reason)
    {
        return { Outcome::aborted, {}, {}, std::move(reason) };
    }

    bool operator==(const UpdateCheckResult&) const = default;
};
