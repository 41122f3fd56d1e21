/*
 * Checks that text reaches tool tips, menus and labels as typed, with no character taken for
 * markup or a mnemonic. Tool tips are tested by a round trip through Qt's HTML parser, the other
 * two by comparing strings.
 */
#include "PlainText.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>

class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolTipShowsTextLiterally_data();
    void toolTipShowsTextLiterally();
    void menuTextDoublesAmpersands();
    void labelIsPlain();
};

void TestPlainText::toolTipShowsTextLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("markup") << QStringLiteral("<b>bold</b> <img src=x>");
    QTest::newRow("an entity") << QStringLiteral("5 &lt; 6 & 7");
    QTest::newRow("plain Chinese") << QStringLiteral("买牛奶");
}

void TestPlainText::toolTipShowsTextLiterally()
{
    QFETCH(QString, text);
    const QString tip = PlainText::toolTip(text);
    // Qt shows a tool tip as rich text when it looks like it; ours always does, escaped.
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument shown;
    shown.setHtml(tip);
    // Unescaped tags would vanish in parsing and "&lt;" would turn into "<", so equality shows
    // that the escaping undoes exactly.
    QCOMPARE(shown.toPlainText(), text);
    QVERIFY(PlainText::toolTip(QString()).isEmpty());
}

void TestPlainText::menuTextDoublesAmpersands()
{
    QCOMPARE(
        PlainText::menuText(QStringLiteral("Home & garden")), QStringLiteral("Home && garden"));
    // Each ampersand is doubled on its own, even beside another, because a menu shows a pair as
    // one.
    QCOMPARE(PlainText::menuText(QStringLiteral("&&")), QStringLiteral("&&&&"));
    QCOMPARE(PlainText::menuText(QStringLiteral("工作")), QStringLiteral("工作"));
}

void TestPlainText::labelIsPlain()
{
    QLabel label;
    PlainText::setLabelText(&label, QStringLiteral("<b>x</b>"));
    // The format is checked as well as the string: under QLabel's default, automatic detection,
    // the same text would show as bold.
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QCOMPARE(label.text(), QStringLiteral("<b>x</b>"));
}

TOVLI_TEST(TestPlainText)
#include "tst_PlainText.moc"
