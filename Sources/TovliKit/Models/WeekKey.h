#pragma once

#include <QtGlobal>

// An ISO week: the week-numbering year and the week number within it.
struct WeekKey {
    qint64 year = 0;
    qint64 week = 0;

    bool operator==(const WeekKey&) const = default;
};
