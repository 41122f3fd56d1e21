/*
 * Shows a day's quarter hours as a scrolling list and reports the one clicked. TimeListPicker
 * holds the slots, the row geometry and the choice, while TimeSlotList, its scrolled content,
 * paints the rows and turns mouse positions into rows through the picker's own functions. Slots
 * are matched to the choice by clock time, not by date. Slots, choice and suggestion are fixed at
 * construction; a click only emits picked() and does not move the mark.
 */
#include "TimeListPicker.h"

#include "PanelStyle.h"
#include "ScheduleFormat.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 248;
constexpr int kPadding = 6;
constexpr int kRowHeight = 29;
constexpr int kRowSpacing = 1;

} // namespace

// The rows, painted in one widget: 96 child buttons would be heavy for a popover that is
// rebuilt on every opening.
class TimeSlotList : public QWidget
{
public:
    // Reads the picker's slots to size itself, so it may be created only once they are filled.
    explicit TimeSlotList(TimeListPicker* picker)
        : QWidget(picker)
        , m_picker(picker)
    {
        // Without tracking, move events arrive only while a button is held, and the hover mark
        // would not follow the pointer.
        setMouseTracking(true);
        setAttribute(Qt::WA_TranslucentBackground);
        const int rows = int(picker->m_slots.size());
        // Spacing lies between rows only. For 96 slots: 2 * 6 + 96 * 29 + 95 * 1 = 2891 pixels.
        const int height = 2 * kPadding + rows * kRowHeight + qMax(0, rows - 1) * kRowSpacing;
        setFixedSize(kWidth - 2, qMax(height, 1));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        painter.setFont(PanelStyle::font(14));
        // Looked up once per paint, since selectedIndex() searches the slots.
        const int chosen = m_picker->selectedIndex();
        for (int i = 0; i < m_picker->m_slots.size(); ++i) {
            const QRect row = m_picker->rowRect(i);
            // Scrolling and hovering repaint only part of the list, so rows outside the exposed
            // area are skipped before their text is formatted.
            if (!row.intersects(event->rect()))
                continue;
            const bool selected = i == chosen;
            painter.setPen(Qt::NoPen);
            if (selected) {
                painter.setBrush(PanelStyle::accent(pal));
                painter.drawRoundedRect(row, 6, 6);
            } else if (i == m_hovered) {
                painter.setBrush(PanelStyle::primaryAt(pal, 0.06));
                painter.drawRoundedRect(row, 6, 6);
            }
            painter.setPen(selected ? QColor(Qt::white) : PanelStyle::primary(pal));
            painter.drawText(row, Qt::AlignCenter,
                ScheduleFormat::time(m_picker->m_slots.at(i), m_picker->m_calendar));
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override { setHovered(rowUnder(event)); }
    void leaveEvent(QEvent*) override { setHovered(-1); }

    // The row under the pointer at release counts, even if the press began on another one. A
    // release on the padding, in a gap or outside the list picks nothing.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const int row = rowUnder(event);
        if (row >= 0)
            Q_EMIT m_picker->picked(m_picker->m_slots.at(row));
    }

private:
    // rowAt() looks at the height alone and counts the gap below a row as part of it; the box test
    // then rules out gaps and side padding. At y = 35 rowAt() gives row 0, but that row covers 6
    // to 34, so the result is -1.
    int rowUnder(const QMouseEvent* event) const
    {
        const QPoint at = event->position().toPoint();
        const int row = m_picker->rowAt(at.y());
        return row >= 0 && m_picker->rowRect(row).contains(at) ? row : -1;
    }

    void setHovered(int row)
    {
        // Mouse moves come in a stream; repainting only when the row changes keeps them cheap.
        if (row == m_hovered)
            return;
        m_hovered = row;
        update();
    }

    TimeListPicker* m_picker;
    int m_hovered = -1;
};

// The slots are computed in the initializer list because the TimeSlotList created in the body
// needs them.
TimeListPicker::TimeListPicker(const std::optional<QDateTime>& selected, const QDateTime& initial,
    const Calendar& calendar, QWidget* parent)
    : QScrollArea(parent)
    , m_calendar(calendar)
    , m_selected(selected)
    , m_initial(initial)
    , m_slots(slots(initial, calendar))
{
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content keeps the fixed size it computed for itself rather than being fitted to the
    // viewport.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // A thin indicator instead of a full scroll bar, as in every other popover list.
    // Styled on the bar alone: a style sheet on the area would drop the rows' dark palette.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 4px 1px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 0.45);"
        " border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    setWidget(new TimeSlotList(this));
    // Has to follow setWidget(), which switches the content's background filling on; the popover's
    // glass would otherwise be covered.
    widget()->setAutoFillBackground(false);
}

// 96 slots, from minute 0 to minute 1425, or an empty list when the day's start is not valid. On a
// day that skips from 02:00 to 03:00, minute 120 is 03:00 and the last slot is 00:45 of the next
// day.
QList<QDateTime> TimeListPicker::slots(const QDateTime& initial, const Calendar& calendar)
{
    QList<QDateTime> result;
    const QDateTime start = calendar.startOfDay(initial);
    if (!start.isValid())
        return result;
    result.reserve(96);
    // Elapsed minutes: on a day with a clock change the later slots shift with it.
    for (int m = 0; m < 1440; m += 15)
        result.append(start.addSecs(qint64(m) * 60));
    return result;
}

// Clock time in the calendar's local time, from 0 to 1439. Seconds are dropped: 14:37:50 gives 14
// * 60 + 37 = 877.
int TimeListPicker::minutesOfDay(const QDateTime& time, const Calendar& calendar)
{
    const QTime clock = calendar.local(time).time();
    return clock.hour() * 60 + clock.minute();
}

// A choice of 14:37 is minute 877; the first slot not before it is 14:45, minute 885, at index 59.
// Nothing follows 23:50 on an ordinary day, so the last slot, index 95, is taken.
int TimeListPicker::anchorIndex(const QList<QDateTime>& slots,
    const std::optional<QDateTime>& selected, const QDateTime& initial, const Calendar& calendar)
{
    if (slots.isEmpty())
        return -1;
    const int target = minutesOfDay(selected ? *selected : initial, calendar);
    for (int i = 0; i < slots.size(); ++i) {
        if (minutesOfDay(slots.at(i), calendar) >= target)
            return i;
    }
    return int(slots.size()) - 1;
}

int TimeListPicker::anchorIndex() const
{
    return anchorIndex(m_slots, m_selected, m_initial, m_calendar);
}

// Needs an exact match, unlike anchorIndex(): a choice of 14:37 scrolls the list to 14:45 but
// marks no row.
int TimeListPicker::selectedIndex() const
{
    if (!m_selected)
        return -1;
    const int target = minutesOfDay(*m_selected, m_calendar);
    for (int i = 0; i < m_slots.size(); ++i) {
        if (minutesOfDay(m_slots.at(i), m_calendar) == target)
            return i;
    }
    return -1;
}

// Painting, hit testing and scrolling all rely on this box. Row 59 starts at 6 + 59 * 30 = 1776
// and is 150 - 2 - 12 = 136 pixels wide.
QRect TimeListPicker::rowRect(int index) const
{
    return { kPadding, kPadding + index * (kRowHeight + kRowSpacing), kWidth - 2 - 2 * kPadding,
        kRowHeight };
}

int TimeListPicker::rowAt(int contentY) const
{
    const int row = (contentY - kPadding) / (kRowHeight + kRowSpacing);
    // The explicit test against the padding is needed because integer division rounds toward zero:
    // at y = 0, -6 / 30 is 0 and would pass for row 0.
    if (contentY < kPadding || row >= m_slots.size())
        return -1;
    return row;
}

void TimeListPicker::scrollToAnchor()
{
    const int anchor = anchorIndex();
    if (anchor < 0)
        return;
    const int centre = rowRect(anchor).center().y();
    // Row 59 has its centre at 1790, so in a 248 pixel viewport the list scrolls to 1790 - 124 =
    // 1666. The scroll bar clamps the value, so rows near either end sit off centre.
    verticalScrollBar()->setValue(centre - viewport()->height() / 2);
}

void TimeListPicker::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    scrollToAnchor();
}
