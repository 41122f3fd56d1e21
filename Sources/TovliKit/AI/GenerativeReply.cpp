/*
 * Records the first outcome of a request and announces it. Each finishing method passes through
 * begin(), stores its value and then emits finished(), so a slot already finds the result in
 * place.
 */
#include "GenerativeReply.h"

void GenerativeReply::cancel()
{
    if (m_finished)
        return;
    // Emitted before the error is set: a directly connected slot that finishes this reply itself
    // decides the outcome, and the cancellation error is then ignored.
    Q_EMIT cancelRequested();
    finishWithError(AIError::networkError(cancelledDescription));
}

bool GenerativeReply::begin()
{
    if (m_finished)
        return false;
    m_finished = true;
    return true;
}

void GenerativeReply::finishWithMessage(const QString& message)
{
    if (!begin())
        return;
    m_message = message;
    Q_EMIT finished();
}

void GenerativeReply::finishWithDraft(const TaskDraft& draft)
{
    if (!begin())
        return;
    m_draft = draft;
    Q_EMIT finished();
}

void GenerativeReply::finishWithError(const AIError& error)
{
    if (!begin())
        return;
    m_error = error;
    Q_EMIT finished();
}

void GenerativeReply::finishWithDecodeError(const TaskDraftDecodeError& error)
{
    if (!begin())
        return;
    m_decodeError = error;
    Q_EMIT finished();
}
