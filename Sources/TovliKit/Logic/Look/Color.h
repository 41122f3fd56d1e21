#pragma once

#include "DynamicColor.h"

#include <QColor>
#include <QString>

// Colours from hex text. List colours are stored as six hex digits without "#"; these read
// them leniently and always give a colour, never an error.
namespace Color {

struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Hex text read as one unsigned number, the way the stored colours have always been read:
// "#" runs trimmed from both ends, leading white space and an optional "0x" skipped, then the
// longest run of hex digits; nothing readable gives 0. Past 16 digits the last 16 count.
quint64 scanHex(const QString& text);

// The low 24 bits of the scanned value as red, green and blue in 0…1.
Rgb rgb(const QString& hex);
// An opaque sRGB colour (Swift `Color(hex:)`).
QColor fromHex(const QString& hex);
// Black or white text, whichever reads better on the given background colour.
QColor readableText(const QString& on);

// An opaque colour from RRGGBB and a colour with its own alpha from RRGGBBAA.
QColor fromRadixHex(const QString& hex);
QColor fromRadixHexA(const QString& hex);
// Light/dark pairs from two RRGGBB or two RRGGBBAA texts.
DynamicColor radix(const QString& light, const QString& dark);
DynamicColor radixA(const QString& light, const QString& dark);

} // namespace Color
