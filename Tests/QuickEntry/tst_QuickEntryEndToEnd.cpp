/*
 * Runs a typed line through the bar, the HTTP client and a local server, then edits the suggestion
 * and accepts it. The server's answer is set before any typing, because the request leaves by
 * itself once the pause ends. The reply opens the suggestion panel, and accepting there delivers
 * an EnhancedDraft to the host's list. The request count is checked both after the panel opens and
 * at the end, so an extra request at either stage fails the test.
 */
#include "AnalyzingPill.h"
#include "BarHost.h"
#include "GeminiClient.h"
#include "LocalHttpServer.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// One entry from the first keystroke to the host's callback: the bar with its real pause and
// the real client, against a server on 127.0.0.1 that answers as the service would.
class TestQuickEntryEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedLineBecomesAnEditedTask();
};

namespace {

// The draft is JSON inside JSON: it is serialised to a string first, and that string becomes the
// text of the first part of the first candidate.
QByteArray serviceReply(const QJsonObject& draft)
{
    const QString text = QString::fromUtf8(QJsonDocument(draft).toJson(QJsonDocument::Compact));
    const QJsonObject part { { QStringLiteral("text"), text } };
    const QJsonObject content { { QStringLiteral("parts"), QJsonArray { part } } };
    const QJsonObject candidate { { QStringLiteral("content"), content } };
    return QJsonDocument(QJsonObject { { QStringLiteral("candidates"), QJsonArray { candidate } } })
        .toJson(QJsonDocument::Compact);
}

} // namespace

void TestQuickEntryEndToEnd::typedLineBecomesAnEditedTask()
{
    LocalHttpServer server;
    QVERIFY(server.start());
    GeminiClient::Options options;
    options.baseUrl = server.baseUrl();
    GeminiClient client(options);
    server.setAnswer(LocalHttpServer::Answer::json(200,
        serviceReply({ { QStringLiteral("shouldSuggest"), true },
            { QStringLiteral("title"), QStringLiteral("写周报") },
            { QStringLiteral("note"), QStringLiteral("· 附上本周数据") },
            { QStringLiteral("dueDate"), QStringLiteral("2026-03-11") },
            { QStringLiteral("reminder"), QStringLiteral("2026-03-11T15:00") },
            { QStringLiteral("category"), QStringLiteral("工作") },
            { QStringLiteral("summary"), QStringLiteral("整理标题·识别时间") } })));

    // Declared after the client and the server, so it is destroyed before them and the bar does
    // not outlive the client it was given.
    BarHost h(false, true, &client);
    QVERIFY(h.show());
    QTRY_VERIFY(h.field()->hasFocus());
    QElapsedTimer sinceLastKey;
    h.type(QStringLiteral("write the weekly report tomorrow 3pm"));
    // Started after the last key, so the time read later is no longer than the real wait, and the
    // 1100 ms floor cannot be met by slow typing.
    sinceLastKey.start();

    QTRY_VERIFY_WITH_TIMEOUT(h.bar->suggestionPanel() != nullptr, 10'000);
    // One request, after the pause, carrying the typed line.
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(sinceLastKey.elapsed() >= 1100);
    const QJsonObject body = QJsonDocument::fromJson(server.requests().first().body).object();
    // A missing level yields an empty value rather than a crash, so a wrong body shape fails at
    // the final contains.
    QVERIFY(body.value(QStringLiteral("contents"))
                .toArray()
                .first()
                .toObject()
                .value(QStringLiteral("parts"))
                .toArray()
                .first()
                .toObject()
                .value(QStringLiteral("text"))
                .toString()
                .contains(QStringLiteral("write the weekly report tomorrow 3pm")));
    QVERIFY(!h.bar->analyzingPill()->isVisible());

    // The user corrects the title in the card, then accepts from the keyboard.
    GrowingTextView* title = h.bar->suggestionPanel()->titleEditor();
    QCOMPARE(title->text(), QStringLiteral("写周报"));
    QTest::mouseClick(title->viewport(), Qt::LeftButton);
    QTRY_VERIFY(title->hasFocus());
    // The click put the cursor wherever it landed; End moves it behind the title so that the
    // suffix is appended.
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, QStringLiteral(" v2"));
    QTest::keyClick(title, Qt::Key_Return, Qt::ControlModifier);

    QCOMPARE(h.enhanced.size(), 1);
    // The accepted suggestion must arrive as an enhanced draft alone, not also as a plain task.
    QVERIFY(h.created.isEmpty());
    const EnhancedDraft& draft = h.enhanced.first();
    QCOMPARE(draft.title, QStringLiteral("写周报 v2"));
    QCOMPARE(draft.note, QStringLiteral("· 附上本周数据"));
    // The reply carried a category name; by now it has been resolved to the id of the matching
    // list.
    QCOMPARE(draft.listId, std::optional(h.work->id()));
    QCOMPARE(draft.dueDate, std::optional(QuickEntryFixture::at(2026, 3, 11, 0, 0)));
    QCOMPARE(draft.reminderAt, std::optional(QuickEntryFixture::at(2026, 3, 11, 15, 0)));
    QVERIFY(h.field()->text().isEmpty());
    QTRY_VERIFY(!h.bar->suggestionPanel());
    QTRY_VERIFY(h.field()->hasFocus());
    // Accepting emptied the field, and that change must not have led to another request.
    QCOMPARE(server.requests().size(), 1);
}

TOVLI_TEST(TestQuickEntryEndToEnd)
#include "tst_QuickEntryEndToEnd.moc"
