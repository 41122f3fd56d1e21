#pragma once

#include <QRect>
#include <QString>

// A rectangle as "x,y widthxheight", for the message of a failed check on a window's place.
inline QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}
