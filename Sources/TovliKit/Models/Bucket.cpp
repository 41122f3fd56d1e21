/*
 * Maps each bucket to its fixed texts and finds a bucket by its raw value. The lookup compares
 * against the same id function that produces the values, so the two directions cannot drift apart.
 */
#include "Bucket.h"

QString BucketInfo::id(Bucket bucket)
{
    switch (bucket) {
    case Bucket::later:
        return QStringLiteral("later");
    case Bucket::thisWeek:
        return QStringLiteral("thisWeek");
    case Bucket::today:
        return QStringLiteral("today");
    case Bucket::done:
        return QStringLiteral("done");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

QString BucketInfo::title(Bucket bucket)
{
    switch (bucket) {
    case Bucket::later:
        return QStringLiteral("稍后");
    case Bucket::thisWeek:
        return QStringLiteral("本周");
    case Bucket::today:
        return QStringLiteral("今天");
    case Bucket::done:
        return QStringLiteral("已完成");
    }
    return {};
}

QString BucketInfo::systemImage(Bucket bucket)
{
    switch (bucket) {
    case Bucket::later:
        return QStringLiteral("tray");
    case Bucket::thisWeek:
        return QStringLiteral("calendar.badge.clock");
    case Bucket::today:
        return QStringLiteral("sun.max");
    case Bucket::done:
        return QStringLiteral("checkmark.circle");
    }
    return {};
}

std::optional<Bucket> BucketInfo::fromRawValue(const QString& rawValue)
{
    // A new bucket must also be in allCases, or its raw value gives none.
    for (Bucket bucket : allCases) {
        if (id(bucket) == rawValue)
            return bucket;
    }
    return std::nullopt;
}
