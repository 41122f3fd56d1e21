/*
 * Covers the two pickers of the create panel and the popover that can hold such content. The
 * static helpers for cells, headings, months and slots are checked as pure functions first. Then
 * real pickers are clicked at the rectangles they report, and the picked signal is read through a
 * spy. One case wires the calendar to the panel model and follows a day up to the created draft.
 * The last case checks that only one popover is open at a time.
 */
#include "AnchoredPopover.h"
#include "CalendarGridPicker.h"
#include "CreateTaskPanelModel.h"
#include "ManualClock.h"
#include "PanelHost.h"
#include "TestRegistry.h"
#include "TimeListPicker.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// Lets an optional time be a column of the timeAnchor table and be fetched again by QFETCH.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestPanelPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calendarGrid_data();
    void calendarGrid();
    void weekdayHeadingsFollowTheFirstWeekday();
    void calendarOpensOnTheChosenMonth();
    void calendarPicksOnlyFromMinDay();
    void skippedDayPicksTheNextDay();
    void timeSlotsCoverTheDay();
    void timeAnchor_data();
    void timeAnchor();
    void timeListCentresItsAnchorWhenShown();
    void openingOnePopoverClosesTheOther();
};

void TestPanelPickers::calendarGrid_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("firstWeekday");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    // February 2026 starts on a Sunday and has 28 days.
    QTest::newRow("four rows") << QDate(2026, 2, 1) << int(Qt::Sunday) << 28 << QDate(2026, 2, 1)
                               << QDate(2026, 2, 28);
    // August 2026 has 31 days and starts on a Saturday.
    QTest::newRow("six rows") << QDate(2026, 8, 1) << int(Qt::Sunday) << 42 << QDate(2026, 7, 26)
                              << QDate(2026, 9, 5);
    // March 2026 starts on a Sunday: six days of February first.
    QTest::newRow("monday start, month from a sunday")
        << QDate(2026, 3, 1) << int(Qt::Monday) << 42 << QDate(2026, 2, 23) << QDate(2026, 4, 5);
    // Nothing leads in; the 29 days are rounded up to 35, which leaves six days of March.
    QTest::newRow("monday start, leap february from a monday")
        << QDate(2016, 2, 1) << int(Qt::Monday) << 35 << QDate(2016, 2, 1) << QDate(2016, 3, 6);
}

void TestPanelPickers::calendarGrid()
{
    QFETCH(QDate, month);
    QFETCH(int, firstWeekday);
    QFETCH(int, cells);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    const QList<QDate> dates = CalendarGridPicker::cells(month, Qt::DayOfWeek(firstWeekday));
    QCOMPARE(dates.size(), cells);
    QCOMPARE(dates.first(), first);
    QCOMPARE(dates.last(), last);
    QCOMPARE(dates.first().dayOfWeek(), firstWeekday);
    // Each cell is one day after the one before: no gap or repeat where the months meet.
    for (int i = 1; i < dates.size(); ++i)
        QCOMPARE(dates.at(i - 1).daysTo(dates.at(i)), 1);
}

void TestPanelPickers::weekdayHeadingsFollowTheFirstWeekday()
{
    QCOMPARE(CalendarGridPicker::weekdaySymbols(Qt::Sunday).join(QString()),
        QStringLiteral("日一二三四五六"));
    QCOMPARE(CalendarGridPicker::weekdaySymbols(Qt::Monday).join(QString()),
        QStringLiteral("一二三四五六日"));
    // The month number has no leading zero.
    QCOMPARE(CalendarGridPicker::monthTitle(QDate(2026, 3, 1)), QStringLiteral("2026年3月"));
}

void TestPanelPickers::calendarOpensOnTheChosenMonth()
{
    const Calendar calendar = PanelHost::calendar();
    const QDateTime today = PanelHost::at(2026, 3, 10, 0, 0);
    // Without a choice the grid opens on today's month. The result is the first of the month in
    // each case, so 31 January 2027 gives 1 January.
    QCOMPARE(CalendarGridPicker::seedMonth(std::nullopt, today, calendar), QDate(2026, 3, 1));
    QCOMPARE(CalendarGridPicker::seedMonth(PanelHost::at(2027, 1, 31, 0, 0), today, calendar),
        QDate(2027, 1, 1));
    // A day that has passed still opens its own month.
    QCOMPARE(CalendarGridPicker::seedMonth(PanelHost::at(2025, 12, 24, 0, 0), today, calendar),
        QDate(2025, 12, 1));
}

