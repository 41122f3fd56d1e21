/*
 * Lays out, paints and hit-tests one month of days using plain arithmetic instead of child
 * widgets. All of it derives from m_monthStart, which is the first of a month, and the calendar's
 * first weekday: cells() gives the dates, and cellRect() maps an index in that list to a place,
 * for painting and clicks alike. A release of the left button either steps the month, which
 * resizes the widget and then emits monthChanged, or turns a cell into a day start and emits
 * picked. A pick does not move the selection mark here.
 */
#include "CalendarGridPicker.h"

#include "Clock.h"
#include "PanelStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPadding = 12;
constexpr int kTitleHeight = 22;
constexpr int kSpacing = 8;
constexpr int kHeadingHeight = 18;
constexpr int kCell = 30;
constexpr int kGutter = 2;
// Seven cells and the six gaps between them: 7 * 30 + 6 * 2 = 222 pixels.
constexpr int kGridWidth = 7 * kCell + 6 * kGutter;

// Rounds up to whole weeks: 28 cells give 4 rows, 35 give 5, and an empty list gives 0.
int rowCount(int cellCount)
{
    return (cellCount + 6) / 7;
}

} // namespace

CalendarGridPicker::CalendarGridPicker(const std::optional<QDateTime>& selected,
    const QDateTime& minDay, const Calendar& calendar, QWidget* parent)
    : QWidget(parent)
    , m_calendar(calendar)
    , m_minDay(calendar.date(minDay))
    , m_monthStart(seedMonth(selected, minDay, calendar))
{
    if (selected)
        m_selected = calendar.date(*selected);
    setAttribute(Qt::WA_TranslucentBackground);
    // The size depends on the number of weeks, so the month and calendar must be set before this.
    setFixedSize(sizeHint());
}

QList<QDate> CalendarGridPicker::cells(QDate monthStart, Qt::DayOfWeek firstWeekday)
{
    QList<QDate> dates;
    if (!monthStart.isValid())
        return dates;
    const int days = monthStart.daysInMonth();
    // Counts the days before the 1st in its week; the + 7 keeps the remainder from going negative.
    // March 2026 starts on a Sunday (7), so with Monday (1) first this is (7 - 1 + 7) % 7 = 6 and
    // the grid starts on 23 February.
    const int leading = (monthStart.dayOfWeek() - int(firstWeekday) + 7) % 7;
    const QDate gridStart = monthStart.addDays(-leading);
    // Rounds up to full weeks: 6 leading days and 31 of the month make 43 / 7 = 6 rows, or 42
    // cells. February 2026 with Sunday first has no leading days and fills exactly 28.
    const int total = 7 * ((leading + days + 6) / 7);
    dates.reserve(total);
    for (int i = 0; i < total; ++i)
        dates.append(gridStart.addDays(i));
    return dates;
}

QStringList CalendarGridPicker::weekdaySymbols(Qt::DayOfWeek firstWeekday)
{
    // Sunday first, as the week is usually written out.
    static const QStringList sundayFirst { QStringLiteral("日"), QStringLiteral("一"),
        QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
        QStringLiteral("六") };
    // Qt numbers Monday 1 to Sunday 7, so the remainder turns Sunday into index 0 of the list.
    // Monday gives 1, which moves only "日" to the end.
    const int f = int(firstWeekday) % 7;
    return sundayFirst.mid(f) + sundayFirst.mid(0, f);
}

QString CalendarGridPicker::monthTitle(QDate monthStart)
{
    return QStringLiteral("%1年%2月").arg(monthStart.year()).arg(monthStart.month());
}

QDate CalendarGridPicker::seedMonth(
    const std::optional<QDateTime>& selected, const QDateTime& minDay, const Calendar& calendar)
{
    const QDate base = calendar.date(selected ? *selected : minDay);
    // The day is set to 1 because cells() counts its leading days from this date.
    return QDate(base.year(), base.month(), 1);
}

QDateTime CalendarGridPicker::pickedDay(QDate day, const Calendar& calendar)
{
    // An invalid start means the day does not exist in the zone, and the loop tries the days after
    // it. The result can still be invalid, for example for an invalid day, so callers must check
    // it.
    QDateTime start = calendar.startOfDay(day);
    // No zone has skipped more than a day or two; a week is more than enough.
    for (int step = 1; !start.isValid() && step <= 7; ++step)
        start = calendar.startOfDay(day.addDays(step));
    return start;
}

void CalendarGridPicker::stepMonth(int delta)
{
    // Stepping from the 1st lands on the 1st again, as every month has one. A step that leaves the
    // valid date range keeps the current month.
    const QDate next = m_monthStart.addMonths(delta);
    if (!next.isValid())
        return;
    m_monthStart = next;
    // Four to six rows: the window grows or shrinks with the month.
    setFixedSize(sizeHint());
    update();
    // Emitted after the resize, so a host that adjusts its own size in response reads the new one.
    Q_EMIT monthChanged();
}

