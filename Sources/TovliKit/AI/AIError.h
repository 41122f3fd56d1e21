#pragma once

#include <QString>

// A failure of the organiser's requests, with the message the settings pane's connection test
// shows. Thrown or handed over by value.
class AIError
{
public:
    enum class Kind {
        // The service answered with a status other than 200; the payload is its message.
        apiError,
        // The exchange itself failed (no connection, time-out, cancellation); the payload is
        // the failure's description.
        networkError,
        noAPIKey,
        // No request address, no reply text, or a reply that cannot be read.
        invalidResponse,
        // The key holds a blank or a control character inside (a line break would end the
        // key's header and start another): refused before anything is sent.
        malformedAPIKey,
    };

    static AIError apiError(QString message) { return AIError(Kind::apiError, std::move(message)); }
    static AIError networkError(QString description)
    {
        return AIError(Kind::networkError, std::move(description));
    }
    static AIError noAPIKey() { return AIError(Kind::noAPIKey, {}); }
    static AIError invalidResponse() { return AIError(Kind::invalidResponse, {}); }
    static AIError malformedAPIKey() { return AIError(Kind::malformedAPIKey, {}); }

    Kind kind() const { return m_kind; }
    // The service's message or the network failure's description; empty for the other kinds.
    QString payload() const { return m_payload; }
    QString errorDescription() const;

    bool operator==(const AIError&) const = default;

private:
    AIError(Kind kind, QString payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    { }

    Kind m_kind;
    QString m_payload;
};
