/*
 * Pins down the value records that carry a suggestion to the draft: when a suggestion is worth
 * offering over the raw input, and what counts as equal. isMeaningful() starts from a suggestion
 * titled "buy milk", adds at most one field named by the row, and compares the answer for the
 * row's raw text. equality() changes one field at a time on a copy.
 */
#include "CategoryInfo.h"
#include "EnhancedDraft.h"
#include "ResolvedSuggestion.h"
#include "TestRegistry.h"

#include <QTest>

class TestDraftRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isMeaningful_data();
    void isMeaningful();
    void equality();
};

void TestDraftRecords::isMeaningful_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("adds");
    QTest::addColumn<bool>("meaningful");
    QTest::newRow("same title but case") << "Buy Milk"
                                         << "" << false;
    // Case and outer white space are ignored when the title is compared with the input, but white
    // space between words is not: the two blanks in the next row make the title a real change.
    QTest::newRow("blanks around the input") << "  buy milk \n"
                                             << "" << false;
    QTest::newRow("inner white space differs") << "buy  milk"
                                               << "" << true;
    QTest::newRow("only a note") << "buy milk"
                                 << "note" << true;
    QTest::newRow("only a day") << "buy milk"
                                << "day" << true;
    QTest::newRow("only a reminder") << "buy milk"
                                     << "reminder" << true;
    QTest::newRow("only a list") << "buy milk"
                                 << "list" << true;
    // A summary only describes the change, so without another difference it does not make the
    // suggestion meaningful.
    QTest::newRow("a summary alone") << "buy milk"
                                     << "summary" << false;
}

void TestDraftRecords::isMeaningful()
{
    QFETCH(QString, raw);
    QFETCH(QString, adds);
    QFETCH(bool, meaningful);
    // With an empty "adds" no branch below applies, and the title alone decides.
    ResolvedSuggestion suggestion;
    suggestion.title = QStringLiteral("buy milk");
    const QDateTime when(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    if (adds == u"note")
        suggestion.note = QStringLiteral("2 litres");
    else if (adds == u"day")
        suggestion.dueDate = when;
    else if (adds == u"reminder")
        suggestion.reminderAt = when;
    else if (adds == u"list")
        suggestion.listId = QUuid::createUuid();
    else if (adds == u"summary")
        suggestion.summary = QStringLiteral("整理了标题");
    QCOMPARE(suggestion.isMeaningful(raw), meaningful);
}

void TestDraftRecords::equality()
{
    ResolvedSuggestion a;
    a.title = QStringLiteral("t");
    a.categoryColorHex = QStringLiteral("3E63DD");
    ResolvedSuggestion b = a;
    QVERIFY(a == b);
    b.categoryColorHex = QStringLiteral("3E63DE");
    QVERIFY(a != b);
    b = a;
    b.summary = QStringLiteral("s");
    QVERIFY(a != b);
    // Two empty optionals compare equal.
    QVERIFY(std::optional<ResolvedSuggestion>() == std::optional<ResolvedSuggestion>());

    const QUuid id = QUuid::createUuid();
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators of macro arguments.
    QVERIFY((CategoryInfo { id, QStringLiteral("工作"), QStringLiteral("3E63DD") })
        == (CategoryInfo { id, QStringLiteral("工作"), QStringLiteral("3E63DD") }));
    // Names are compared exactly: one trailing blank makes the categories differ.
    QVERIFY((CategoryInfo { id, QStringLiteral("工作"), QStringLiteral("3E63DD") })
        != (CategoryInfo { id, QStringLiteral("工作 "), QStringLiteral("3E63DD") }));

    // A bare title is a whole hand-off.
    const EnhancedDraft bare { QStringLiteral("t"), QString(), std::nullopt, std::nullopt,
        std::nullopt };
    QVERIFY(!bare.listId && !bare.dueDate && !bare.reminderAt);
}

TOVLI_TEST(TestDraftRecords)
#include "tst_DraftRecords.moc"
