#include "DynamicColor.h"

#include <QPalette>

QColor DynamicColor::resolved(const QPalette& palette) const
{
    return resolved(appearance(palette));
}

Appearance DynamicColor::appearance(const QPalette& palette)
{
    // Perceived lightness of the window colour: a dark scheme paints windows well below half.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Appearance::dark
                                                              : Appearance::light;
}