QSize CalendarGridPicker::sizeHint() const
{
    const int rows = rowCount(int(cells().size()));
    // Each row counts one gap above it, the first row's being under the headings. Six rows give 18
    // + 6 * 32 = 210, and a total height of 264.
    const int gridHeight = kHeadingHeight + rows * (kCell + kGutter);
    return { kPadding * 2 + kGridWidth, kPadding * 2 + kTitleHeight + kSpacing + gridHeight };
}

QRect CalendarGridPicker::cellRect(int index) const
{
    // Row 0 is the weekday headings, so days start at row 1. Index 8 is row 2, column 1, which
    // puts it at x = 44, y = 94.
    const int row = index / 7 + 1;
    const int column = index % 7;
    const int top = kPadding + kTitleHeight + kSpacing + kHeadingHeight + kGutter;
    return { kPadding + column * (kCell + kGutter), top + (row - 1) * (kCell + kGutter), kCell,
        kCell };
}

QRect CalendarGridPicker::monthButtonRect(int delta) const
{
    // Placed from the right edge inwards: the next button starts at x = 208 and the previous one
    // at 182, with 4 pixels between them. A negative delta means previous, and any other value
    // means next.
    const int right = kPadding + kGridWidth - 4;
    const int next = right - 22;
    const int previous = next - 4 - 22;
    return { delta < 0 ? previous : next, kPadding, 22, 22 };
}

void CalendarGridPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();

    painter.setFont(PanelStyle::font(14, QFont::DemiBold));
    painter.setPen(PanelStyle::primary(pal));
    // The title ends at x = 178, just before the previous button at 182.
    painter.drawText(QRect(kPadding + 4, kPadding, kGridWidth - 60, kTitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter, monthTitle(m_monthStart));
    PanelStyle::paintGlyph(
        painter, QStringLiteral("chevron.up"), monthButtonRect(-1), 14, PanelStyle::secondary(pal));
    PanelStyle::paintGlyph(painter, QStringLiteral("chevron.down"), monthButtonRect(1), 14,
        PanelStyle::secondary(pal));

    painter.setFont(PanelStyle::font(11, QFont::DemiBold));
    painter.setPen(PanelStyle::tertiary(pal));
    const QStringList headings = weekdaySymbols(m_calendar.firstWeekday());
    const int headingTop = kPadding + kTitleHeight + kSpacing;
    for (int i = 0; i < headings.size(); ++i) {
        painter.drawText(QRect(kPadding + i * (kCell + kGutter), headingTop, kCell, kHeadingHeight),
            Qt::AlignCenter, headings.at(i));
    }

    // Read on each paint, so the mark for today moves to the new day with the first repaint after
    // midnight.
    const QDate today = m_calendar.date(Clock::now());
    const QList<QDate> dates = cells();
    for (int i = 0; i < dates.size(); ++i) {
        const QDate d = dates.at(i);
        const QRect box = cellRect(i);
        const bool selected = m_selected && *m_selected == d;
        const bool isToday = d == today;
        const bool inMonth = d.month() == m_monthStart.month() && d.year() == m_monthStart.year();
        const bool past = isPast(d);
        painter.setPen(Qt::NoPen);
        if (selected) {
            painter.setBrush(PanelStyle::accent(pal));
            painter.drawEllipse(box);
        } else if (isToday) {
            painter.setBrush(PanelStyle::primaryAt(pal, 0.08));
            painter.drawEllipse(box);
        }
        QColor ink = PanelStyle::primary(pal);
        // The selection comes first: a chosen day stays white on accent even when it is today,
        // past or outside the month.
        if (selected) {
            ink = Qt::white;
        } else if (!inMonth || past) {
            ink = PanelStyle::secondary(pal);
            ink.setAlphaF(ink.alphaF() * 0.5);
        }
        painter.setPen(ink);
        painter.setFont(
            PanelStyle::font(13, selected || isToday ? QFont::DemiBold : QFont::Normal));
        painter.drawText(box, Qt::AlignCenter, QString::number(d.day()));
    }
}

void CalendarGridPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (int delta : { -1, 1 }) {
        if (monthButtonRect(delta).contains(at))
            return stepMonth(delta);
    }
    const QList<QDate> dates = cells();
    for (int i = 0; i < dates.size(); ++i) {
        // The cell is round: its corners take no clicks.
        if (!PanelStyle::insideCircle(at, cellRect(i)))
            continue;
        // A past day ends the search without a signal. The cells do not overlap, so no other cell
        // could match.
        if (isPast(dates.at(i)))
            return;
        const QDateTime day = pickedDay(dates.at(i), m_calendar);
        if (day.isValid())
            Q_EMIT picked(day);
        return;
    }
}
