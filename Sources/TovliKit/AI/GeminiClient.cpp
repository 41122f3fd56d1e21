/*
 * Builds JSON requests for the connection test and the organising call and runs both through send.
 * That method checks the key and address, posts the body, and ties the network reply to the
 * caller's reply, so that time-out, cancellation and the size cap can end the exchange early. Its
 * finished handler sorts the outcomes and hands only a complete answer with status 200 to the
 * handler the public method supplied. Results arrive through the returned GenerativeReply,
 * including failures found before anything is sent.
 */
#include "GeminiClient.h"

#include "AIConfig.h"
#include "GenerativeReply.h"
#include "TaskEnhancePrompt.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    // QHostAddress parses literal addresses and looks up no names, so a host name other than
    // "localhost" gives a null address and is not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool mayCarryKey(const QUrl& base)
{
    if (!base.isValid() || base.host().isEmpty())
        return false;
    // QUrl keeps the scheme in lower case, so an address typed with "HTTPS" matches as well.
    return base.scheme() == QLatin1String("https")
        || (base.scheme() == QLatin1String("http") && isLoopback(base));
}

QJsonArray textParts(const QString& text)
{
    return QJsonArray { QJsonObject { { QStringLiteral("text"), text } } };
}

QString httpStatus(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

// The service's own message from an error body, when it has one.
std::optional<QString> errorMessage(const QByteArray& body)
{
    // A body that is not JSON, or a step of the wrong type, turns into an empty object, and the
    // chain ends in a value that is not a string. No separate parse check is needed.
    const QJsonValue message = QJsonDocument::fromJson(body)
                                   .object()
                                   .value(QStringLiteral("error"))
                                   .toObject()
                                   .value(QStringLiteral("message"));
    return message.isString() ? std::optional(message.toString()) : std::nullopt;
}

// candidates[0].content.parts[0].text, with every step checked.
std::optional<QString> replyText(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A missing or mistyped field gives an empty array, which the next check catches before
    // first() is called; first() needs a non-empty array.
    const QJsonArray candidates = document.object().value(QStringLiteral("candidates")).toArray();
    if (candidates.isEmpty() || !candidates.first().isObject())
        return std::nullopt;
    const QJsonValue content = candidates.first().toObject().value(QStringLiteral("content"));
    const QJsonArray parts = content.toObject().value(QStringLiteral("parts")).toArray();
    if (!content.isObject() || parts.isEmpty() || !parts.first().isObject())
        return std::nullopt;
    // Only the first part of the first candidate is read; an empty string still counts as text.
    const QJsonValue text = parts.first().toObject().value(QStringLiteral("text"));
    return text.isString() ? std::optional(text.toString()) : std::nullopt;
}

} // namespace

GeminiClient& GeminiClient::shared()
{
    static GeminiClient* const instance = new GeminiClient(QCoreApplication::instance());
    return *instance;
}

GeminiClient::GeminiClient(Options options, QObject* parent)
    : GenerativeClient(parent)
    , m_options(std::move(options))
{
    // A loopback service is reached directly, never through a proxy of the environment.
    if (isLoopback(m_options.baseUrl))
        m_network.setProxy(QNetworkProxy::NoProxy);
}

GeminiClient::GeminiClient(QObject* parent)
    : GeminiClient(Options(), parent)
{ }

GeminiClient::~GeminiClient() = default;

