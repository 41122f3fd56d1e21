#pragma once

#include "Bucket.h"

#include <QRectF>
#include <QUuid>

// Where one task row is drawn, in the board's coordinates.
struct TaskRowFrame {
    QUuid id;
    Bucket bucket = Bucket::later;
    QRectF rect;

    double midY() const { return rect.top() + rect.height() / 2; }
    bool operator==(const TaskRowFrame&) const = default;
};
