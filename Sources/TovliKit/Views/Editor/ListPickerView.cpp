/*
 * Paints a column of list rows, with a swatch, a name and a checkmark on chosen ones, and reports
 * the id of the clicked row. The rows are handed over once, and the constructor fixes the widget's
 * size from them. sizeHint(), rowRect() and rowHeight() share the same measures, so the painted
 * rows and the clickable ones coincide.
 */
#include "ListPickerView.h"

#include "CategorySwatch.h"
#include "PanelStyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPadding = 6;
constexpr int kSpacing = 1;
constexpr int kRowPaddingX = 10;
constexpr int kRowPaddingY = 7;
constexpr int kSwatch = 10;
constexpr int kMinWidth = 190;

// Follows the font's height, so rows grow with the text.
int rowHeight()
{
    return QFontMetrics(PanelStyle::font(14)).height() + 2 * kRowPaddingY;
}

} // namespace

ListPickerView::ListPickerView(const QList<Row>& rows, QWidget* parent)
    : QWidget(parent)
    , m_rows(rows)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Depends on m_rows already being filled by the initialiser list.
    setFixedSize(sizeHint());
}

QSize ListPickerView::sizeHint() const
{
    const QFontMetrics metrics(PanelStyle::font(14));
    int widest = 0;
    for (const Row& row : m_rows)
        widest = qMax(widest, metrics.horizontalAdvance(row.name));
    // swatch, gap, name, spacer, checkmark
    const int rowWidth = 2 * kRowPaddingX + kSwatch + 8 + widest + 8 + 14 + 11;
    const int n = int(m_rows.size());
    // With rows 30 high, three of them need 12 + 90 + 2 = 104. The qMax keeps an empty list from
    // subtracting a gap, leaving just the padding.
    return { qMax(kMinWidth, rowWidth + 2 * kPadding),
        2 * kPadding + n * rowHeight() + qMax(0, n - 1) * kSpacing };
}

QRect ListPickerView::rowRect(int index) const
{
    // With rows 30 high, row 1 starts at 6 + 31 = 37.
    return { kPadding, kPadding + index * (rowHeight() + kSpacing), width() - 2 * kPadding,
        rowHeight() };
}

void ListPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    painter.setFont(PanelStyle::font(14));
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        const QRect box = rowRect(i);
        // Taken from a QRectF because QRect::center() rounds to whole pixels and would shift the
        // swatch in some row heights.
        const qreal midY = QRectF(box).center().y();
        qreal x = box.left() + kRowPaddingX;
        CategorySwatch::paint(
            painter, QRectF(x, midY - kSwatch / 2.0, kSwatch, kSwatch), row.colour, row.chosen);
        x += kSwatch + 8;
        const qreal checkLeft = box.right() - kRowPaddingX - 11;
        painter.setPen(PanelStyle::primary(pal));
        // Leaves room for the checkmark in unchosen rows too, so names end at the same edge. For a
        // widest name of 120 the view is 203 wide and this box 127, so names are elided only if
        // the view is made narrower.
        const QRectF nameBox(x, box.top(), checkLeft - 14 - x, box.height());
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(row.name, Qt::ElideRight, int(nameBox.width())));
        if (row.chosen) {
            PanelStyle::paintGlyph(painter, QStringLiteral("checkmark"),
                QRectF(checkLeft, box.top(), 11, box.height()), 15, PanelStyle::secondary(pal));
        }
    }
}

void ListPickerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < m_rows.size(); ++i) {
        // The row under the pointer at release counts. The padding and the one-pixel gaps belong
        // to no row, so a release there picks nothing.
        if (rowRect(i).contains(event->position().toPoint())) {
            Q_EMIT picked(m_rows.at(i).id);
            return;
        }
    }
}
