/*
 * Draws the palette as one row of swatches and turns a click on one into picked() with its hex
 * string. swatchRect() places the swatches for both painting and hit testing. A pick leaves the
 * chosen entry as it was; the owner marks the new one through setChosen().
 */
#include "CategoryPaletteRow.h"

#include "CategoryPalette.h"
#include "CategorySwatch.h"
#include "Color.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

CategoryPaletteRow::CategoryPaletteRow(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void CategoryPaletteRow::setChosen(const QString& hex)
{
    m_chosen = hex;
    update();
}

// Each step is 14 + 10 = 24 points, so swatch 2 starts at 12 + 2 * 24 = 60.
QRectF CategoryPaletteRow::swatchRect(int index) const
{
    return { padding + index * (swatchSize + spacing), padding, swatchSize, swatchSize };
}

QSize CategoryPaletteRow::sizeHint() const
{
    const auto count = double(CategoryPalette::hexes().size());
    // One gap fewer than swatches: three would need 24 + 42 + 20 = 86 points.
    const double width = 2 * padding + count * swatchSize + (count - 1) * spacing;
    return { int(std::ceil(width)), int(std::ceil(2 * padding + swatchSize)) };
}

int CategoryPaletteRow::swatchAt(QPointF point) const
{
    for (int index = 0; index < CategoryPalette::hexes().size(); ++index) {
        if (swatchRect(index).contains(point))
            return index;
    }
    return -1;
}

void CategoryPaletteRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QStringList& hexes = CategoryPalette::hexes();
    for (int index = 0; index < hexes.size(); ++index) {
        CategorySwatch::paint(
            painter, swatchRect(index), Color::fromHex(hexes[index]), hexes[index] == m_chosen);
    }
}

void CategoryPaletteRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? swatchAt(event->position()) : -1;
}

void CategoryPaletteRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is cleared before the signal goes out, and a release on another swatch or in a gap
    // picks nothing.
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed >= 0 && swatchAt(event->position()) == pressed)
        Q_EMIT picked(CategoryPalette::hexes()[pressed]);
}
