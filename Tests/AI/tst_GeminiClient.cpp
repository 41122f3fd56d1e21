/*
 * Checks GeminiClient over real HTTP against a small local server that gives a prepared answer and
 * records what arrives. A test sets the answer, starts an enhance or validate call, waits for the
 * reply to finish, then inspects both the reply's outcome and the recorded requests. Several tests
 * are about requests that must not be sent at all, so they look at the server's connection count
 * as well as the error. The client built for each test has short timeouts and a small reply cap,
 * on which the timeout, cancel and size tests rely.
 */
#include "GeminiClient.h"
#include "GenerativeReply.h"
#include "LocalHttpServer.h"
#include "TaskEnhancePrompt.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Answer = LocalHttpServer::Answer;

// Wraps the text the way the service does, at candidates[0].content.parts[0].text, which is where
// the client looks for the model's answer.
QByteArray replyWithText(const QString& text)
{
    const QJsonObject part { { QStringLiteral("text"), text } };
    const QJsonObject content { { QStringLiteral("parts"), QJsonArray { part } },
        { QStringLiteral("role"), QStringLiteral("model") } };
    const QJsonObject candidate { { QStringLiteral("content"), content } };
    return QJsonDocument(QJsonObject { { QStringLiteral("candidates"), QJsonArray { candidate } } })
        .toJson(QJsonDocument::Compact);
}

// A body that is not a JSON object gives an empty one, so the comparisons that follow fail with a
// readable difference.
QJsonObject bodyOf(const LocalHttpServer::Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Reads parts[0].text. Missing members and an empty array turn into undefined values along the
// chain and end as an empty string, so a wrong shape shows up as a failed comparison.
QString textOf(const QJsonValue& holder)
{
    return holder.toObject()
        .value(QStringLiteral("parts"))
        .toArray()
        .first()
        .toObject()
        .value(QStringLiteral("text"))
        .toString();
}

// 20:30 UTC is already 04:30 of the next day in Shanghai, the zone that enhance passes along, so
// the two zones disagree on what "today" is.
const QDateTime now(QDate(2025, 6, 17), QTime(20, 30), QTimeZone::utc());
const QString key = QStringLiteral("k-123");

} // namespace

// Qt Test runs the private slots in the order declared here and pairs each slot with its _data
// function by name.
class TestGeminiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void enhanceWireShape();
    void validateWireShape();
    void modelNameInThePath_data();
    void modelNameInThePath();
    void answers_data();
    void answers();
    void redirectIsNotFollowed_data();
    void redirectIsNotFollowed();
    void blankKeySendsNothing();
    void keyWithInnerBreakOrBlankSendsNothing_data();
    void keyWithInnerBreakOrBlankSendsNothing();
    void unsafeModelSendsNothing_data();
    void unsafeModelSendsNothing();
    void plainHttpElsewhereSendsNothing();
    void heldAnswerTimesOut();
    void cancelInFlight();
    void deletingTheReplyEndsTheExchange();
    void oversizedReply();
    void noServer();

private:
    GenerativeReply* enhance(
        const QString& apiKey = key, const QString& model = QStringLiteral("gemini-x"));
    // Waits for the reply to finish; false when it did not within the deadline.
    static bool finished(GenerativeReply* reply);

    // Both are replaced for each test and each data row, so recorded requests and connection
    // counts start from zero.
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<GeminiClient> m_client;
};

void TestGeminiClient::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    // When the server cannot start, init fails here and Qt Test does not go on to run the test
    // function.
    QVERIFY(m_server->start());
    GeminiClient::Options options;
    options.baseUrl = m_server->baseUrl();
    // 400 ms keeps the tests with held answers short. Waits of 500 ms further down are chosen to
    // outlast it, so the two have to be changed together.
    options.validateTimeoutMs = 400;
    options.enhanceTimeoutMs = 400;
    // oversizedReply sizes its padding around this cap.
    options.maxReplyBytes = 64 * 1024;
    m_client = std::make_unique<GeminiClient>(options);
}

void TestGeminiClient::cleanup()
{
    // After noServer the server pointer is already empty, and resetting it again does nothing.
    m_client.reset();
    m_server.reset();
}

// The task text, tag, time and zone are fixed, so tests vary only the key and the model.
// enhanceWireShape repeats these values to build the prompt it expects.
GenerativeReply* TestGeminiClient::enhance(const QString& apiKey, const QString& model)
{
    return m_client->enhance(QStringLiteral("明天下午三点开会"), { QStringLiteral("工作") }, now,
        QTimeZone("Asia/Shanghai"), apiKey, model);
}

