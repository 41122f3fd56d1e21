/*
 * Judges whether a suggestion adds anything; summary and category name or colour don't count.
 */
#include "ResolvedSuggestion.h"

bool ResolvedSuggestion::isMeaningful(const QString& rawInput) const
{
    if (!note.isEmpty() || dueDate || reminderAt || listId)
        return true;
    return title.compare(rawInput.trimmed(), Qt::CaseInsensitive) != 0;
}
