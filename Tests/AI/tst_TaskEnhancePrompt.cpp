/*
 * Pins the text sent to the model and the decoding of what comes back. The prompt tests compare
 * exact wording, including the local time worked out for several zones; the schema test fixes
 * which fields are required and which may be null. The decode tests feed raw model text through
 * fence removal, parsing and type checks, and expect either a draft or one of two exception types.
 * A final round trip ties the draft's own JSON to the decoder.
 */
#include "AIError.h"
#include "TaskDraftDecodeError.h"
#include "TaskEnhancePrompt.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestTaskEnhancePrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userPromptGolden_data();
    void userPromptGolden();
    void categoryNames();
    void systemText();
    void responseSchema();
    void decode_data();
    void decode();
    void encodeWritesOnlyPresentKeys();
};

void TestTaskEnhancePrompt::userPromptGolden_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");
    // The part that no zone may change: categories joined with a comma and a blank, then the task
    // between triple quotes with its own line break kept.
    const QString rest
        = QStringLiteral("Existing categories (choose only from these, or null): 工作, Home\n"
                         "\n"
                         "User's raw task:\n"
                         "\"\"\"\n"
                         "明天下午三点和 Anna 开会\n"
                         "带上报告\n"
                         "\"\"\"");
    // The + binds tighter than <<, so each row streams one complete expected prompt.
    QTest::newRow("UTC") << QByteArray("UTC")
                         << QStringLiteral("Current date-time: 2025-06-17T20:30:00Z (Tuesday)\n"
                                           "Time zone: UTC\n")
            + rest;
    // 20:30 plus 8 hours passes midnight, so the date, the weekday and the clock time all move to
    // Wednesday the 18th.
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai")
                              << QStringLiteral(
                                     "Current date-time: 2025-06-18T04:30:00+08:00 (Wednesday)\n"
                                     "Time zone: Asia/Shanghai\n")
            + rest;
    // 20:30 plus 5:45 is 02:15 the next day; an offset kept in whole hours would fail here.
    QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu")
                               << QStringLiteral(
                                      "Current date-time: 2025-06-18T02:15:00+05:45 (Wednesday)\n"
                                      "Time zone: Asia/Kathmandu\n")
            + rest;
    // June is daylight time there, so the offset is -02:30 and 20:30 becomes 18:00 on the same
    // Tuesday. The sign has to apply to the minutes too.
    QTest::newRow("St John's, a negative half hour")
        << QByteArray("America/St_Johns")
        << QStringLiteral("Current date-time: 2025-06-17T18:00:00-02:30 (Tuesday)\n"
                          "Time zone: America/St_Johns\n")
            + rest;
}

void TestTaskEnhancePrompt::userPromptGolden()
{
    QFETCH(QByteArray, zone);
    // The same instant for each row; only the zone passed to userPrompt() differs.
    const QDateTime now(QDate(2025, 6, 17), QTime(20, 30), QTimeZone::utc());
    const QString prompt
        = TaskEnhancePrompt::userPrompt(QStringLiteral("明天下午三点和 Anna 开会\n带上报告"),
            { QStringLiteral("工作"), QStringLiteral("Home") }, now, QTimeZone(zone));
    QTEST(prompt, "expected");
}

void TestTaskEnhancePrompt::categoryNames()
{
    const QDateTime now(QDate(2025, 6, 17), QTime(20, 30), QTimeZone::utc());
    // An empty category list must print "(none)" and not leave the line blank.
    const QString none
        = TaskEnhancePrompt::userPrompt(QStringLiteral("x"), {}, now, QTimeZone::utc());
    QVERIFY(none.contains(
        QStringLiteral("\nExisting categories (choose only from these, or null): (none)\n\n")));
    // The prompt ends with the closing quotes, with no line break after them.
    QVERIFY(none.endsWith(QStringLiteral("\"\"\"\nx\n\"\"\"")));
}