bool TestGeminiClient::finished(GenerativeReply* reply)
{
    // A reply that has already finished will not signal again, and a spy would then wait out the
    // whole five seconds.
    if (reply->isFinished())
        return true;
    QSignalSpy spy(reply, &GenerativeReply::finished);
    return spy.wait(5000) || reply->isFinished();
}

void TestGeminiClient::enhanceWireShape()
{
    m_server->setAnswer(Answer::json(200,
        replyWithText(QStringLiteral(
            R"({"shouldSuggest":true,"title":"开会","reminder":"2025-06-18T15:30"})"))));
    // The key is given with blanks and a line feed around it; the header checked below must carry
    // the trimmed "k-123".
    GenerativeReply* reply = enhance(QStringLiteral("  k-123 \n"));
    QVERIFY(finished(reply));
    QVERIFY(reply->draft());
    QCOMPARE(reply->draft()->title, QStringLiteral("开会"));
    QCOMPARE(reply->draft()->reminder, QStringLiteral("2025-06-18T15:30"));

    // Checked before first() is used, and it also shows that one call makes exactly one request.
    QCOMPARE(m_server->requests().size(), 1);
    const LocalHttpServer::Request request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/v1beta/models/gemini-x:generateContent"));
    QCOMPARE(request.headers.value("x-goog-api-key"), QByteArray("k-123"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    // The key travels in its header only and must not be repeated in the body.
    QVERIFY(!request.body.contains("k-123"));

    const QJsonObject body = bodyOf(request);
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list also catches members that were added by mistake.
    QCOMPARE(body.keys(),
        (QStringList { QStringLiteral("contents"), QStringLiteral("generationConfig"),
            QStringLiteral("systemInstruction") }));
    QCOMPARE(textOf(body.value(QStringLiteral("systemInstruction"))), TaskEnhancePrompt::system());
    const QJsonArray contents = body.value(QStringLiteral("contents")).toArray();
    QCOMPARE(contents.size(), 1);
    // No "role": the service takes a single content as the user's.
    QCOMPARE(contents.first().toObject().keys(), QStringList { QStringLiteral("parts") });
    // Built by the same prompt function with the same arguments, so this checks what the client
    // passes on and not the wording of the prompt.
    QCOMPARE(textOf(contents.first()),
        TaskEnhancePrompt::userPrompt(QStringLiteral("明天下午三点开会"),
            { QStringLiteral("工作") }, now, QTimeZone("Asia/Shanghai")));
    const QJsonObject config = body.value(QStringLiteral("generationConfig")).toObject();
    QCOMPARE(config.keys(),
        (QStringList { QStringLiteral("responseMimeType"), QStringLiteral("responseSchema"),
            QStringLiteral("temperature") }));
    QCOMPARE(config.value(QStringLiteral("temperature")).toDouble(), 0.2);
    QCOMPARE(config.value(QStringLiteral("responseMimeType")).toString(),
        QStringLiteral("application/json"));
    QCOMPARE(config.value(QStringLiteral("responseSchema")).toObject(),
        TaskEnhancePrompt::responseSchema());
}

void TestGeminiClient::validateWireShape()
{
    // An empty object is enough here: validating needs a successful JSON answer but no text from
    // the model.
    m_server->setAnswer(Answer::json(200, "{}"));
    GenerativeReply* reply = m_client->validate(key, QStringLiteral("gemini-x"));
    QVERIFY(finished(reply));
    QCOMPARE(reply->message(), QStringLiteral("已连接到 gemini-x。"));
    const QJsonObject body = bodyOf(m_server->requests().first());
    // Unlike enhance, validate sends no system instruction.
    QCOMPARE(body.keys(),
        (QStringList { QStringLiteral("contents"), QStringLiteral("generationConfig") }));
    QCOMPARE(textOf(body.value(QStringLiteral("contents")).toArray().first()),
        QStringLiteral("Reply with exactly: OK"));
    QCOMPARE(body.value(QStringLiteral("contents")).toArray().first().toObject().keys(),
        QStringList { QStringLiteral("parts") });
    const QJsonObject config = body.value(QStringLiteral("generationConfig")).toObject();
    // The whole object is compared, so no response schema or MIME type may be sent along with
    // these two settings.
    QCOMPARE(config,
        (QJsonObject {
            { QStringLiteral("temperature"), 0 }, { QStringLiteral("maxOutputTokens"), 10 } }));
}

void TestGeminiClient::modelNameInThePath_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("message");
    // The path gets the trimmed name but the message repeats it as typed, which is why two blanks
    // stand before the name and one after it.
    QTest::newRow("trimmed") << " gemini-2.5-flash "
                             << QByteArray("/v1beta/models/gemini-2.5-flash:generateContent")
                             << QStringLiteral("已连接到  gemini-2.5-flash 。");
    // Blanks select the default model in the path, while the message still shows the two typed
    // blanks after its own one.
    QTest::newRow("blank is the default model")
        << "  " << QByteArray("/v1beta/models/gemini-3.1-flash-lite:generateContent")
        << QStringLiteral("已连接到   。");
    // The prefix is already part of the path, so keeping it would give "models/models/gemini_x".
    // The message keeps the typed form.
    QTest::newRow("models/ prefix dropped")
        << "models/gemini_x" << QByteArray("/v1beta/models/gemini_x:generateContent")
        << QStringLiteral("已连接到 models/gemini_x。");
}

void TestGeminiClient::modelNameInThePath()
{
    QFETCH(QString, model);
    m_server->setAnswer(Answer::json(200, "{}"));
    GenerativeReply* reply = m_client->validate(key, model);
    QVERIFY(finished(reply));
    QTEST(m_server->requests().first().target, "target");
    QTEST(*reply->message(), "message");
}

void TestGeminiClient::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    // The reply's outcome: "draft", "decode error", or the AIError's description.
    QTest::addColumn<QString>("expected");
    const QByteArray json = "application/json";
    // The service's own message is preferred. The rows without a readable one fall back to the
    // status, as in "HTTP 503".
    QTest::newRow("400 with a message")
        << 400 << json
        << QByteArray(
               R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key."}})")
        << QStringLiteral("接口错误：API key not valid. Please pass a valid API key.");
    QTest::newRow("503 with HTML") << 503 << QByteArray("text/html")
                                   << QByteArray("<html><body>Service Unavailable</body></html>")
                                   << QStringLiteral("接口错误：HTTP 503");
    QTest::newRow("429 without a message") << 429 << json << QByteArray(R"({"error":{"code":429}})")
                                           << QStringLiteral("接口错误：HTTP 429");
    QTest::newRow("404 with a message")
        << 404 << json << QByteArray(R"({"error":{"message":"model not found"}})")
        << QStringLiteral("接口错误：model not found");
    // A success status other than 200 is also reported as an error, since it brings no answer to
    // read.
    QTest::newRow("204") << 204 << json << QByteArray() << QStringLiteral("接口错误：HTTP 204");
    QTest::newRow("200 with empty candidates") << 200 << json << QByteArray(R"({"candidates":[]})")
                                               << QStringLiteral("无法解析 AI 返回结果，请重试。");
    QTest::newRow("200 without candidates") << 200 << json << QByteArray(R"({"promptFeedback":{}})")
                                            << QStringLiteral("无法解析 AI 返回结果，请重试。");
    // The path to the text exists up to the part itself, so each step has to be checked, not just
    // the presence of candidates.
    QTest::newRow("200 whose part has no text")
        << 200 << json
        << QByteArray(R"({"candidates":[{"content":{"parts":[{"inlineData":{}}]}}]})")
        << QStringLiteral("无法解析 AI 返回结果，请重试。");
    QTest::newRow("200 not JSON") << 200 << QByteArray("text/plain") << QByteArray("OK")
                                  << QStringLiteral("无法解析 AI 返回结果，请重试。");
    // The exchange itself succeeds and the inner JSON parses, but "shouldSuggest" is missing. That
    // is kept apart from an AIError and reported as a decode error.
    QTest::newRow("200 whose text does not decode")
        << 200 << json << replyWithText(QStringLiteral(R"({"title":"开会"})"))
        << QStringLiteral("decode error");
    // The Markdown fence around the JSON has to be removed before decoding.
    QTest::newRow("200 with a fenced reply")
        << 200 << json
        << replyWithText(
               QStringLiteral("```json\n{\"shouldSuggest\":true,\"title\":\"开会\"}\n```"))
        << QStringLiteral("draft");
}

