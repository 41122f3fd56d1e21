#pragma once

#include <QColor>
#include <QPalette>

// The light or dark desktop palette the picture tests render under.
inline QPalette picturePalette(bool dark)
{
    QPalette p;
    p.setColor(QPalette::Window, dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xEF, 0xEF, 0xEF));
    p.setColor(QPalette::WindowText, dark ? QColor(0xEE, 0xEE, 0xEC) : QColor(0x21, 0x20, 0x1C));
    p.setColor(QPalette::Text, dark ? QColor(0xEE, 0xEE, 0xEC) : QColor(0x21, 0x20, 0x1C));
    p.setColor(QPalette::Base, dark ? QColor(0x2B, 0x2B, 0x2B) : Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x7A, 0xFF));
    return p;
}
