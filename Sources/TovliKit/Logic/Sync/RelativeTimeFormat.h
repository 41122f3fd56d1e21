#pragma once

#include <QDateTime>
#include <QString>

// How long ago a moment was, in the short Chinese style: "刚刚" under a minute (and for a
// moment still to come), then "N 分钟前", "N 小时前", "N 天前", "N 周前", "N 个月前",
// "N 年前", always in the largest whole unit.
namespace RelativeTimeFormat {

QString ago(const QDateTime& moment, const QDateTime& now);

} // namespace RelativeTimeFormat
