#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The stored values of a task, in schema order, except its list (a relationship the
// model context keeps). Plain values so that the store can read and write them.
struct TaskFields {
    QUuid id;
    QString title;
    QString note;
    QByteArray noteData;
    bool completed = false;
    std::optional<QDateTime> completedAt;
    std::optional<QDateTime> dueDate;
    std::optional<qint64> year;
    std::optional<qint64> week;
    std::optional<QDateTime> reminderAt;
    bool scheduledExplicitly = false;
    qint64 sortIndex = 0;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const TaskFields&) const = default;
};

// The stored values of a list, in schema order; its tasks are the relationship's other side.
struct CategoryFields {
    QUuid id;
    QString name;
    QString colorHex = QStringLiteral("8B8D98");
    qint64 sortIndex = 0;
    QDateTime createdAt;

    bool operator==(const CategoryFields&) const = default;
};
