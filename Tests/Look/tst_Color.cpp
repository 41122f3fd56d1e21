/*
 * Checks how stored text becomes a colour, which text colour is readable on it, and that the
 * category palette is kept in the form the parser gives back. Three parsers are covered: fromHex
 * with its tolerance for odd input, and the two radix forms, with and without alpha. Unreadable
 * text is expected to give a defined colour and not an error.
 */
#include "CategoryPalette.h"
#include "Color.h"
#include "TestRegistry.h"

#include <QTest>

class TestColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hexText_data();
    void hexText();
    void overlongTextKeepsItsLastDigits();
    void readableText_data();
    void readableText();
    void radixForms_data();
    void radixForms();
    void paletteIsStoredForm();
};

// The rows describe a fixed order of steps: # signs come off both ends, leading blanks and a 0x
// prefix are passed over, hex digits are read up to the first other character, and the low 24 bits
// become the colour. So FFF is the number 000FFF, and 1E5484D loses its leading 1.
void TestColor::hexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // RRGGBB

    QTest::newRow("plain") << QStringLiteral("E5484D") << QStringLiteral("E5484D");
    QTest::newRow("lower case with #") << QStringLiteral("#e5484d") << QStringLiteral("E5484D");
    QTest::newRow("# runs at both ends") << QStringLiteral("##E5484D#") << QStringLiteral("E5484D");
    QTest::newRow("0x prefix") << QStringLiteral("0xE5484D") << QStringLiteral("E5484D");
    QTest::newRow("0X prefix") << QStringLiteral("0XE5484D") << QStringLiteral("E5484D");
    QTest::newRow("three digits are a number, not shorthand")
        << QStringLiteral("FFF") << QStringLiteral("000FFF");
    QTest::newRow("eight digits lose the first two")
        << QStringLiteral("FF000080") << QStringLiteral("000080");
    QTest::newRow("seven digits") << QStringLiteral("1E5484D") << QStringLiteral("E5484D");
    QTest::newRow("stops at a non-digit") << QStringLiteral("12G4") << QStringLiteral("000012");
    QTest::newRow("stops at a blank") << QStringLiteral("E5 48 4D") << QStringLiteral("0000E5");
    QTest::newRow("leading blanks are skipped")
        << QStringLiteral("  \nE5484D") << QStringLiteral("E5484D");
    QTest::newRow("empty") << QString() << QStringLiteral("000000");
    QTest::newRow("lone #") << QStringLiteral("#") << QStringLiteral("000000");
    QTest::newRow("garbage") << QStringLiteral("zz") << QStringLiteral("000000");
    QTest::newRow("0x without digits") << QStringLiteral("0x") << QStringLiteral("000000");
    // The # is not at the end of the text, because a blank stands before it, so it stays and stops
    // the scan before any digit is read.
    QTest::newRow("blank before # stops the scan")
        << QStringLiteral(" #E5484D") << QStringLiteral("000000");
    QTest::newRow("# in the middle stays") << QStringLiteral("E5#484D") << QStringLiteral("0000E5");
}

void TestColor::hexText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QColor color = Color::fromHex(text);
    // name() gives #rrggbb in lower case; dropping the first character and raising the case gives
    // the form of the expected column.
    QCOMPARE(color.name(QColor::HexRgb).mid(1).toUpper(), expected);
    QCOMPARE(color.alpha(), 255);
    QCOMPARE(color.spec(), QColor::Rgb);

    // The same text read as fractions from 0 to 1 must lead to the same 8-bit channels once scaled
    // by 255.
    const Color::Rgb rgb = Color::rgb(text);
    QCOMPARE(qRound(rgb.red * 255), color.red());
    QCOMPARE(qRound(rgb.green * 255), color.green());
    QCOMPARE(qRound(rgb.blue * 255), color.blue());
}

// Twenty hex digits need 80 bits. A parser that stopped at the largest 64-bit value would end in
// FFFFFF and give white.
void TestColor::overlongTextKeepsItsLastDigits()
{
    // 20 digits do not fit 64 bits; the colour still comes from the last six.
    QCOMPARE(Color::fromHex(QStringLiteral("12345678901234E5484D")), QColor(0xE5, 0x48, 0x4D));
}

// Dark text is expected where luminance is above 0.6, white otherwise. The figures in the row
// names agree with weights of 0.299, 0.587 and 0.114: for F76B15 that is (0.299 × 247 + 0.587 ×
// 107 + 0.114 × 21) / 255, about 0.545.
void TestColor::readableText_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("black") << QStringLiteral("000000") << QColor(Qt::white);
    QTest::newRow("white") << QStringLiteral("FFFFFF") << QColor(Qt::black);
    QTest::newRow("amber, the palette's only light colour")
        << QStringLiteral("FFC53D") << QColor(Qt::black);
    QTest::newRow("grey 0.556") << QStringLiteral("8B8D98") << QColor(Qt::white);
    QTest::newRow("orange 0.545") << QStringLiteral("F76B15") << QColor(Qt::white);
    QTest::newRow("garbage reads as black") << QStringLiteral("zz") << QColor(Qt::white);
    // Grey 99 is 153/255 = 0.6 on every channel: luminance exactly 0.6, which is not above it.
    QTest::newRow("luminance exactly 0.6") << QStringLiteral("999999") << QColor(Qt::white);
    // 9A is 154, the next step after 153, and 154/255 is about 0.604.
    QTest::newRow("just above 0.6") << QStringLiteral("9A9A9A") << QColor(Qt::black);
}

void TestColor::readableText()
{
    QFETCH(QString, background);
    QFETCH(QColor, expected);
    QCOMPARE(Color::readableText(background), expected);
}

void TestColor::radixForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withAlpha");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("six digits") << QStringLiteral("CE2C31") << false << QColor(206, 44, 49);
    QTest::newRow("six digits with #") << QStringLiteral("#CE2C31") << false << QColor(206, 44, 49);
    // The last two digits are the alpha, here hex 26, which is 38 of 255.
    QTest::newRow("eight digits") << QStringLiteral("00000026") << true << QColor(0, 0, 0, 0x26);
    QTest::newRow("no digits, opaque black")
        << QStringLiteral("none") << false << QColor(0, 0, 0, 255);
    // Text without digits counts as zero. With alpha in the text all four channels are then zero,
    // while the six-digit form keeps its fixed alpha of 255.
    QTest::newRow("no digits, clear black") << QStringLiteral("none") << true << QColor(0, 0, 0, 0);
}

void TestColor::radixForms()
{
    QFETCH(QString, text);
    QFETCH(bool, withAlpha);
    QFETCH(QColor, expected);
    const QColor color = withAlpha ? Color::fromRadixHexA(text) : Color::fromRadixHex(text);
    QCOMPARE(color, expected);
    QCOMPARE(color.alpha(), expected.alpha());
}

// Stored form means six upper-case digits without a #. The count and both ends of the list are
// pinned as well, so adding, removing or moving an end colour shows up here.
void TestColor::paletteIsStoredForm()
{
    const QStringList& hexes = CategoryPalette::hexes();
    QCOMPARE(hexes.size(), 10);
    QCOMPARE(CategoryPalette::first(), QStringLiteral("E5484D"));
    QCOMPARE(hexes.constLast(), QStringLiteral("8B8D98"));
    for (const QString& hex : hexes) {
        QCOMPARE(hex, hex.toUpper());
        QCOMPARE(hex.size(), 6);
        // Stored text survives a round trip through the colour.
        QCOMPARE(Color::fromHex(hex).name().mid(1).toUpper(), hex);
    }
}

TOVLI_TEST(TestColor)
#include "tst_Color.moc"
