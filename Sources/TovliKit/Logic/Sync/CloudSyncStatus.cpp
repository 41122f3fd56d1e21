/*
 * Maps a sync state to ready-made display values and keeps nothing between calls. The time text is
 * worked out against the given moment, so it ages only when the caller asks again.
 */
#include "CloudSyncStatus.h"

#include "RelativeTimeFormat.h"

CloudSyncStatus CloudSyncStatus::of(const CloudSyncMonitor::State& state,
    const std::optional<QDateTime>& lastSyncedAt, bool lowPowerMode, const QDateTime& now)
{
    const QString syncedFooter
        = QStringLiteral("任务通过你的 iCloud 私人数据库在所有设备间自动同步。");
    const QString checkIcon = QStringLiteral("checkmark.icloud.fill");
    using Kind = CloudSyncMonitor::State::Kind;
    switch (state.kind()) {
    case Kind::off:
        // Without a reason the detail stays absent, while a failure without text gets an empty
        // one.
        return { QStringLiteral("icloud.slash"), Tone::secondary, QStringLiteral("未开启"),
            state.text(), QStringLiteral("登录 iCloud 后，任务会自动在 Mac 和 iPhone 之间同步。"),
            false };
    case Kind::error:
        return { QStringLiteral("exclamationmark.icloud.fill"), Tone::error,
            QStringLiteral("同步遇到问题"), state.text().value_or(QString()), syncedFooter, false };
    case Kind::idle:
        return { checkIcon, Tone::success, QStringLiteral("已开启"),
            lastSyncedAt ? QStringLiteral("上次同步 ") + RelativeTimeFormat::ago(*lastSyncedAt, now)
                         : QStringLiteral("等待首次同步"),
            syncedFooter, false };
    case Kind::syncing:
        break;
    }
    std::optional<QString> detail;
    // Low power mode matters only while syncing; the other states have returned by now.
    if (lowPowerMode)
        detail = QStringLiteral("低电量模式下系统会推迟同步，关闭后自动继续");
    return { checkIcon, Tone::success, QStringLiteral("正在同步…"), detail, syncedFooter, true };
}
