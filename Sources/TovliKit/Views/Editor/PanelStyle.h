#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

// Inks, fills, type and glyphs of the editor panel, resolved for the palette a widget paints
// with so that light and dark need no rebuilt widget.
namespace PanelStyle {

QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
QColor accent(const QPalette& palette);
// The primary ink at a given opacity: the faint fills of chips, fields and hovers.
QColor primaryAt(const QPalette& palette, qreal opacity);

QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
// A label in the panel's type that shows its text literally: what it shows may come from a
// service or from the user.
QLabel* plainLabel(
    const QString& text, int pixelSize, QWidget* parent, QFont::Weight weight = QFont::Normal);
// One colour of the widget's own palette.
void setInk(QWidget* widget, QPalette::ColorRole role, const QColor& ink);

// The translucent "glass" of the card, the button and the popovers: a soft shadow, the fill
// and a light rim. The shadow needs `shadowMargin` of room around `shape`.
inline constexpr int shadowMargin = 14;
void paintGlass(QPainter& painter, const QRectF& shape, qreal radius, const QPalette& palette);
// The glass's own opaque fill.
QColor glassFill(const QPalette& palette);

// A symbol's line icon, `size` pixels square, centred in `box`, in the given ink.
void paintGlyph(
    QPainter& painter, const QString& name, const QRectF& box, qreal size, const QColor& colour);

// Round controls take clicks only inside the circle their box holds.
bool insideCircle(const QPoint& point, const QRect& box);

// The dashed row separator: one horizontal line through the middle of `rect`.
void paintDashedRule(QPainter& painter, const QRectF& rect, const QPalette& palette);

} // namespace PanelStyle
