#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The organiser's reply exactly as the model gave it; the dates are still text. The text
// "null" inside a string is kept here: the readers of the fields treat it as absent.
struct TaskDraft {
    bool shouldSuggest = false;
    QString title;
    std::optional<QString> note;
    // Meant as "yyyy-MM-dd".
    std::optional<QString> dueDate;
    // Meant as "yyyy-MM-dd'T'HH:mm", local time.
    std::optional<QString> reminder;
    // The exact name of one of the user's lists.
    std::optional<QString> category;
    std::optional<QString> summary;

    bool operator==(const TaskDraft&) const = default;

    // "shouldSuggest" and "title" always, the other keys only when present.
    QJsonObject toJson() const;
};