void TestPanelPickers::calendarPicksOnlyFromMinDay()
{
    ManualClock clock(PanelHost::at(2026, 3, 10, 14, 10));
    const QDateTime today = PanelHost::at(2026, 3, 10, 0, 0);
    // The chosen day, 2 March, lies before the earliest pickable day, 10 March. Being chosen
    // already must not make it clickable.
    CalendarGridPicker picker(PanelHost::at(2026, 3, 2, 0, 0), today, PanelHost::calendar());
    QSignalSpy picked(&picker, &CalendarGridPicker::picked);
    const QList<QDate> dates = picker.cells();
    const auto click = [&](QDate day) {
        QTest::mouseClick(
            &picker, Qt::LeftButton, {}, picker.cellRect(int(dates.indexOf(day))).center());
    };
    click(QDate(2026, 3, 2)); // chosen, but past
    click(QDate(2026, 3, 9)); // yesterday
    QCOMPARE(picked.count(), 0);
    click(QDate(2026, 3, 10));
    // With weeks from Monday the March grid runs from 23 February to 5 April, so this is its last
    // cell; with weeks from Sunday it would end on the 4th. The click picks the day but does not
    // turn the page: one step back below leads to February.
    click(QDate(2026, 4, 5)); // next month's day shown in this grid
    QCOMPARE(picked.count(), 2);
    QCOMPARE(picked.at(0).at(0).toDateTime(), today);
    QCOMPARE(picked.at(1).at(0).toDateTime(), PanelHost::at(2026, 4, 5, 0, 0));

    // Back into February: every day refused.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.monthButtonRect(-1).center());
    QCOMPARE(picker.monthStart(), QDate(2026, 2, 1));
    // The cells are read again from the picker because the list taken above still holds the March
    // grid.
    for (int i = 0; i < picker.cells().size(); ++i) {
        if (picker.cells().at(i) < QDate(2026, 3, 10))
            QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.cellRect(i).center());
    }
    QCOMPARE(picked.count(), 2);
}

// Samoa went from 29 to 31 December 2011. The grid still shows the 30th (the weeks stay whole);
// picking it chooses the 31st, and a time picked before keeps its place on that day.
void TestPanelPickers::skippedDayPicksTheNextDay()
{
    const QTimeZone apia("Pacific/Apia");
    const Calendar calendar(apia, Qt::Monday, 4);
    const auto at
        = [&](int day, int hour) { return QDateTime(QDate(2011, 12, day), QTime(hour, 0), apia); };
    ManualClock clock(at(20, 9));
    // The missing 30th resolves to the start of the 31st, while the 29th, which exists, stays as
    // it is.
    QCOMPARE(CalendarGridPicker::pickedDay(QDate(2011, 12, 30), calendar), at(31, 0));
    QCOMPARE(CalendarGridPicker::pickedDay(QDate(2011, 12, 29), calendar), at(29, 0));

    CreateTaskPanelModel model(calendar);
    std::optional<EnhancedDraft> created;
    model.onCreate = [&](const EnhancedDraft& draft) { created = draft; };
    model.openPanel();
    model.setTitle(QStringLiteral("新年前打电话"));
    // The time is picked on the 20th at 10:00. When the day changes later, only its clock time is
    // to survive, which gives the 31st at 10:00 in the draft.
    model.pickTime(at(20, 10));

    CalendarGridPicker picker(model.day(), model.today(), calendar);
    QSignalSpy picked(&picker, &CalendarGridPicker::picked);
    // The spy and the model receive the same signal, so the checks below compare what the picker
    // sent with what the model kept.
    connect(&picker, &CalendarGridPicker::picked, &model, &CreateTaskPanelModel::pickDay);
    QCOMPARE(picker.monthStart(), QDate(2011, 12, 1));
    const qsizetype cell = picker.cells().indexOf(QDate(2011, 12, 30));
    QVERIFY(cell >= 0);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.cellRect(int(cell)).center());
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toDateTime(), at(31, 0));
    QCOMPARE(model.day(), std::optional(at(31, 0)));

    model.submit();
    QVERIFY(created);
    QVERIFY(created->dueDate && created->dueDate->isValid());
    QCOMPARE(*created->dueDate, at(31, 0));
    QCOMPARE(created->reminderAt, std::optional(at(31, 10)));
}

void TestPanelPickers::timeSlotsCoverTheDay()
{
    const Calendar calendar = PanelHost::calendar();
    // This compiles only with Qt's lower-case keyword macros switched off; otherwise "slots" would
    // expand to nothing. The 14:30 merely fixes the day: the list still starts at midnight, and 24
    // hours of four quarters make 96 slots.
    const QList<QDateTime> slots
        = TimeListPicker::slots(PanelHost::at(2026, 3, 10, 14, 30), calendar);
    QCOMPARE(slots.size(), 96);
    QCOMPARE(slots.first(), PanelHost::at(2026, 3, 10, 0, 0));
    QCOMPARE(slots.last(), PanelHost::at(2026, 3, 10, 23, 45));
}

