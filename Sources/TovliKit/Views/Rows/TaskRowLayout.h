#pragma once

#include "Calendar.h"
#include "TaskMetaChips.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QRectF>

class TaskItem;

// Where everything of one task row goes at one width, worked out without a widget so that a
// column can size a thousand rows before it builds any, and so that the row and the drag card
// paint from the same numbers. Text is laid out with QTextLayout; a text cut at its line
// limit ends its last line with "…".
struct TaskRowLayout {
    static constexpr double horizontalPadding = 18;
    static constexpr double verticalPadding = 16;
    static constexpr double checkboxSide = 17;
    static constexpr double checkboxGap = 10;
    static constexpr double textLineSpacing = 4;
    static constexpr int titleLineLimit = 2;
    static constexpr int noteLineLimit = 3;
    static constexpr double ruleHeight = 2;
    static constexpr double iconSide = 16;
    static constexpr double iconSpacing = 10;

    struct Line {
        QString text;
        // Where the line box starts and where its text sits: drawn at a baseline of our own,
        // since a Chinese fallback font would otherwise move the glyphs down.
        QPointF topLeft;
        QPointF baseline;
        double width = 0;
    };
    struct ChipBox {
        TaskMetaChips::Chip chip;
        QRectF rect;
        QRectF iconRect;
        QString text;
        QPointF textBaseline;
    };
    struct IconBox {
        TaskMetaChips::Icon icon;
        QRectF rect;
    };

    bool compact = false;
    double width = 0;
    double height = 0;
    QRectF checkbox;
    // Clicking here opens the editor: the full row's text column, the compact row's text group.
    QRectF textArea;
    QList<Line> titleLines;
    QList<Line> noteLines;
    QList<ChipBox> chips;
    QList<IconBox> icons;
    // The chip or icon models the boxes were made from, to notice when the clock moved them.
    QList<TaskMetaChips::Chip> chipModel;
    QList<TaskMetaChips::Icon> iconModel;

    // Title and note: 14 points; chips and popover details: 12 points.
    static const QFont& textFont();
    static const QFont& chipFont();

    static TaskRowLayout make(const TaskItem& task, double width, bool compact,
        const QDateTime& now, const Calendar& calendar);
    // Only the height, for sizing rows that are not built yet; the same numbers as make().
    static double heightFor(const TaskItem& task, double width, bool compact, const QDateTime& now,
        const Calendar& calendar);
};
