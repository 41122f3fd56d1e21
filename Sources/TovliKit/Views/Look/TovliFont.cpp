/*
 * Derives each font from the application's font as it stands at the call, so fonts already handed
 * out do not follow a later change.
 */
#include "TovliFont.h"

#include <QGuiApplication>

QFont TovliFont::system(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont TovliFont::header(QFont::Weight weight)
{
    return system(headerSize, weight);
}

QFont TovliFont::tovli(QFont::Weight weight)
{
    return header(weight);
}

QFont TovliFont::subtitle()
{
    return system(bodySize);
}

QFont TovliFont::columnTitle()
{
    return system(headerSize, QFont::DemiBold);
}
