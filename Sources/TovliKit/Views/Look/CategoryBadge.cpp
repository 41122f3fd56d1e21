/*
 * Shows a list's colour as an unfilled ring and its name as the tool tip. The setters store state
 * and schedule a repaint; the colour text is parsed again on each paint, and the static
 * CategorySwatch painter does the drawing, so no child widget is needed.
 */
#include "CategoryBadge.h"

#include "CategorySwatch.h"
#include "Color.h"
#include "PlainText.h"

#include <QPainter>

namespace {

constexpr int badgeSize = 10;
constexpr qreal dimmedOpacity = 0.4;

} // namespace

CategoryBadge::CategoryBadge(QString colorHex, QString name, bool dimmed, QWidget* parent)
    : QWidget(parent)
    , m_dimmed(dimmed)
{
    setFixedSize(badgeSize, badgeSize);
    setCategory(colorHex, name);
}

void CategoryBadge::setCategory(const QString& colorHex, const QString& name)
{
    m_colorHex = colorHex;
    m_name = name;
    // A list name is the user's text: never markup.
    setToolTip(PlainText::toolTip(name));
    update();
}

void CategoryBadge::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

QSize CategoryBadge::sizeHint() const
{
    return { badgeSize, badgeSize };
}

void CategoryBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor color = Color::fromHex(m_colorHex);
    // This replaces whatever alpha the parsed colour had, so dimming does not multiply with it.
    color.setAlphaF(m_dimmed ? float(dimmedOpacity) : 1.0f);
    CategorySwatch::paint(painter, QRectF(0, 0, badgeSize, badgeSize), color, false);
}
