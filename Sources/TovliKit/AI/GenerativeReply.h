#pragma once

#include "AIError.h"
#include "TaskDraft.h"
#include "TaskDraftDecodeError.h"

#include <QObject>

#include <optional>

// One organiser request in flight. It finishes exactly once, never inside the call that
// started it, with one of: the connection test's message, the decoded reply, an AIError, or
// (for a reply text of the wrong shape) a decode error.
class GenerativeReply : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isFinished() const { return m_finished; }
    const std::optional<QString>& message() const { return m_message; }
    const std::optional<TaskDraft>& draft() const { return m_draft; }
    const std::optional<AIError>& error() const { return m_error; }
    const std::optional<TaskDraftDecodeError>& decodeError() const { return m_decodeError; }

    // Ends the exchange: a reply still running finishes at once with a network error.
    void cancel();

    // For clients: the first outcome wins, later ones are ignored.
    void finishWithMessage(const QString& message);
    void finishWithDraft(const TaskDraft& draft);
    void finishWithError(const AIError& error);
    void finishWithDecodeError(const TaskDraftDecodeError& error);

    static inline const QString cancelledDescription = QStringLiteral("请求已取消。");

Q_SIGNALS:
    void finished();
    // The caller cancelled; the client stops its exchange.
    void cancelRequested();

private:
    bool begin();

    bool m_finished = false;
    std::optional<QString> m_message;
    std::optional<TaskDraft> m_draft;
    std::optional<AIError> m_error;
    std::optional<TaskDraftDecodeError> m_decodeError;
};
