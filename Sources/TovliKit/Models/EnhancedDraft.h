#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The finished draft an editor hands to the board, which turns it into a new task or applies
// it to the edited one. The editors trim the title; an empty note means no note.
struct EnhancedDraft {
    QString title;
    QString note;
    std::optional<QUuid> listId;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> reminderAt;
};
