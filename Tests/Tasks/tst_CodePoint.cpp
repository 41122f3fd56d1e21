/*
 * Checks how a QString is read one code point at a time and which code points count as
 * unprintable. QTest first runs the slot ending in _data to collect the rows, then the slot of the
 * same name once per row. Values travel through the rows as uint and are cast at the check.
 */
#include "CodePoint.h"
#include "TestRegistry.h"

#include <QTest>

// How text is read by code point, for the rules that look at each character's category.
class TestCodePoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAPairAsOneAndAHalfAlone_data();
    void readsAPairAsOneAndAHalfAlone();
    void unprintable_data();
    void unprintable();
};

void TestCodePoint::readsAPairAsOneAndAHalfAlone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("size");
    const QChar high(0xD83D);
    const QChar low(0xDD11);
    QTest::newRow("letter") << QStringLiteral("ab") << 1 << uint('b') << 1;
    // 0xD83D contributes 0x3D * 0x400 = 0xF400 and 0xDD11 contributes 0x111; with 0x10000 added
    // the pair reads as 0x1F511, two units long.
    QTest::newRow("pair") << (QString(high) + low) << 0 << 0x1F511u << 2;
    // The index is taken literally: a read from inside a pair does not step back to its start.
    QTest::newRow("low half, read from the pair's middle")
        << (QString(high) + low) << 1 << uint(low.unicode()) << 1;
    // Nothing follows the half, so the read must stop at the end of the text.
    QTest::newRow("high half at the end")
        << (QStringLiteral("a") + high) << 1 << uint(high.unicode()) << 1;
    QTest::newRow("high half before a letter")
        << (QString(high) + QLatin1Char('a')) << 0 << uint(high.unicode()) << 1;
    QTest::newRow("pair reversed") << (QString(low) + high) << 0 << uint(low.unicode()) << 1;
    QTest::newRow("two high halves, the first alone")
        << (QString(high) + high + low) << 0 << uint(high.unicode()) << 1;
    // Same text as the row above, read from 1. Stepping by size from 0 therefore visits 0 and 1
    // and ends at 3, the text's length.
    QTest::newRow("two high halves, the second paired")
        << (QString(high) + high + low) << 1 << 0x1F511u << 2;
}

void TestCodePoint::readsAPairAsOneAndAHalfAlone()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(uint, value);
    QFETCH(int, size);
    const CodePoint point = CodePoint::at(text, at);
    QCOMPARE(uint(point.value), value);
    QCOMPARE(point.size, qsizetype(size));
}

void TestCodePoint::unprintable_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("unprintable");
    // Controls, invisible format characters in and past the first plane, line breaks, halves.
    for (const uint c : { 0x0000u, 0x0009u, 0x000Au, 0x007Fu, 0x0085u, 0x00ADu, 0x200Bu, 0x202Eu,
             0xFEFFu, 0x1D173u, 0xE0001u, 0x2028u, 0x2029u, 0xD83Du, 0xDD11u })
        QTest::addRow("U+%04X", c) << c << true;
    // Letters, marks and blanks show, past the first plane too.
    for (const uint c :
        { uint('a'), 0x0020u, 0x00A0u, 0x3000u, 0x0301u, 0x4E00u, 0x1F680u, 0x20000u })
        QTest::addRow("U+%04X", c) << c << false;
}

void TestCodePoint::unprintable()
{
    QFETCH(uint, value);
    QFETCH(bool, unprintable);
    // No text is involved here, so a surrogate half is judged by its bare value.
    QCOMPARE(CodePoint { char32_t(value) }.isUnprintable(), unprintable);
}

TOVLI_TEST(TestCodePoint)
#include "tst_CodePoint.moc"
