#pragma once

#include "Bucket.h"

#include <QRectF>

// Where one column's list area is drawn, in the board's coordinates.
struct ColumnFrame {
    Bucket bucket = Bucket::later;
    QRectF rect;

    bool operator==(const ColumnFrame&) const = default;
};
