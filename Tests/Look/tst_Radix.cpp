/*
 * Checks colours that come as a light and a dark value, and the rule that picks between them from
 * a palette's window colour. pairs() resolves each colour both by a named appearance and through a
 * palette, and the two routes must agree. appearanceFollowsWindowColour() then tests the choice by
 * itself on more window colours.
 */
#include "Color.h"
#include "Radix.h"
#include "TestRegistry.h"

#include <QPalette>
#include <QTest>

namespace {

// Sets the Window role alone, so a different answer between two rows can come from nothing else.
QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

class TestRadix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pairs_data();
    void pairs();
    void appearanceFollowsWindowColour_data();
    void appearanceFollowsWindowColour();
    void constantsAreBuiltOnce();
};

void TestRadix::pairs_data()
{
    QTest::addColumn<DynamicColor>("color");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");

    QTest::newRow("red11") << Radix::red11() << QColor(206, 44, 49) << QColor(255, 149, 146);
    QTest::newRow("sandA6") << Radix::sandA6() << QColor(0, 0, 0, 0x26)
                            << QColor(255, 255, 255, 0x2C);
    QTest::newRow("blue9 is one blue")
        << Radix::blue9() << QColor(0x00, 0x90, 0xFF) << QColor(0x00, 0x90, 0xFF);
    QTest::newRow("sand11") << Radix::sand11() << QColor(0x63, 0x63, 0x5E)
                            << QColor(0xB5, 0xB3, 0xAD);
    // The two values differ in alpha alone, 0x63 against 0x45, so this row catches a swap that
    // comparing red, green and blue would miss.
    QTest::newRow("amberA4") << Radix::amberA4() << QColor(0xFF, 0xC5, 0x3D, 0x63)
                             << QColor(0xFF, 0xC5, 0x3D, 0x45);
    QTest::newRow("sandA12") << Radix::sandA12() << QColor(0x21, 0x20, 0x1C, 0xE8)
                             << QColor(0xEE, 0xEE, 0xEC, 0xF2);
    // The window background's test expects F6F4F0 and 191918 for its scrim; this row keeps the two
    // from being merged.
    QTest::newRow("scrim is not the window's")
        << Radix::scrim() << QColor(0x82, 0x82, 0x7C) << QColor(0x11, 0x11, 0x10);
}

void TestRadix::pairs()
{
    QFETCH(DynamicColor, color);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);
    QCOMPARE(color.resolved(Appearance::light), light);
    QCOMPARE(color.resolved(Appearance::light).alpha(), light.alpha());
    QCOMPARE(color.resolved(Appearance::dark), dark);
    QCOMPARE(color.resolved(Appearance::dark).alpha(), dark.alpha());
    // These two window greys must select light and dark, so the palette route has to return the
    // same values as the named appearances above.
    QCOMPARE(color.resolved(paletteWithWindow(QColor(0xEF, 0xEF, 0xEF))), light);
    QCOMPARE(color.resolved(paletteWithWindow(QColor(0x2A, 0x2A, 0x2A))), dark);
}

void TestRadix::appearanceFollowsWindowColour_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("dark");

    QTest::newRow("Fusion light") << QColor(0xEF, 0xEF, 0xEF) << false;
    QTest::newRow("Breeze dark") << QColor(0x20, 0x23, 0x26) << true;
    QTest::newRow("black") << QColor(Qt::black) << true;
    // Pins the boundary from the light side: 128 in each channel must already count as light.
    QTest::newRow("mid grey counts as light") << QColor(0x80, 0x80, 0x80) << false;
    QTest::newRow("saturated dark blue") << QColor(0x10, 0x20, 0x60) << true;
}

void TestRadix::appearanceFollowsWindowColour()
{
    QFETCH(QColor, window);
    QFETCH(bool, dark);
    QCOMPARE(DynamicColor::appearance(paletteWithWindow(window)),
        dark ? Appearance::dark : Appearance::light);
}

void TestRadix::constantsAreBuiltOnce()
{
    // Compares addresses, not values. Callers may keep a pointer to a constant, as the contact
    // sheet's chips do, so each call has to return the same object.
    QCOMPARE(&Radix::sand1(), &Radix::sand1());
}

TOVLI_TEST(TestRadix)
#include "tst_Radix.moc"
