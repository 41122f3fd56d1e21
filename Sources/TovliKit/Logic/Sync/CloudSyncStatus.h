#pragma once

#include "CloudSyncMonitor.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the sync status section shows for a monitor's state at a moment: the icon and its
// tone, the title, the optional detail, the footer and whether the spinner turns.
struct CloudSyncStatus {
    enum class Tone { secondary, error, success };

    static inline const QString header = QStringLiteral("iCloud 同步");

    QString iconName;
    Tone iconTone = Tone::secondary;
    QString title;
    std::optional<QString> detail;
    QString footer;
    bool spinning = false;

    static CloudSyncStatus of(const CloudSyncMonitor::State& state,
        const std::optional<QDateTime>& lastSyncedAt, bool lowPowerMode, const QDateTime& now);

    bool operator==(const CloudSyncStatus&) const = default;
};
