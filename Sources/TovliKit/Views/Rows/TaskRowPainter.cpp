/*
 * Draws a row from a finished TaskRowLayout and a State, measuring no text of its own. paint()
 * goes from back to front: editing tint, checkbox, title and note, icons or chips, dashed rule,
 * focus ring. Opacities are multiplied into what the painter already carries, so a fade set by the
 * caller reaches all of these layers. The painter's state is saved on entry and restored at the
 * end.
 */
#include "TaskRowPainter.h"

#include "CategorySwatch.h"
#include "Color.h"
#include "DashedRule.h"
#include "Radix.h"
#include "SymbolIcon.h"
#include "TaskCheckbox.h"
#include "TaskItem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

void paintChips(
    QPainter& painter, const TaskRowLayout& layout, const TaskItem& task, const QPalette& palette)
{
    const double opacity = TaskMetaChips::opacity(task);
    painter.save();
    // Multiplied, not set, because the painter may already be faded: a row at 0.5 that is being
    // dragged arrives here at 0.5 * 0.35 = 0.175.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setFont(TaskRowLayout::chipFont());
    for (const TaskRowLayout::ChipBox& box : layout.chips) {
        QPainterPath shape;
        shape.addRoundedRect(box.rect, 6, 6);
        painter.fillPath(shape, box.chip.fill.resolved(palette));
        // The rim sits inside the edge.
        painter.setPen(QPen(box.chip.rim.resolved(palette), 0.5));
        // The fill is already down, so the brush is cleared to keep the rounded rectangle below to
        // its outline.
        painter.setBrush(Qt::NoBrush);
        // Half of the 0.5 pen falls on either side of its path. Moving the path in by 0.25 puts
        // the outer edge of the stroke on the box, and the radius shrinks by the same 0.25 to stay
        // parallel to the fill's corner.
        painter.drawRoundedRect(box.rect.adjusted(0.25, 0.25, -0.25, -0.25), 5.75, 5.75);
        const QColor ink = box.chip.ink.resolved(palette);
        if (box.chip.kind == TaskMetaChips::Chip::Kind::list)
            CategorySwatch::paint(
                painter, box.iconRect, Color::fromHex(box.chip.listColorHex), false);
        else
            SymbolIcon::paint(painter, box.iconRect, box.chip.symbol, ink);
        // Text is drawn with the pen, which still holds the rim's colour at this point.
        painter.setPen(ink);
        painter.drawText(box.textBaseline, box.text);
    }
    painter.restore();
}

void paintIcons(
    QPainter& painter, const TaskRowLayout& layout, const TaskItem& task, const QPalette& palette)
{
    painter.save();
    painter.setOpacity(painter.opacity() * TaskMetaChips::opacity(task));
    for (const TaskRowLayout::IconBox& box : layout.icons) {
        if (box.icon.kind == TaskMetaChips::Icon::Kind::list) {
            // A 10-point swatch centred in the 16-point box, which leaves 3 points free on each
            // side.
            const QRectF swatch(box.rect.center().x() - 5, box.rect.center().y() - 5, 10, 10);
            CategorySwatch::paint(painter, swatch, Color::fromHex(box.icon.listColorHex), false);
        } else {
            // The symbols are drawn at 11 points in their 16-point square.
            const QRectF glyph(box.rect.center().x() - 5.5, box.rect.center().y() - 5.5, 11, 11);
            SymbolIcon::paint(
                painter, glyph, box.icon.symbol, box.icon.labelColor.resolved(palette));
        }
    }
    painter.restore();
}

} // namespace

QColor TaskRowPainter::secondary(const QPalette& palette)
{
    QColor c = palette.color(QPalette::WindowText);
    // Replaces the alpha of the palette colour instead of scaling it, so the result is at 0.5
    // whatever the palette held.
    c.setAlphaF(0.5f);
    return c;
}

void TaskRowPainter::paint(QPainter& painter, const TaskRowLayout& layout, const TaskItem& task,
    const State& state, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (state.isDragging)
        painter.setOpacity(painter.opacity() * 0.35);
    const QRectF whole(0, 0, layout.width, layout.height);
    const QColor primary = palette.color(QPalette::WindowText);

    // The tint is dropped while a drag is active, even if the row is still being edited.
    if (state.isEditing && !state.dragActive) {
        QColor tint = primary;
        tint.setAlphaF(0.04f);
        painter.fillRect(whole, tint);
    }

    TaskCheckbox::paint(painter, layout.checkbox, palette, state.ticked, state.checkboxHover);

    painter.setFont(TaskRowLayout::textFont());
    // This pen has to be in place before the loop, which sets it again only after striking a line
    // through.
    painter.setPen(task.completed() ? secondary(palette) : primary);
    for (const TaskRowLayout::Line& line : layout.titleLines) {
        painter.drawText(line.baseline, line.text);
        if (task.completed()) {
            // Through the middle of Chinese and Latin glyphs alike, which the font's own
            // strike-out position (made for Latin) is not.
            const double y = line.baseline.y() - TaskRowLayout::textFont().pixelSize() * 0.36;
            painter.setPen(QPen(secondary(palette), 1));
            // Runs as far as the shown text was measured, not to the wrap width, so a short second
            // line gets a short stroke.
            painter.drawLine(
                QPointF(line.baseline.x(), y), QPointF(line.baseline.x() + line.width, y));
            painter.setPen(secondary(palette));
        }
    }
    // The note has the secondary colour whether or not the task is completed, and is never struck
    // through.
    if (!layout.noteLines.isEmpty()) {
        painter.setFont(TaskRowLayout::textFont());
        painter.setPen(secondary(palette));
        for (const TaskRowLayout::Line& line : layout.noteLines)
            painter.drawText(line.baseline, line.text);
    }
    if (layout.compact)
        paintIcons(painter, layout, task, palette);
    else
        paintChips(painter, layout, task, palette);

    // The rule's own space starts at the text's leading edge.
    painter.save();
    // The rule takes the bottom 2 points of the row's height and adds none: in a row 49 high it
    // covers 47 to 49. Moving the origin lets the rule be stroked in a rectangle that starts at 0.
    painter.translate(layout.textArea.left(), layout.height - TaskRowLayout::ruleHeight);
    DashedRule::stroke(painter, QRectF(0, 0, layout.textArea.width(), TaskRowLayout::ruleHeight),
        Radix::sandA6().resolved(palette), 1.5, 3, 7);
    painter.restore();

    // Drawn last, so that the ring lies over the tint and the rule. In a row of 320 by 49 its path
    // runs from 8 to 312 across and from 2 to 47 down.
    if (state.focused) {
        // Inset 7 at the sides and 1 at top and bottom; the 2-point stroke lies inside that.
        const QRectF ring = whole.adjusted(7 + 1, 1 + 1, -7 - 1, -1 - 1);
        painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, 6, 6);
    }
    painter.restore();
}
