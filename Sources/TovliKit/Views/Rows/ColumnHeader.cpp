/*
 * Paints a column's title and count itself and positions one optional child widget at the trailing
 * end. Painting and placement take the row height from the same helper, so the text and the
 * accessory are centred on one line. The text setters store and ask for a repaint, while the
 * placement is worked out again for a new accessory, a resize, a show or a layout request.
 */
#include "ColumnHeader.h"

#include "Radix.h"
#include "TovliFont.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

const QFont& titleFont()
{
    static const QFont font = TovliFont::columnTitle();
    return font;
}

const QFont& countFont()
{
    static const QFont font = TovliFont::system(14);
    return font;
}

// A title 17 high gives a row of 20 with an accessory and 17 without.
double rowHeight(bool withAccessory)
{
    const double text = QFontMetricsF(titleFont()).height();
    return withAccessory ? std::max(text, ColumnHeader::accessoryHeight) : text;
}

} // namespace

ColumnHeader::ColumnHeader(QWidget* parent)
    : QWidget(parent)
{ }

void ColumnHeader::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ColumnHeader::setCount(const QString& count)
{
    if (m_count == count)
        return;
    m_count = count;
    update();
}

void ColumnHeader::setAccessory(QWidget* accessory)
{
    if (m_accessory == accessory)
        return;
    if (m_accessory)
        m_accessory->hide();
    m_accessory = accessory;
    if (accessory) {
        // setParent() hides the widget, so it has to be shown again.
        accessory->setParent(this);
        accessory->show();
    }
    placeAccessory();
    updateGeometry();
    update();
}

int ColumnHeader::chromeHeight() const
{
    // Rounded up so that a fractional font height is not cut off.
    return int(std::ceil(topInset + rowHeight(m_accessory != nullptr)));
}

bool ColumnHeader::event(QEvent* event)
{
    // The header has no layout: an accessory whose size hint changed (the list strip after a
    // list came or went) posts its request here, and only a new placement shows the new width.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        placeAccessory();
    return QWidget::event(event);
}

void ColumnHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAccessory();
}

void ColumnHeader::placeAccessory()
{
    if (!m_accessory)
        return;
    const QFontMetrics title(titleFont());
    const int left = int(sidePadding) + title.horizontalAdvance(m_title) + 60;
    const int right = width() - int(sidePadding);
    // At width 300 with a title 60 wide, left is 138 and right 282: a hint of 200 is cut to 144,
    // and a title too long leaves 0, not a negative width.
    const int w = std::min(std::max(0, right - left), m_accessory->sizeHint().width());
    const int h = int(accessoryHeight);
    const double row = rowHeight(true);
    m_accessory->setGeometry(right - w, int(topInset + (row - h) / 2), w, h);
}

void ColumnHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPalette pal = palette();
    const double row = rowHeight(m_accessory != nullptr);
    const QFontMetricsF titleMetrics(titleFont());
    // drawText() takes a baseline, and the count shares the title's despite its own font.
    const double baseline = topInset + (row - titleMetrics.height()) / 2 + titleMetrics.ascent();
    painter.setFont(titleFont());
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(QPointF(sidePadding, baseline), m_title);
    if (!m_count.isEmpty()) {
        painter.setFont(countFont());
        painter.setPen(Radix::sand11().resolved(pal));
        painter.drawText(
            QPointF(sidePadding + titleMetrics.horizontalAdvance(m_title) + titleCountSpacing,
                baseline),
            m_count);
    }
}
