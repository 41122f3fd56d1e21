#pragma once

#include <QString>

#include <array>
#include <optional>

// The four places a task can be: the board's three columns and the done list.
enum class Bucket { later, thisWeek, today, done };

namespace BucketInfo {

inline constexpr std::array<Bucket, 4> allCases { Bucket::later, Bucket::thisWeek, Bucket::today,
    Bucket::done };

// The raw value, also the bucket's id: "later", "thisWeek", "today", "done".
QString id(Bucket bucket);
// The column heading.
QString title(Bucket bucket);
// The icon name for the bucket.
QString systemImage(Bucket bucket);
// Exactly one of the four raw values (case-sensitive, whole text); anything else gives none.
std::optional<Bucket> fromRawValue(const QString& rawValue);

} // namespace BucketInfo