void TestTaskEnhancePrompt::systemText()
{
    const QString text = TaskEnhancePrompt::system();
    QCOMPARE(text.count(QStringLiteral("Tovli")), 1);
    const QStringList parts = text.split(QStringLiteral("\n\n"));
    // Blank lines separate exactly four blocks, and the checks below address them by position, so
    // a blank line added inside a block would shift them.
    QCOMPARE(parts.size(), 4);
    QVERIFY(parts.at(1).startsWith(QStringLiteral("Fields:\n")));
    // The leading line break ties each name to the start of a bullet; the first bullet has one
    // too, from the "Fields:" line.
    for (const char* field : { "title", "note", "dueDate", "reminder", "category", "summary" })
        QVERIFY2(parts.at(1).contains(QStringLiteral("\n- %1: ").arg(QLatin1String(field))), field);
    QVERIFY(parts.at(2).contains(QStringLiteral("shouldSuggest")));
    QVERIFY(parts.at(3).startsWith(QStringLiteral("Rules:\n- ")));
    QVERIFY(!text.endsWith(QLatin1Char('\n')));
}

void TestTaskEnhancePrompt::responseSchema()
{
    const QJsonObject schema = TaskEnhancePrompt::responseSchema();
    QCOMPARE(schema.value(QStringLiteral("type")).toString(), QStringLiteral("object"));
    QCOMPARE(schema.value(QStringLiteral("required")).toArray(),
        (QJsonArray { QStringLiteral("shouldSuggest"), QStringLiteral("title") }));
    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    // Two required and five nullable properties. With the names checked below, the count leaves no
    // room for an unlisted one.
    QCOMPARE(properties.keys().size(), 7);
    QCOMPARE(
        properties.value(QStringLiteral("shouldSuggest")).toObject().value(QStringLiteral("type")),
        QJsonValue(QStringLiteral("boolean")));
    // Required fields must not be marked nullable, in line with decode(), which rejects a null
    // title.
    for (const char* key : { "shouldSuggest", "title" })
        QVERIFY(
            !properties.value(QLatin1String(key)).toObject().contains(QStringLiteral("nullable")));
    for (const char* key : { "note", "dueDate", "reminder", "category", "summary" }) {
        const QJsonObject property = properties.value(QLatin1String(key)).toObject();
        QCOMPARE(property.value(QStringLiteral("type")), QJsonValue(QStringLiteral("string")));
        QCOMPARE(property.value(QStringLiteral("nullable")), QJsonValue(true));
        // The wording is free for most fields, but each nullable one needs some description.
        QVERIFY(!property.value(QStringLiteral("description")).toString().isEmpty());
    }
    // This description is fixed word for word because it tells the model the format, as in
    // 2025-06-18T15:30, and when to give null.
    QCOMPARE(properties.value(QStringLiteral("reminder"))
                 .toObject()
                 .value(QStringLiteral("description")),
        QJsonValue(QStringLiteral(
            "local datetime yyyy-MM-dd'T'HH:mm when a clock time was stated, or null")));
}

