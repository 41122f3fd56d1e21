/*
 * Keeps the list colours in one static list, built on first use and handed out by reference. Order
 * matters: first() takes the head, so putting another colour in front changes the starting colour
 * too.
 */
#include "CategoryPalette.h"

const QStringList& CategoryPalette::hexes()
{
    static const QStringList list {
        QStringLiteral("E5484D"), // red
        QStringLiteral("F76B15"), // orange
        QStringLiteral("FFC53D"), // amber
        QStringLiteral("46A758"), // green
        QStringLiteral("00A2C7"), // cyan
        QStringLiteral("0090FF"), // blue
        QStringLiteral("5B5BD6"), // indigo
        QStringLiteral("8E4EC6"), // purple
        QStringLiteral("E54666"), // pink
        QStringLiteral("8B8D98"), // grey
    };
    return list;
}

QString CategoryPalette::first()
{
    return hexes().constFirst();
}
