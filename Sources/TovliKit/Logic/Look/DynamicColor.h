#pragma once

#include <QColor>

class QPalette;

// The two appearances the interface is drawn in.
enum class Appearance { light, dark };

// A colour with a light and a dark value, chosen each time it is drawn so that a switch of the
// desktop's colour scheme needs no rebuilt widget, only a repaint.
class DynamicColor
{
public:
    DynamicColor() = default;
    DynamicColor(QColor light, QColor dark)
        : m_light(light)
        , m_dark(dark)
    { }

    QColor light() const { return m_light; }
    QColor dark() const { return m_dark; }
    QColor resolved(Appearance appearance) const
    {
        return appearance == Appearance::dark ? m_dark : m_light;
    }
    // Resolved for the palette a widget paints with.
    QColor resolved(const QPalette& palette) const;

    bool operator==(const DynamicColor&) const = default;

    // Dark when the palette's window colour is dark; every other palette is light.
    static Appearance appearance(const QPalette& palette);

private:
    QColor m_light;
    QColor m_dark;
};
