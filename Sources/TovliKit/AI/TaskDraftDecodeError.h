#pragma once

#include <QString>

// A reply text that is not a JSON object of the reply's shape. Kept apart from AIError: the
// suggestion flow drops it silently and the settings pane never sees one.
struct TaskDraftDecodeError {
    QString description;

    bool operator==(const TaskDraftDecodeError&) const = default;
};
