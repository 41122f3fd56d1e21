#pragma once

#include <QString>
#include <QVariantMap>

// A record to save in the private cloud database: its type, its name within its zone, and
// its fields.
struct CloudRecord {
    QString type;
    QString name;
    QString zoneName;
    QVariantMap fields;

    bool operator==(const CloudRecord&) const = default;
};
