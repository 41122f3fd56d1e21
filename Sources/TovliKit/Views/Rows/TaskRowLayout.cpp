/*
 * Works out where the checkbox, text, chips and icons of a task row go, measured from the row's
 * top left corner. Both public functions run the same compute(): make() asks for text lines and
 * chip boxes too, while heightFor() skips them and keeps the height. A full row stacks title, note
 * and chips downwards; a compact one sets a single title line beside its icons. The clock and
 * calendar are passed in, so the result depends on the arguments and the two fonts.
 */
#include "TaskRowLayout.h"

#include "TaskItem.h"
#include "TovliFont.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double titleTrailingSpace = 4 + 8; // the 4-point gap and the spacer of at least 8
constexpr double textColumnSpacing = 10;
constexpr double chipSpacing = 6;
constexpr double chipHorizontalPadding = 7;
constexpr double chipVerticalPadding = 3;
constexpr double chipSymbolSide = 10;
constexpr double chipSymbolGap = 4;
constexpr double listSwatchGap = 5;
constexpr double compactSpacing = 8;

// The height is filled in either way; the lines stay empty unless they were asked for.
struct Wrapped {
    QList<TaskRowLayout::Line> lines;
    double height = 0;
};

// Wraps `text` into at most `maxLines` lines of `width`; when text is left over, the last line
// is cut by hand with an ellipsis (QTextLayout only wraps).
Wrapped wrap(QString text, const QFont& font, double width, int maxLines, double spacing,
    QPointF origin, bool wantLines)
{
    Wrapped out;
    // QTextLayout breaks at a line separator but not at a plain newline. The swap is one character
    // for one, so offsets into the text still hold.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    const QFontMetricsF metrics(font);
    // Taken from the requested font and not from the laid-out line, so a fallback font with taller
    // glyphs does not make the row grow.
    const double lineHeight = metrics.height();
    // The width can arrive as zero or less, since the caller subtracts gaps and icons from what
    // may be a narrow column.
    width = std::max(width, 1.0);

    layout.beginLayout();
    double y = 0;
    for (int n = 0; n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        const bool last = n == maxLines - 1;
        const bool more = end < text.size();
        // Nothing in this block touches the height or the number of lines, which is why measuring
        // without it gives the same height.
        if (wantLines) {
            QString shown = text.mid(start, end - start);
            const bool hardBreak = shown.endsWith(QChar::LineSeparator);
            if (hardBreak)
                shown.chop(1);
            if (last && more) {
                // After a hard break the line itself may fit, and eliding would then add nothing,
                // so the ellipsis is appended first. Otherwise the whole remaining text goes in
                // and elidedText() cuts it to the width.
                QString rest = hardBreak ? shown + QChar(0x2026) : text.mid(start);
                rest.replace(QChar::LineSeparator, u' ');
                shown = metrics.elidedText(rest, Qt::ElideRight, width);
            }
            // Spaces left at a wrap would count in the line's width, and the stroke through a
            // completed title would run past the last glyph.
            while (shown.endsWith(u' ') && !last)
                shown.chop(1);
            const QPointF top = origin + QPointF(0, y);
            out.lines.append({ shown, top, top + QPointF(0, metrics.ascent()),
                metrics.horizontalAdvance(shown) });
        }
        out.height = y + lineHeight;
        y += lineHeight + spacing;
    }
    layout.endLayout();
    return out;
}

double chipHeight()
{
    // Worked out on the first call and kept, as the chip font is fixed too. A font 15 high gives
    // 15 + 2 * 3 = 21; one lower than 10 would leave the symbol to set the height.
    static const double h
        = std::max(QFontMetricsF(TaskRowLayout::chipFont()).height(), chipSymbolSide)
        + 2 * chipVerticalPadding;
    return h;
}

// The chip row: boxes left to right; the list chip, always last, gives way when space runs out.
QList<TaskRowLayout::ChipBox> layoutChips(
    const QList<TaskMetaChips::Chip>& chips, QPointF origin, double width)
{
    const QFontMetricsF metrics(TaskRowLayout::chipFont());
    const double height = chipHeight();
    QList<TaskRowLayout::ChipBox> boxes;
    double x = origin.x();
    const double right = origin.x() + width;
    for (const TaskMetaChips::Chip& chip : chips) {
        const bool list = chip.kind == TaskMetaChips::Chip::Kind::list;
        const double lead = chipSymbolSide + (list ? listSwatchGap : chipSymbolGap);
        double textWidth = metrics.horizontalAdvance(chip.text);
        // What is left for the text after both side paddings and the symbol with its gap. At the
        // start of a row 200 wide that is 200 - 14 - 14 = 172, or 171 for a list chip.
        const double room = right - x - 2 * chipHorizontalPadding - lead;
        QString text = chip.text;
        if (textWidth > room) {
            text = metrics.elidedText(chip.text, Qt::ElideRight, std::max(room, 0.0));
            textWidth = std::max(room, 0.0);
        }
        // The text's share is rounded up, so the box is not narrower than its text: 40.2 becomes
        // 41, and the chip 14 + 14 + 41 = 69 wide.
        const double w = 2 * chipHorizontalPadding + lead + std::ceil(textWidth);
        TaskRowLayout::ChipBox box;
        box.chip = chip;
        box.rect = QRectF(x, origin.y(), w, height);
        box.iconRect = QRectF(x + chipHorizontalPadding, origin.y() + (height - chipSymbolSide) / 2,
            chipSymbolSide, chipSymbolSide);
        box.text = text;
        box.textBaseline = QPointF(box.iconRect.right() + (list ? listSwatchGap : chipSymbolGap),
            origin.y() + (height - metrics.height()) / 2 + metrics.ascent());
        boxes.append(box);
        x += w + chipSpacing;
    }
    return boxes;
}

