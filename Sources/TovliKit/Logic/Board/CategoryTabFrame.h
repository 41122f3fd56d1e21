#pragma once

#include <QRectF>
#include <QUuid>

#include <optional>

// Where one tab of the list strip is drawn; no list id for the all-lists tab "全部".
struct CategoryTabFrame {
    std::optional<QUuid> categoryId;
    QRectF rect;

    bool operator==(const CategoryTabFrame&) const = default;
};