std::optional<QUrl> GeminiClient::endpoint(const QString& model) const
{
    if (!mayCarryKey(m_options.baseUrl))
        return std::nullopt;
    QString name = model.trimmed();
    if (name.isEmpty())
        name = AIConfig::defaultModel;
    // "models/abc" becomes "abc"; 7 is the prefix's length. Only one prefix is dropped, and a
    // second would fail the name check by its slash.
    if (name.startsWith(QLatin1String("models/")))
        name.remove(0, 7);
    // The name becomes one path segment: nothing that could leave it or start a query.
    static const QRegularExpression plainName(QStringLiteral("\\A[A-Za-z0-9._-]+\\z"));
    if (!plainName.match(name).hasMatch() || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return std::nullopt;
    QUrl url = m_options.baseUrl;
    QString path = url.path();
    // The base may have a path of its own: "/proxy/" and the name "abc" give
    // "/proxy/v1beta/models/abc:generateContent", without a doubled slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(
        path + QStringLiteral("/v1beta/models/") + name + QStringLiteral(":generateContent"));
    // A query or fragment on the base address is dropped, so the result ends with the method name.
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

GenerativeReply* GeminiClient::validate(const QString& apiKey, const QString& model)
{
    const QJsonObject body {
        { QStringLiteral("contents"),
            QJsonArray { QJsonObject { { QStringLiteral("parts"),
                textParts(QStringLiteral("Reply with exactly: OK")) } } } },
        { QStringLiteral("generationConfig"),
            QJsonObject {
                { QStringLiteral("temperature"), 0 }, { QStringLiteral("maxOutputTokens"), 10 } } },
    };
    // The message names the model as the caller passed it, blank or not.
    const QString message = QStringLiteral("已连接到 ") + model + QStringLiteral("。");
    // The handler ignores the body: a 200 status within the size cap is the proof, whatever the
    // model wrote.
    return send(apiKey, model, body, m_options.validateTimeoutMs,
        [message](GenerativeReply& reply, const QByteArray&) { reply.finishWithMessage(message); });
}

GenerativeReply* GeminiClient::enhance(const QString& input, const QStringList& categoryNames,
    const QDateTime& now, const QTimeZone& timeZone, const QString& apiKey, const QString& model)
{
    const QString prompt = TaskEnhancePrompt::userPrompt(input, categoryNames, now, timeZone);
    const QJsonObject body {
        { QStringLiteral("systemInstruction"),
            QJsonObject { { QStringLiteral("parts"), textParts(TaskEnhancePrompt::system()) } } },
        { QStringLiteral("contents"),
            QJsonArray { QJsonObject { { QStringLiteral("parts"), textParts(prompt) } } } },
        { QStringLiteral("generationConfig"),
            QJsonObject {
                { QStringLiteral("temperature"), 0.2 },
                { QStringLiteral("responseMimeType"), QStringLiteral("application/json") },
                { QStringLiteral("responseSchema"), TaskEnhancePrompt::responseSchema() },
            } },
    };
    return send(apiKey, model, body, m_options.enhanceTimeoutMs,
        [](GenerativeReply& reply, const QByteArray& data) {
            const std::optional<QString> text = replyText(data);
            if (!text) {
                reply.finishWithError(AIError::invalidResponse());
                return;
            }
            // Decoding can throw two error types. Both are caught here because the handler runs
            // inside a Qt signal, which exceptions must not cross.
            try {
                reply.finishWithDraft(TaskEnhancePrompt::decode(*text));
            } catch (const AIError& error) {
                reply.finishWithError(error);
            } catch (const TaskDraftDecodeError& error) {
                reply.finishWithDecodeError(error);
            }
        });
}

GenerativeReply* GeminiClient::send(const QString& apiKey, const QString& model,
    const QJsonObject& body, int timeoutMs, ReplyHandler onSuccess)
{
    auto* reply = new GenerativeReply(this);
    const auto failSoon = [reply](const AIError& error) {
        // Finishing waits for the event loop, so the caller gets the reply and can connect to it
        // first. With the reply as context, deleting it earlier drops the call.
        QTimer::singleShot(0, reply, [reply, error] { reply->finishWithError(error); });
        return reply;
    };
    // Blanks at the ends are forgiven, and the trimmed text is what travels in the header. The key
    // is checked before the model, so a blank key reports noAPIKey even when the model name is bad
    // too.
    const QString key = apiKey.trimmed();
    if (key.isEmpty())
        return failSoon(AIError::noAPIKey());
    if (!AIConfig::isWellFormedKey(key))
        return failSoon(AIError::malformedAPIKey());
    const std::optional<QUrl> url = endpoint(model);
    if (!url)
        return failSoon(AIError::invalidResponse());

    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("x-goog-api-key"), key.toUtf8());
    // Qt's default follows a redirect to another origin and forwards the key with the body.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* network
        = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));

    // What ended the exchange before an answer could be read, if anything.
    enum class Cut { none, timedOut, oversized, cancelled };
    struct Exchange {
        QByteArray data;
        Cut cut = Cut::none;
    };
    // The handlers run after send has returned, so they share the received data and the cut reason
    // through this pointer.
    auto exchange = std::make_shared<Exchange>();
    const QPointer<QNetworkReply> guard(network);
    const auto cutOff = [guard, exchange](Cut cut) {
        // The first reason wins, so a time-out after an oversized answer changes nothing.
        if (!guard || exchange->cut != Cut::none)
            return;
        // Recorded before abort(), which emits finished at once; set afterwards, the finished
        // handler would take the cut for an ordinary network failure.
        exchange->cut = cut;
        guard->abort();
    };

    // The timer belongs to the network reply and goes with it. It runs once from the post, so it
    // limits the whole exchange, not the pause between two pieces of data.
    auto* timer = new QTimer(network);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, network, [cutOff] { cutOff(Cut::timedOut); });
    timer->start(timeoutMs);
    connect(
        reply, &GenerativeReply::cancelRequested, network, [cutOff] { cutOff(Cut::cancelled); });
    // Deleting the reply also stops the transfer. Both connections use the network reply as
    // context and end when it does.
    connect(reply, &QObject::destroyed, network, [cutOff] { cutOff(Cut::cancelled); });

    const qint64 cap = m_options.maxReplyBytes;
    connect(network, &QNetworkReply::readyRead, network, [network, exchange, cap, cutOff] {
        // Waiting bytes are counted before they are read. With a cap of 1048576, 1048000 bytes
        // held and 1000 waiting make 1049000, so the exchange is cut; exactly the cap is still
        // accepted.
        if (exchange->data.size() + network->bytesAvailable() > cap) {
            cutOff(Cut::oversized);
            return;
        }
        exchange->data += network->readAll();
    });
    // The caller may delete its reply at any moment, so the handler holds a pointer that turns
    // null instead of dangling.
    const QPointer<GenerativeReply> target(reply);
    connect(network, &QNetworkReply::finished, network,
        [network, exchange, target, cap, onSuccess = std::move(onSuccess)] {
            // Deletion is deferred because this handler runs inside the object's own signal.
            network->deleteLater();
            // After a cancellation nothing is reported from here. This must come before the other
            // branches, which use target.
            if (!target || exchange->cut == Cut::cancelled)
                return;
            if (exchange->cut == Cut::oversized) {
                target->finishWithError(AIError::invalidResponse());
                return;
            }
            if (exchange->cut == Cut::timedOut) {
                target->finishWithError(AIError::networkError(timedOutDescription));
                return;
            }
            // Data may still be waiting when finished arrives, so the rest is read here and the
            // cap is applied again.
            exchange->data += network->readAll();
            if (exchange->data.size() > cap) {
                target->finishWithError(AIError::invalidResponse());
                return;
            }
            // The status comes first: Qt flags a 4xx or 5xx answer as a network error too.
            const QVariant status = network->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Without a status no HTTP answer arrived, as when the connection fails, and Qt's
            // error text is the best description.
            if (!status.isValid()) {
                target->finishWithError(network->error() != QNetworkReply::NoError
                        ? AIError::networkError(network->errorString())
                        : AIError::invalidResponse());
                return;
            }
            const int code = status.toInt();
            if (code == 200 && network->error() != QNetworkReply::NoError) {
                // The answer broke off after its status line.
                target->finishWithError(AIError::networkError(network->errorString()));
                return;
            }
            if (code != 200) {
                // A redirect's body is not searched for a message, so a 302 gives "HTTP 302".
                // Other codes use the service's message if there is one; a 503 with an unreadable
                // body gives "HTTP 503". Even a 204 counts as an error, since only 200 is
                // accepted.
                const std::optional<QString> message
                    = code >= 300 && code < 400 ? std::nullopt : errorMessage(exchange->data);
                target->finishWithError(AIError::apiError(message.value_or(httpStatus(code))));
                return;
            }
            onSuccess(*target, exchange->data);
        });
    return reply;
}
