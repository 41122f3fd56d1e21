#pragma once

#include <QString>
#include <QUuid>

// A value snapshot of one list, so that the organiser and its panel never hold store records.
struct CategoryInfo {
    QUuid id;
    QString name;
    // Six hex digits RRGGBB, no "#".
    QString colorHex;

    bool operator==(const CategoryInfo&) const = default;
};