void TestTaskEnhancePrompt::decode_data()
{
    QTest::addColumn<QString>("text");
    // The decoded draft as compact JSON, or "decode error" / "invalid response".
    QTest::addColumn<QString>("expected");
    const QString decodeError = QStringLiteral("decode error");
    // Expected objects list their keys alphabetically, since QJsonObject writes them sorted
    // whatever the input order.
    QTest::newRow("bare object with blank lines")
        << "\n\n  {\"shouldSuggest\":true,\"title\":\"开会\",\"note\":\"带报告\"}\n\n"
        << R"({"note":"带报告","shouldSuggest":true,"title":"开会"})";
    QTest::newRow("fence with a language tag")
        << "```json\n{\"shouldSuggest\":false,\"title\":\"买牛奶\"}\n```"
        << R"({"shouldSuggest":false,"title":"买牛奶"})";
    QTest::newRow("fence without a tag, blanks around")
        << "  ```\n{\"shouldSuggest\":false,\"title\":\"a\"}\n```  "
        << R"({"shouldSuggest":false,"title":"a"})";
    // The fence is only removed along with its line break. Here the backticks stay, and the text
    // is not valid JSON.
    QTest::newRow("fence without a line break keeps the fence")
        << "```{\"shouldSuggest\":false,\"title\":\"a\"}```" << decodeError;
    // A null optional field is dropped, so the draft equals one whose key was never sent.
    QTest::newRow("JSON null is absent")
        << R"({"shouldSuggest":true,"title":"a","note":null,"dueDate":null})"
        << R"({"shouldSuggest":true,"title":"a"})";
    // The four-letter string is ordinary text and must not be taken for JSON null.
    QTest::newRow("the text null is kept") << R"({"shouldSuggest":true,"title":"a","note":"null"})"
                                           << R"({"note":"null","shouldSuggest":true,"title":"a"})";
    // The unknown key is ignored and does not reach the encoded draft.
    QTest::newRow("all seven keys and an extra one")
        << R"({"shouldSuggest":true,"title":"t","note":"n","dueDate":"2025-06-18","reminder":"2025-06-18T15:30","category":"工作","summary":"s","extra":[1]})"
        << R"({"category":"工作","dueDate":"2025-06-18","note":"n","reminder":"2025-06-18T15:30","shouldSuggest":true,"summary":"s","title":"t"})";
    QTest::newRow("no title") << R"({"shouldSuggest":true})" << decodeError;
    QTest::newRow("null title") << R"({"shouldSuggest":true,"title":null})" << decodeError;
    QTest::newRow("no shouldSuggest") << R"({"title":"a"})" << decodeError;
    // Types are not converted: "true" and 1 are both refused for a boolean, and numbers are
    // refused for text. A wrong type in an optional field such as note fails the whole draft.
    QTest::newRow("shouldSuggest as text")
        << R"({"shouldSuggest":"true","title":"a"})" << decodeError;
    QTest::newRow("shouldSuggest as number") << R"({"shouldSuggest":1,"title":"a"})" << decodeError;
    QTest::newRow("title as number") << R"({"shouldSuggest":true,"title":5})" << decodeError;
    QTest::newRow("note as number")
        << R"({"shouldSuggest":true,"title":"a","note":3})" << decodeError;
    QTest::newRow("category as list")
        << R"({"shouldSuggest":true,"title":"a","category":["x"]})" << decodeError;
    // A valid object inside an array is still refused; the top level must be the object itself.
    QTest::newRow("an array") << R"([{"shouldSuggest":true,"title":"a"}])" << decodeError;
    QTest::newRow("prose") << "Sure! Here is your task." << decodeError;
    // Only fences and surrounding blanks are tolerated, and the object is not picked out of longer
    // text.
    QTest::newRow("text after the object")
        << R"({"shouldSuggest":true,"title":"a"} ok)" << decodeError;
    QTest::newRow("empty") << "" << decodeError;
    // Half a surrogate pair has no valid UTF-8 form. This row expects the AIError, not the decode
    // error that other bad text gives.
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) + QStringLiteral(R"({"shouldSuggest":true,"title":"a"})")
        << QStringLiteral("invalid response");
}

void TestTaskEnhancePrompt::decode()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    try {
        const TaskDraft draft = TaskEnhancePrompt::decode(text);
        // A row that expects a failure but decodes also fails here, since its marker word cannot
        // equal the draft's JSON.
        QCOMPARE(QString::fromUtf8(QJsonDocument(draft.toJson()).toJson(QJsonDocument::Compact)),
            expected);
    } catch (const TaskDraftDecodeError& error) {
        // If a row expected a draft, the decoder's description becomes the failure message.
        QVERIFY2(expected == QLatin1String("decode error"), qPrintable(error.description));
        QVERIFY(!error.description.isEmpty());
    } catch (const AIError& error) {
        QCOMPARE(QStringLiteral("invalid response"), expected);
        QCOMPARE(error, AIError::invalidResponse());
    }
}

void TestTaskEnhancePrompt::encodeWritesOnlyPresentKeys()
{
    TaskDraft draft;
    draft.title = QStringLiteral("t");
    // shouldSuggest is written even though the test did not set it, while the unset optional
    // fields are left out.
    QCOMPARE(draft.toJson().keys(),
        (QStringList { QStringLiteral("shouldSuggest"), QStringLiteral("title") }));
    // Assigning a null QString still sets the field, so summary is written as an empty string and
    // not omitted.
    draft.summary = QString();
    QVERIFY(draft.toJson().contains(QStringLiteral("summary")));
    // What it writes reads back as the same draft.
    draft.reminder = QStringLiteral("2025-06-18T15:30");
    // toJson() without an argument indents its output, so this also decodes JSON spread over
    // lines. The empty summary and the absent fields must both survive the trip.
    QCOMPARE(TaskEnhancePrompt::decode(QString::fromUtf8(QJsonDocument(draft.toJson()).toJson())),
        draft);
}

TOVLI_TEST(TestTaskEnhancePrompt)
#include "tst_TaskEnhancePrompt.moc"
