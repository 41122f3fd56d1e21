/*
 * Writes a draft as a JSON object; an absent optional field leaves its key out instead of writing
 * null, while an empty text is kept.
 */
#include "TaskDraft.h"

QJsonObject TaskDraft::toJson() const
{
    QJsonObject object { { QStringLiteral("shouldSuggest"), shouldSuggest },
        { QStringLiteral("title"), title } };
    const auto put = [&object](const char* key, const std::optional<QString>& value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    put("note", note);
    put("dueDate", dueDate);
    put("reminder", reminder);
    put("category", category);
    put("summary", summary);
    return object;
}