void TestGeminiClient::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    m_server->setAnswer(Answer::text(status, contentType, body));
    GenerativeReply* reply = enhance();
    QVERIFY(finished(reply));
    // Chooses which outcome to check. In the last branch a reply without an error is compared as
    // if it had noAPIKey, whose text no row expects, so the test fails instead of reading an empty
    // optional.
    if (expected == QLatin1String("draft"))
        QVERIFY(reply->draft());
    else if (expected == QLatin1String("decode error"))
        QVERIFY(reply->decodeError() && !reply->error());
    else
        QCOMPARE(reply->error().value_or(AIError::noAPIKey()).errorDescription(), expected);
}

// With 307 and 308 a client that follows has to repeat the method and body, while 302 is commonly
// followed with a GET, so both kinds are covered.
void TestGeminiClient::redirectIsNotFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("302") << 302;
    QTest::newRow("307") << 307;
    QTest::newRow("308") << 308;
}

void TestGeminiClient::redirectIsNotFollowed()
{
    QFETCH(int, status);
    LocalHttpServer elsewhere;
    QVERIFY(elsewhere.start());
    // The second server would give a valid draft, so a redirect that was followed could not pass
    // for an error.
    elsewhere.setAnswer(
        Answer::json(200, replyWithText(QStringLiteral(R"({"shouldSuggest":true,"title":"x"})"))));
    QUrl target = elsewhere.baseUrl();
    target.setPath(QStringLiteral("/collect"));
    m_server->setAnswer(Answer::redirect(status, target));

    GenerativeReply* reply = enhance();
    QVERIFY(finished(reply));
    // The redirect status itself becomes the error, for example "HTTP 302".
    QCOMPARE(reply->error(), AIError::apiError(QStringLiteral("HTTP %1").arg(status)));
    // Give a follow-up request the time to arrive if one were sent.
    QTest::qWait(100);
    // Counting connections is stricter than counting requests: not even an opened socket is
    // accepted.
    QCOMPARE(elsewhere.connectionCount(), 0);
    QCOMPARE(m_server->requests().size(), 1);
}

