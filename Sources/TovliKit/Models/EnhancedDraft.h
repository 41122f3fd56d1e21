#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// A finished create or edit panel, handed to the board, which alone turns it into a task.
// Producers trim the title; an empty note means no note.
struct EnhancedDraft {
    QString title;
    QString note;
    std::optional<QUuid> listId;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> reminderAt;
};
