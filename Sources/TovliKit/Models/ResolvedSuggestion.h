#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The organiser's reply matched against the lists and with its dates parsed.
struct ResolvedSuggestion {
    QString title;
    QString note;
    std::optional<QUuid> listId;
    // Only take part in equality; views look names and colours up through `listId`.
    std::optional<QString> categoryName;
    std::optional<QString> categoryColorHex;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> reminderAt;
    std::optional<QString> summary;

    bool operator==(const ResolvedSuggestion&) const = default;

    // Worth showing at all: it adds a note, a day, a reminder or a list, or its title differs
    // (ignoring letter case) from what the user typed, trimmed.
    bool isMeaningful(const QString& rawInput) const;
};