void TestGeminiClient::blankKeySendsNothing()
{
    // Covers a key of blanks through enhance and a null key through validate; both count as no
    // key.
    const QList<GenerativeReply*> replies { enhance(QStringLiteral(" \t\n")),
        m_client->validate(QString(), QStringLiteral("m")) };
    for (GenerativeReply* reply : replies) {
        // Never inside the call: the caller connects first.
        QVERIFY(!reply->isFinished());
    }
    for (GenerativeReply* reply : replies) {
        QVERIFY(finished(reply));
        QCOMPARE(reply->error(), AIError::noAPIKey());
        QCOMPARE(
            reply->error()->errorDescription(), QStringLiteral("未设置 API Key，请在设置中填写。"));
    }
    QCOMPARE(m_server->connectionCount(), 0);
}

// Keys that have something unwanted inside, where trimming cannot remove it. A line break in a
// header value could otherwise start a header of its own, as the first rows try with "X-Injected".
void TestGeminiClient::keyWithInnerBreakOrBlankSendsNothing_data()
{
    QTest::addColumn<QString>("apiKey");
    QTest::newRow("line break and a header") << "AIza-1\r\nX-Injected: yes";
    QTest::newRow("line feed") << "AIza-1\nX-Injected: yes";
    QTest::newRow("carriage return") << "AIza-1\rAIza-2";
    QTest::newRow("blank") << "AIza-1 AIza-2";
    QTest::newRow("tab") << "AIza-1\tAIza-2";
    // Joined from pieces, because a plain C string would end at the NUL when converted.
    QTest::newRow("nul") << QStringLiteral("AIza-1") + QChar(0) + QStringLiteral("AIza-2");
    QTest::newRow("delete") << QStringLiteral("AIza-1") + QChar(0x7f) + QStringLiteral("AIza-2");
    QTest::newRow("no-break space") << QString::fromUtf8("AIza-1\u00a0AIza-2");
    QTest::newRow("zero-width space") << QString::fromUtf8("AIza-1\u200bAIza-2");
    QTest::newRow("line separator") << QString::fromUtf8("AIza-1\u2028AIza-2");
    // Trimming takes off the outer blanks and the last line feed, but the break in the middle
    // stays and the key is still refused.
    QTest::newRow("break inside, blanks around") << "  AIza-1\r\nX: y \n";
    // Format characters past the first plane and halves of surrogate pairs.
    QTest::newRow("language tag") << QString::fromUcs4(U"AIza-1\U000E0001AIza-2");
    QTest::newRow("tag letter") << QString::fromUcs4(U"AIza-1\U000E0041AIza-2");
    QTest::newRow("musical format character") << QString::fromUcs4(U"AIza-1\U0001D173AIza-2");
    QTest::newRow("shorthand format control") << QString::fromUcs4(U"AIza-1\U0001BCA0AIza-2");
    QTest::newRow("lone high surrogate") << QStringLiteral("AIza-1") + QChar(0xD83D);
    QTest::newRow("lone low surrogate") << QStringLiteral("AIza-1") + QChar(0xDD11) + "AIza-2";
}

