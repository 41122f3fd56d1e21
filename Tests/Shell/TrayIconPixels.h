#pragma once

#include <QColor>
#include <QImage>

// How much of the tray icon's count badge shows: red pixels in its top-right quarter.
inline int redInTopRightCorner(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height() / 2; ++y) {
        for (int x = image.width() / 2; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.alpha() > 200 && c.red() > 150 && c.green() < 100 ? 1 : 0;
        }
    }
    return red;
}
