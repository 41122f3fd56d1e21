/*
 * Hands out a new reply for each call and records it with its arguments; `validate` leaves the
 * fields it has no argument for empty.
 */
#include "FakeGenerativeClient.h"

#include "GenerativeReply.h"

GenerativeReply* FakeGenerativeClient::validate(const QString& apiKey, const QString& model)
{
    auto* reply = new GenerativeReply(this);
    calls.append({ QStringLiteral("validate"), {}, {}, {}, {}, apiKey, model, reply });
    // Emitted after the append, so a directly connected slot already finds the call in `calls`.
    Q_EMIT called();
    return reply;
}

GenerativeReply* FakeGenerativeClient::enhance(const QString& input,
    const QStringList& categoryNames, const QDateTime& now, const QTimeZone& timeZone,
    const QString& apiKey, const QString& model)
{
    auto* reply = new GenerativeReply(this);
    calls.append(
        { QStringLiteral("enhance"), input, categoryNames, now, timeZone, apiKey, model, reply });
    Q_EMIT called();
    return reply;
}
