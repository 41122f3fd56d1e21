#pragma once

#include "GenerativeClient.h"

#include <QList>
#include <QPointer>

class GenerativeReply;

// A generative client that sends nothing: each call is recorded with its reply, which the
// test finishes (or leaves running) through the reply's own finish operations.
class FakeGenerativeClient final : public GenerativeClient
{
    Q_OBJECT

public:
    struct Call {
        QString kind; // "validate" or "enhance"
        QString input;
        QStringList categoryNames;
        QDateTime now;
        QTimeZone timeZone;
        QString apiKey;
        QString model;
        QPointer<GenerativeReply> reply;
    };

    using GenerativeClient::GenerativeClient;

    GenerativeReply* validate(const QString& apiKey, const QString& model) override;
    GenerativeReply* enhance(const QString& input, const QStringList& categoryNames,
        const QDateTime& now, const QTimeZone& timeZone, const QString& apiKey,
        const QString& model) override;

    QList<Call> calls;

Q_SIGNALS:
    void called();
};