void TestPanelPickers::timeAnchor_data()
{
    QTest::addColumn<std::optional<QDateTime>>("selected");
    QTest::addColumn<QDateTime>("initial");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("marked");

    using Opt = std::optional<QDateTime>;
    const QDateTime twoThirty = PanelHost::at(2026, 3, 10, 14, 30);
    // The anchor is the slot to scroll to, and "marked" is the index of the slot shown as chosen,
    // or -1. A default is only an anchor and is not marked.
    QTest::newRow("nothing chosen: the default") << Opt() << twoThirty << "14:30" << -1;
    // A chosen time between two slots is anchored at the later one, so 14:07 goes to 14:15, but no
    // row is marked because none matches it exactly.
    QTest::newRow("off the quarter: the next slot")
        << Opt(PanelHost::at(2026, 3, 10, 14, 7)) << twoThirty << "14:15" << -1;
    QTest::newRow("after the last slot: the last")
        << Opt(PanelHost::at(2026, 3, 10, 23, 50)) << twoThirty << "23:45" << -1;
    QTest::newRow("default past 23:30: next day from midnight")
        << Opt() << PanelHost::at(2026, 3, 11, 0, 0) << "00:00" << -1;
    // The slots belong to the 10th although the choice is on the 14th, so the match is by hour and
    // minute: 9 * 4 + 3 = 39.
    QTest::newRow("chosen on another day: marked by its clock time")
        << Opt(PanelHost::at(2026, 3, 14, 9, 45)) << twoThirty << "09:45" << 39;
}

void TestPanelPickers::timeAnchor()
{
    QFETCH(std::optional<QDateTime>, selected);
    QFETCH(QDateTime, initial);
    QFETCH(QString, anchor);
    QFETCH(int, marked);
    const Calendar calendar = PanelHost::calendar();
    TimeListPicker picker(selected, initial, calendar);
    const int index = picker.anchorIndex();
    // A negative index would be out of range for the at() below.
    QVERIFY(index >= 0);
    QCOMPARE(
        calendar.local(picker.slotTimes().at(index)).toString(QStringLiteral("HH:mm")), anchor);
    // The day of the list comes from the initial time, not from the chosen one.
    QCOMPARE(calendar.date(picker.slotTimes().first()), calendar.date(initial));
    QCOMPARE(picker.selectedIndex(), marked);
}

void TestPanelPickers::timeListCentresItsAnchorWhenShown()
{
    const Calendar calendar = PanelHost::calendar();
    // Two different anchors, rows 58 and 24, make sure the scroll position follows the anchor and
    // is not a fixed offset.
    for (const QDateTime& initial :
        { PanelHost::at(2026, 3, 10, 14, 30), PanelHost::at(2026, 3, 10, 6, 0) }) {
        TimeListPicker picker(std::nullopt, initial, calendar);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // Rows are placed in the coordinates of the scrolled content, so the middle of the view is
        // the scroll value plus half the viewport height.
        const int middle = picker.verticalScrollBar()->value() + picker.viewport()->height() / 2;
        QCOMPARE(picker.rowAt(middle), picker.anchorIndex());
        QSignalSpy picked(&picker, &TimeListPicker::picked);
        const QRect row = picker.rowRect(picker.anchorIndex());
        // The click goes to the content widget, whose coordinates match rowRect() without
        // subtracting the scroll value.
        QTest::mouseClick(picker.widget(), Qt::LeftButton, {}, row.center());
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toDateTime(), picker.slotTimes().at(picker.anchorIndex()));
    }
    // The last row cannot reach the middle; it is at least in view.
    TimeListPicker late(
        PanelHost::at(2026, 3, 10, 23, 50), PanelHost::at(2026, 3, 10, 14, 30), calendar);
    late.show();
    QVERIFY(QTest::qWaitForWindowExposed(&late));
    const QRect visible(0, late.verticalScrollBar()->value(), 150, late.viewport()->height());
    // 23:50 is anchored at the last slot, 23:45, which is row 95 of 96.
    QVERIFY(visible.contains(late.rowRect(95)));
}

void TestPanelPickers::openingOnePopoverClosesTheOther()
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Both popovers are children of the host but live on the stack, so they must be declared after
    // it. They are then destroyed first and leave the host's list of children before the host
    // deletes what remains there.
    AnchoredPopover first(&host);
    AnchoredPopover second(&host);
    first.setContent(new QWidget);
    second.setContent(new QWidget);
    QSignalSpy firstDismissed(&first, &AnchoredPopover::dismissed);
    first.popUp(&host);
    QVERIFY(first.isVisible());
    second.popUp(&host);
    QVERIFY(!first.isVisible());
    QVERIFY(second.isVisible());
    // Being closed by another popover counts as a dismissal and is reported exactly once.
    QCOMPARE(firstDismissed.count(), 1);
    QCOMPARE(AnchoredPopover::current(), &second);
    second.hide();
    // Once the open popover is hidden, current() must not go on pointing at it.
    QCOMPARE(AnchoredPopover::current(), nullptr);
}

TOVLI_TEST(TestPanelPickers)
#include "tst_PanelPickers.moc"