TaskRowLayout compute(const TaskItem& task, double width, bool compact, const QDateTime& now,
    const Calendar& calendar, bool wantLines)
{
    TaskRowLayout l;
    l.compact = compact;
    l.width = width;
    const double textLeft = TaskRowLayout::horizontalPadding + TaskRowLayout::checkboxSide
        + TaskRowLayout::checkboxGap;
    // At a width of 320 the text starts at 18 + 17 + 10 = 45 and is 320 - 18 - 45 = 257 wide. A
    // row narrower than its margins gets 0 and not a negative width.
    const double textWidth = std::max(0.0, width - TaskRowLayout::horizontalPadding - textLeft);
    const double lineHeight = QFontMetricsF(TaskRowLayout::textFont()).height();
    const double pad = TaskRowLayout::verticalPadding;

    if (compact) {
        l.iconModel = TaskMetaChips::icons(task, now, calendar);
        const double height = pad + lineHeight + pad;
        // Rounded up to a whole number, so the row view can turn it into an int without losing a
        // fraction.
        l.height = std::ceil(height);
        l.checkbox
            = QRectF(TaskRowLayout::horizontalPadding, (l.height - TaskRowLayout::checkboxSide) / 2,
                TaskRowLayout::checkboxSide, TaskRowLayout::checkboxSide);
        l.textArea = QRectF(textLeft, 0, textWidth, l.height);
        const int n = int(l.iconModel.size());
        // Gaps lie between icons, not after the last: three take 3 * 16 + 2 * 10 = 68. In a row
        // 320 wide that leaves the title 257 - 8 - 8 - 8 - 68 = 165.
        const double iconsWidth
            = n > 0 ? n * TaskRowLayout::iconSide + (n - 1) * TaskRowLayout::iconSpacing : 0;
        // Title, a spacer of at least 8 and the icons, 8 apart.
        const double titleWidth
            = textWidth - compactSpacing - 8 - (n > 0 ? compactSpacing + iconsWidth : 0);
        const double titleTop = (l.height - lineHeight) / 2;
        l.titleLines = wrap(task.title(), TaskRowLayout::textFont(), titleWidth, 1, 0,
            { textLeft, titleTop }, wantLines)
                           .lines;
        // The icons end at the right margin: in that example they start at 234, 260 and 286, and
        // the last one ends at 302 = 320 - 18.
        double x = textLeft + textWidth - iconsWidth;
        for (const TaskMetaChips::Icon& icon : l.iconModel) {
            l.icons.append({ icon,
                QRectF(x, (l.height - TaskRowLayout::iconSide) / 2, TaskRowLayout::iconSide,
                    TaskRowLayout::iconSide) });
            x += TaskRowLayout::iconSide + TaskRowLayout::iconSpacing;
        }
        return l;
    }

    l.chipModel = TaskMetaChips::chips(task, now, calendar);
    double y = pad;
    const Wrapped title = wrap(task.title(), TaskRowLayout::textFont(),
        textWidth - titleTrailingSpace, TaskRowLayout::titleLineLimit,
        TaskRowLayout::textLineSpacing, { textLeft, y }, wantLines);
    l.titleLines = title.lines;
    // The title takes up at least one line's height, whatever the wrapping returned.
    y += std::max(title.height, lineHeight);
    if (!task.note().isEmpty()) {
        y += textColumnSpacing;
        const Wrapped note
            = wrap(task.note(), TaskRowLayout::textFont(), textWidth, TaskRowLayout::noteLineLimit,
                TaskRowLayout::textLineSpacing, { textLeft, y }, wantLines);
        l.noteLines = note.lines;
        y += note.height;
    }
    // Chips share one row and do not wrap, so the height depends on whether there are chips and
    // not on where they go.
    if (!l.chipModel.isEmpty()) {
        y += textColumnSpacing;
        if (wantLines)
            l.chips = layoutChips(l.chipModel, { textLeft, y }, textWidth);
        y += chipHeight();
    }
    y += pad;
    l.height = std::ceil(y);
    l.checkbox = QRectF(TaskRowLayout::horizontalPadding, pad, TaskRowLayout::checkboxSide,
        TaskRowLayout::checkboxSide);
    // Spans the full height, so a click in the padding above or below the text counts as one on
    // the text.
    l.textArea = QRectF(textLeft, 0, textWidth, l.height);
    return l;
}

} // namespace

const QFont& TaskRowLayout::textFont()
{
    // Built on the first call and kept, so the returned reference stays good and repeated layouts
    // share one font.
    static const QFont font = TovliFont::system(14);
    return font;
}

const QFont& TaskRowLayout::chipFont()
{
    static const QFont font = TovliFont::system(12);
    return font;
}

TaskRowLayout TaskRowLayout::make(const TaskItem& task, double width, bool compact,
    const QDateTime& now, const Calendar& calendar)
{
    return compute(task, width, compact, now, calendar, true);
}

double TaskRowLayout::heightFor(const TaskItem& task, double width, bool compact,
    const QDateTime& now, const Calendar& calendar)
{
    return compute(task, width, compact, now, calendar, false).height;
}
