#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

// Our own line icons, one SVG resource per symbol name (":/tovli/icons/<name>.svg"), drawn
// black with white knock-outs and tinted with the ink colour when rendered. Main thread only.
namespace SymbolIcon {

// Every symbol name there is an icon for, sorted.
QStringList names();
bool exists(const QString& name);
// The icon in `ink` at `size` device-independent pixels for a screen of `devicePixelRatio`;
// a null pixmap for an unknown name. Rendered once per name, colour, size and ratio.
QPixmap pixmap(const QString& name, const QColor& ink, int size, qreal devicePixelRatio = 1.0);
// An icon with 1× and 2× pixmaps, for buttons and menus.
QIcon icon(const QString& name, const QColor& ink, int size = 16);
// Draws the icon centred in `rect`, sharp for the painter's device.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& ink);

} // namespace SymbolIcon
