#pragma once

#include "TaskDraft.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

// What the organiser tells the model, the shape its answer must take, and the reader of that
// answer.
namespace TaskEnhancePrompt {

// The fixed instruction sent as the request's system text.
const QString& system();
// The reply's JSON schema, sent as the request's "responseSchema"; built once.
const QJsonObject& responseSchema();

// The per-request text: the current time in `timeZone` (offset and English weekday), the zone's
// name, the user's list names in the given order, and the raw input between triple quotes.
QString userPrompt(const QString& input, const QStringList& categoryNames, const QDateTime& now,
    const QTimeZone& timeZone);

// Reads a reply text, with or without a code fence around it. Throws AIError (invalidResponse)
// for a text without a UTF-8 form and TaskDraftDecodeError for anything that is not a reply
// object: "shouldSuggest" must be a Boolean and "title" a string; the other five keys may be
// missing, null or a string; further keys are ignored.
TaskDraft decode(const QString& text);

} // namespace TaskEnhancePrompt