void TestGeminiClient::keyWithInnerBreakOrBlankSendsNothing()
{
    QFETCH(QString, apiKey);
    // An answer that validate would accept, so a request sent by mistake would show as a success
    // and not as some other error.
    m_server->setAnswer(Answer::json(200, replyWithText(QStringLiteral("OK"))));
    const QList<GenerativeReply*> replies { enhance(apiKey),
        m_client->validate(apiKey, QStringLiteral("gemini-x")) };
    for (GenerativeReply* reply : replies) {
        QVERIFY(finished(reply));
        // Different from the error for a blank key: here a key was given, but it cannot be sent as
        // it is.
        QCOMPARE(reply->error(), AIError::malformedAPIKey());
        QCOMPARE(reply->error()->errorDescription(),
            QStringLiteral("API Key 中含有空格或控制字符，请在设置中重新填写。"));
    }
    // A good key sent afterwards is the only request that arrives.
    GenerativeReply* good = m_client->validate(key, QStringLiteral("gemini-x"));
    QVERIFY(finished(good));
    QCOMPARE(good->message(), std::optional(QStringLiteral("已连接到 gemini-x。")));
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().first().headers.value("x-goog-api-key"), key.toUtf8());
    // Looked up in lower case, like the other header names in these tests.
    QVERIFY(!m_server->requests().first().headers.contains("x-injected"));
}

// The model name becomes a segment of the request path, so characters that could end the segment,
// leave it or start a query are refused rather than escaped.
void TestGeminiClient::unsafeModelSendsNothing_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("parent segment") << "gemini/../../v1/other";
    QTest::newRow("dot dot") << "..";
    // Dropping the "models/" prefix leaves "..", so what remains after the prefix has to be
    // checked too.
    QTest::newRow("models/..") << "models/..";
    QTest::newRow("dot") << ".";
    QTest::newRow("query") << "gemini?key=x";
    QTest::newRow("fragment") << "gemini#x";
    QTest::newRow("inner blank") << "gemini x";
    // Encoded dots can be read as ".." once the path is decoded, so the percent sign is refused as
    // well.
    QTest::newRow("escaped dots") << "%2e%2e";
    // The client appends ":generateContent" itself; a colon in the name would select another
    // operation.
    QTest::newRow("colon") << "gemini:streamGenerateContent";
    QTest::newRow("non-ASCII letter") << "gemïni";
}

void TestGeminiClient::unsafeModelSendsNothing()
{
    QFETCH(QString, model);
    m_server->setAnswer(Answer::json(200, "{}"));
    GenerativeReply* reply = m_client->validate(key, model);
    QVERIFY(finished(reply));
    QCOMPARE(reply->error(), AIError::invalidResponse());
    // Gives a stray connection time to show up before it is counted.
    QTest::qWait(50);
    QCOMPARE(m_server->connectionCount(), 0);
}

void TestGeminiClient::plainHttpElsewhereSendsNothing()
{
    // A remote host over plain HTTP, a loopback address with another scheme, and an empty base.
    // The key must not leave for any of them.
    for (const char* base : { "http://generativelanguage.googleapis.com", "ftp://127.0.0.1", "" }) {
        GeminiClient::Options options;
        options.baseUrl = QUrl(QString::fromLatin1(base));
        GeminiClient client(options);
        // The address is refused when it is built, before any request exists, and validate then
        // reports the same refusal as an error.
        QVERIFY(!client.endpoint(QStringLiteral("gemini-x")));
        GenerativeReply* reply = client.validate(key, QStringLiteral("gemini-x"));
        QVERIFY(finished(reply));
        QCOMPARE(reply->error(), AIError::invalidResponse());
    }
    // With default options the base is the public HTTPS service, and the "models/" prefix is not
    // doubled.
    QCOMPARE(GeminiClient().endpoint(QStringLiteral("models/gemini-x")),
        QUrl(QStringLiteral(
            "https://generativelanguage.googleapis.com/v1beta/models/gemini-x:generateContent")));
}

