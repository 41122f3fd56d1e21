/*
 * Supplies the shared colours as light and dark pairs, each parsed once from hex text and returned
 * by reference to a static. Solid colours go through Color::radix with six digits, see-through
 * ones through Color::radixA with eight. The helper must match the digit count: radix given eight
 * digits would drop the first two and read the alpha as blue.
 */
#include "Radix.h"

#include "Color.h"

// Function-local statics: built on first use, thread-safe.

const DynamicColor& Radix::sand1()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("FDFDFC"), QStringLiteral("111110"));
    return color;
}

const DynamicColor& Radix::appBackground()
{
    // The dark value equals that of sand1 and scrim, so these three differ only in the light
    // appearance.
    static const DynamicColor color
        = Color::radix(QStringLiteral("F6F4F0"), QStringLiteral("111110"));
    return color;
}

const DynamicColor& Radix::sand6()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("DAD9D6"), QStringLiteral("3B3A37"));
    return color;
}

const DynamicColor& Radix::sand9()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("8D8D86"), QStringLiteral("6F6D66"));
    return color;
}

const DynamicColor& Radix::sand11()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("63635E"), QStringLiteral("B5B3AD"));
    return color;
}

// The pair swaps ends, near black in light and near white in dark, and sandA12 reuses both values
// with an alpha.
const DynamicColor& Radix::sand12()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("21201C"), QStringLiteral("EEEEEC"));
    return color;
}

const DynamicColor& Radix::gray6()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("D9D9D9"), QStringLiteral("3A3A3A"));
    return color;
}

// The same value in both appearances, so a scheme switch leaves it unchanged.
const DynamicColor& Radix::blue9()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("0090FF"), QStringLiteral("0090FF"));
    return color;
}

const DynamicColor& Radix::red11()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("CE2C31"), QStringLiteral("FF9592"));
    return color;
}

// Pale in light and almost black in dark, while yellow11 goes the other way, from a dark tone to a
// bright one.
const DynamicColor& Radix::yellow2()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("FEFCE9"), QStringLiteral("1B180F"));
    return color;
}

const DynamicColor& Radix::yellow11()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("9E6C00"), QStringLiteral("F5E147"));
    return color;
}

const DynamicColor& Radix::amber11()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("AB6400"), QStringLiteral("FFCA16"));
    return color;
}

// Built as a solid pair, so it is fully opaque; any transparency has to be added where it is
// painted.
const DynamicColor& Radix::scrim()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("82827C"), QStringLiteral("111110"));
    return color;
}

// The first of the pure black and pure white overlays, which run up to sandA7. The last two digits
// are the alpha: 03 is 3/255, about 1%, and 06 about 2%.
const DynamicColor& Radix::sandA1()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("00000003"), QStringLiteral("FFFFFF06"));
    return color;
}

const DynamicColor& Radix::sandA2()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("00000007"), QStringLiteral("FFFFFF09"));
    return color;
}

const DynamicColor& Radix::sandA3()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("0000000F"), QStringLiteral("FFFFFF12"));
    return color;
}

const DynamicColor& Radix::sandA4()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("00000017"), QStringLiteral("FFFFFF1C"));
    return color;
}

const DynamicColor& Radix::sandA6()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("00000026"), QStringLiteral("FFFFFF2C"));
    return color;
}

// The strongest of these overlays, 0x35 or about 21% in light and 0x3B or about 23% in dark. From
// sandA1 to here the alpha rises with each step, and the dark one is always the higher, so a new
// step should keep both orders.
const DynamicColor& Radix::sandA7()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("00000035"), QStringLiteral("FFFFFF3B"));
    return color;
}

// Tinted rather than pure black or white, and nearly solid: 0xE8 is about 91% and 0xF2 about 95%.
const DynamicColor& Radix::sandA12()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("21201CE8"), QStringLiteral("EEEEECF2"));
    return color;
}

// The colour of blue9 at about 92% in light and 94% in dark, so a little of the background shows
// through.
const DynamicColor& Radix::blueA9()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("0090FFEB"), QStringLiteral("0090FFEF"));
    return color;
}

// The red overlays share one base per appearance, E5484D in light and FF6B6B in dark, and differ
// only in alpha. This is the faintest, about 5% and 8%.
const DynamicColor& Radix::redA2()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("E5484D0D"), QStringLiteral("FF6B6B14"));
    return color;
}

const DynamicColor& Radix::redA3()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("E5484D1A"), QStringLiteral("FF6B6B26"));
    return color;
}

const DynamicColor& Radix::redA4()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("E5484D26"), QStringLiteral("FF6B6B38"));
    return color;
}

// Almost solid at 0xF0, about 94% in both appearances, far above the 15% and 22% of redA4.
const DynamicColor& Radix::redA9()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("E5484DF0"), QStringLiteral("FF6B6BF0"));
    return color;
}

// One base for both appearances, so only the alpha adapts. Unlike the reds, light gets the higher
// one: about 17% against 12%.
const DynamicColor& Radix::amberA2()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("FFC53D2B"), QStringLiteral("FFC53D1F"));
    return color;
}

// Again stronger in light, about 39% against 27% in dark.
const DynamicColor& Radix::amberA4()
{
    static const DynamicColor color
        = Color::radixA(QStringLiteral("FFC53D63"), QStringLiteral("FFC53D45"));
    return color;
}
