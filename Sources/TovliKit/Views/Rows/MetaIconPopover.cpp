/*
 * A tooltip window that shows the detail of one meta icon below that icon, with an arrow on top.
 * Showing it stores the icon, derives the window size from the measured content and places it;
 * painting then repeats the same layout from the stored icon. Measuring and painting share the
 * constants and the note layout, so a change to one side must be made to the other. Hiding is
 * reported by a signal unless it came through dismiss().
 */
#include "MetaIconPopover.h"

#include "CategorySwatch.h"
#include "Color.h"
#include "Radix.h"
#include "TaskRowLayout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr double paddingX = 12;
constexpr double paddingY = 8;
constexpr double noteLineSpacing = 3;
constexpr double swatchSide = 10;
constexpr double swatchGap = 5;
constexpr double cornerRadius = 8;

// Lays the note out at most `maxWidth` wide; returns its size and, with a painter, draws it.
QSizeF layoutNote(const QString& note, double maxWidth, QPainter* painter, QPointF origin)
{
    QString text = note;
    // QTextLayout doesn't break lines at a newline character, but it does at a line separator.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, TaskRowLayout::chipFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    double width = 0;
    const double lineHeight = QFontMetricsF(TaskRowLayout::chipFont()).height();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y));
        width = std::max(width, line.naturalTextWidth());
        y += lineHeight + noteLineSpacing;
    }
    layout.endLayout();
    if (painter)
        layout.draw(painter, origin);
    return { std::ceil(width), std::max(0.0, y - noteLineSpacing) };
}

} // namespace

MetaIconPopover::MetaIconPopover(QWidget* parent)
    : QWidget(parent,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint
            | Qt::WindowDoesNotAcceptFocus)
{
    // Leaves the corners and the area beside the arrow see-through, as the paint fills only the
    // outlined shape.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSizeF MetaIconPopover::contentSize() const
{
    const QFontMetricsF metrics(TaskRowLayout::chipFont());
    switch (m_icon.kind) {
    case TaskMetaChips::Icon::Kind::note:
        return layoutNote(m_icon.detail, noteMaxWidth, nullptr, {});
    case TaskMetaChips::Icon::Kind::list:
        return { swatchSide + swatchGap + std::ceil(metrics.horizontalAdvance(m_icon.detail)),
            std::max(metrics.height(), swatchSide) };
    default:
        return { std::ceil(metrics.horizontalAdvance(m_icon.detail)), metrics.height() };
    }
}

QSize MetaIconPopover::sizeHint() const
{
    const QSizeF content = contentSize();
    // Content 50 by 15 gives a width of 74 and a height of 31 plus the arrow, which takes room
    // only at the top.
    return QSize(int(std::ceil(content.width() + 2 * paddingX)),
        int(std::ceil(content.height() + 2 * paddingY + arrowHeight)));
}

void MetaIconPopover::showFor(const TaskMetaChips::Icon& icon, const QRect& iconRect)
{
    m_icon = icon;
    const QSize size = sizeHint();
    // The icon's rectangle is in global coordinates. QRect's bottom is its last row inside, so one
    // more is the first row below the icon.
    QPoint topLeft(iconRect.center().x() - size.width() / 2, iconRect.bottom() + 1);
    // Stay on the screen the icon is on.
    if (const QScreen* screen = QGuiApplication::screenAt(iconRect.center())) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 999 and a width of 80, x stays within 0 to 919. The inner maximum
        // keeps the upper bound from falling below the lower one, which std::clamp doesn't allow;
        // a popover wider than the screen starts at its left edge.
        topLeft.setX(std::clamp(
            topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    setGeometry(QRect(topLeft, size));
    update();
    show();
}

void MetaIconPopover::dismiss()
{
    // hide() delivers the hide event before it returns, so the flag is still set when hideEvent()
    // reads it.
    m_dismissing = true;
    hide();
    m_dismissing = false;
}

void MetaIconPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_dismissing)
        Q_EMIT closedElsewhere();
}

void MetaIconPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The half-point inset centres the one-point outline inside the widget, so its outer half
    // isn't cut off at the edges.
    const QRectF body(0.5, arrowHeight + 0.5, width() - 1.0, height() - arrowHeight - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(body, cornerRadius, cornerRadius);
    // The arrow points up at the icon's bottom edge, at the middle of the icon.
    QPainterPath arrow;
    const double mid = width() / 2.0;
    arrow.moveTo(mid - arrowHeight, arrowHeight + 0.5);
    arrow.lineTo(mid, 0.5);
    arrow.lineTo(mid + arrowHeight, arrowHeight + 0.5);
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.fillPath(shape, pal.color(QPalette::Window));
    painter.setPen(QPen(Radix::sandA4().resolved(pal), 1));
    painter.drawPath(shape);

    const QPointF origin(paddingX, arrowHeight + paddingY);
    painter.setFont(TaskRowLayout::chipFont());
    painter.setPen(pal.color(QPalette::WindowText));
    const QFontMetricsF metrics(TaskRowLayout::chipFont());
    switch (m_icon.kind) {
    case TaskMetaChips::Icon::Kind::note:
        // Must use the same width limit as contentSize(), or the lines would break differently
        // from the measured ones.
        layoutNote(m_icon.detail, noteMaxWidth, &painter, origin);
        break;
    case TaskMetaChips::Icon::Kind::list: {
        const double h = std::max(metrics.height(), swatchSide);
        CategorySwatch::paint(painter,
            QRectF(origin.x(), origin.y() + (h - swatchSide) / 2, swatchSide, swatchSide),
            Color::fromHex(m_icon.listColorHex), false);
        // Swatch and text are each centred in the taller one's height: beside text 16 high the
        // swatch moves down by 3. drawText() takes the baseline, hence the added ascent.
        painter.drawText(QPointF(origin.x() + swatchSide + swatchGap,
                             origin.y() + (h - metrics.height()) / 2 + metrics.ascent()),
            m_icon.detail);
        break;
    }
    default:
        painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), m_icon.detail);
        break;
    }
}