void TestGeminiClient::heldAnswerTimesOut()
{
    m_server->setAnswer(Answer::held());
    QElapsedTimer elapsed;
    elapsed.start();
    GenerativeReply* reply = enhance();
    QVERIFY(finished(reply));
    // The lower bound shows that the reply waited for its limit instead of failing early. 350
    // rather than 400 leaves room for a timer that fires slightly ahead of time.
    QVERIFY(elapsed.elapsed() >= 350);
    QCOMPARE(reply->error(), AIError::networkError(GeminiClient::timedOutDescription));
    QCOMPARE(reply->error()->errorDescription(), QStringLiteral("网络错误：请求超时。"));
    // A timeout also closes the connection, so the server is not left holding it.
    QTRY_COMPARE(m_server->openConnections(), 0);
}

void TestGeminiClient::cancelInFlight()
{
    m_server->setAnswer(Answer::held());
    GenerativeReply* reply = enhance();
    QSignalSpy received(m_server.get(), &LocalHttpServer::requestReceived);
    // Cancelling is meant to hit a request under way, so the test goes on only after the server
    // has received it.
    QVERIFY(received.wait(5000));
    QSignalSpy done(reply, &GenerativeReply::finished);
    reply->cancel();
    // No event loop runs between the two lines, so the finished signal is sent from within
    // cancel().
    QCOMPARE(done.size(), 1);
    QCOMPARE(reply->error(), AIError::networkError(GenerativeReply::cancelledDescription));
    // The connection is dropped, and the reply does not finish a second time.
    QTRY_COMPARE(m_server->openConnections(), 0);
    // Longer than the 400 ms timeout, so a timer that was still running would finish the reply
    // again within this wait.
    QTest::qWait(500);
    QCOMPARE(done.size(), 1);
}

void TestGeminiClient::deletingTheReplyEndsTheExchange()
{
    m_server->setAnswer(Answer::held());
    GenerativeReply* reply = enhance();
    QSignalSpy received(m_server.get(), &LocalHttpServer::requestReceived);
    QVERIFY(received.wait(5000));
    // The caller may delete a reply that has not finished. That has to end the network exchange as
    // well, which the server sees as a closed connection.
    delete reply;
    QTRY_COMPARE(m_server->openConnections(), 0);
    // Waits past the 400 ms timeout, so that a late callback touching the deleted reply would run
    // during this test.
    QTest::qWait(500);
}

void TestGeminiClient::oversizedReply()
{
    // Trailing blanks are valid JSON, so the answer stays readable and only its size can cause the
    // refusal: 65536 blanks plus the JSON exceed the cap of 65536 bytes.
    const QByteArray padding(64 * 1024, ' ');
    m_server->setAnswer(Answer::json(
        200, replyWithText(QStringLiteral(R"({"shouldSuggest":true,"title":"x"})")) + padding));
    GenerativeReply* reply = enhance();
    QVERIFY(finished(reply));
    QCOMPARE(reply->error(), AIError::invalidResponse());

    // Just under the cap reads normally.
    m_server->setAnswer(Answer::json(200,
        replyWithText(QStringLiteral(R"({"shouldSuggest":true,"title":"x"})"))
            + QByteArray(60 * 1024, ' ')));
    // 60 × 1024 is 61440, which leaves 4096 bytes for the JSON in front of the padding.
    reply = enhance();
    QVERIFY(finished(reply));
    QVERIFY(reply->draft());
}

void TestGeminiClient::noServer()
{
    // The address is taken while the server still runs; after the reset nothing listens on that
    // port.
    const QUrl base = m_server->baseUrl();
    m_server.reset();
    GeminiClient::Options options;
    options.baseUrl = base;
    GeminiClient client(options);
    GenerativeReply* reply = client.validate(key, QStringLiteral("gemini-x"));
    QVERIFY(finished(reply));
    QVERIFY(reply->error());
    // Only the kind, the prefix and a non-empty detail are checked, because the detail itself
    // comes from the network layer and can differ between systems.
    QCOMPARE(reply->error()->kind(), AIError::Kind::networkError);
    QVERIFY(reply->error()->errorDescription().startsWith(QStringLiteral("网络错误：")));
    QVERIFY(!reply->error()->payload().isEmpty());
}

TOVLI_TEST(TestGeminiClient)
#include "tst_GeminiClient.moc"
