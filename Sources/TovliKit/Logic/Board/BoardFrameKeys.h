#pragma once

#include "CategoryTabFrame.h"
#include "ColumnFrame.h"
#include "TaskRowFrame.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

// How the frames that views report in one layout pass combine, in view order. The list keys
// append; the two single values keep the last report that is not zero, so a view that has not
// been laid out yet never wipes out a real frame. The zero tests differ on purpose: the strip
// is zero only as the whole zero rectangle, the board size when both sides are 0.

struct TaskRowFramesKey {
    using Value = QList<TaskRowFrame>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const Value& nextValue) { value.append(nextValue); }
};

struct ColumnFramesKey {
    using Value = QList<ColumnFrame>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const Value& nextValue) { value.append(nextValue); }
};

struct CategoryTabFramesKey {
    using Value = QList<CategoryTabFrame>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const Value& nextValue) { value.append(nextValue); }
};

struct CategoryStripFrameKey {
    using Value = QRectF;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const Value& nextValue)
    {
        const bool zero = nextValue.x() == 0 && nextValue.y() == 0 && nextValue.width() == 0
            && nextValue.height() == 0;
        if (!zero)
            value = nextValue;
    }
};

struct BoardSizeKey {
    using Value = QSizeF;
    static Value defaultValue() { return { 0, 0 }; }
    static void reduce(Value& value, const Value& nextValue)
    {
        if (!(nextValue.width() == 0 && nextValue.height() == 0))
            value = nextValue;
    }
};
