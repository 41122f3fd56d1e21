/*
 * Puts the age of a moment into words by testing ever larger units and dropping the remainder, so
 * 5400 seconds read as one hour.
 */
#include "RelativeTimeFormat.h"

namespace RelativeTimeFormat {

QString ago(const QDateTime& moment, const QDateTime& now)
{
    const qint64 seconds = moment.secsTo(now);
    // A future moment gives a negative count and ends here.
    if (seconds < 60)
        return QStringLiteral("刚刚");
    const auto phrase = [](qint64 count, const QString& unit) {
        return QStringLiteral("%1 %2").arg(count).arg(unit);
    };
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    if (seconds < hour)
        return phrase(seconds / minute, QStringLiteral("分钟前"));
    if (seconds < day)
        return phrase(seconds / hour, QStringLiteral("小时前"));
    const qint64 days = seconds / day;
    if (days < 7)
        return phrase(days, QStringLiteral("天前"));
    if (days < 30)
        return phrase(days / 7, QStringLiteral("周前"));
    // Months count as 30 days, so 364 days give 12 months.
    if (days < 365)
        return phrase(days / 30, QStringLiteral("个月前"));
    return phrase(days / 365, QStringLiteral("年前"));
}

} // namespace RelativeTimeFormat
