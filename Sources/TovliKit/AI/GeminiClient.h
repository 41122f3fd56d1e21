#pragma once

#include "GenerativeClient.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

#include <functional>
#include <optional>

class GenerativeReply;
class QNetworkReply;

// The Google Gemini generateContent service over one QNetworkAccessManager. The key travels
// in the "x-goog-api-key" header only; requests follow no redirect, so the key and the body
// never reach another host; replies are read up to a size cap. Nothing is logged or retried,
// and the client keeps no state between calls.
class GeminiClient final : public GenerativeClient
{
    Q_OBJECT

public:
    struct Options {
        // https only; an http address on the loopback interface is accepted for tests.
        QUrl baseUrl = QUrl(QStringLiteral("https://generativelanguage.googleapis.com"));
        int validateTimeoutMs = 15'000;
        int enhanceTimeoutMs = 20'000;
        qint64 maxReplyBytes = 1 << 20;
    };

    // The process's client on the default service; owned by the application object.
    static GeminiClient& shared();

    explicit GeminiClient(Options options, QObject* parent = nullptr);
    explicit GeminiClient(QObject* parent = nullptr);
    ~GeminiClient() override;

    GenerativeReply* validate(const QString& apiKey, const QString& model) override;
    GenerativeReply* enhance(const QString& input, const QStringList& categoryNames,
        const QDateTime& now, const QTimeZone& timeZone, const QString& apiKey,
        const QString& model) override;

    // The request address for a model name (a leading "models/" dropped, blank meaning the
    // default model); absent for a name that is not letters, digits, ".", "_" and "-", or a
    // base address that may not carry a key.
    std::optional<QUrl> endpoint(const QString& model) const;

    static inline const QString timedOutDescription = QStringLiteral("请求超时。");

private:
    using ReplyHandler = std::function<void(GenerativeReply&, const QByteArray& body)>;
    GenerativeReply* send(const QString& apiKey, const QString& model, const QJsonObject& body,
        int timeoutMs, ReplyHandler onSuccess);

    Options m_options;
    QNetworkAccessManager m_network;
};
