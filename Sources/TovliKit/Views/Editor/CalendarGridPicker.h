#pragma once

#include "Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

// The month calendar of the panel's day row: whole weeks from the calendar's first weekday,
// today and the chosen day marked, days before `minDay` refused. Reports a tapped day (its
// start) through `picked`; the host closes it.
class CalendarGridPicker : public QWidget
{
    Q_OBJECT

public:
    CalendarGridPicker(const std::optional<QDateTime>& selected, const QDateTime& minDay,
        const Calendar& calendar = Calendar::current(), QWidget* parent = nullptr);

    // The grid for the month that starts on `monthStart`: the days of the previous month up
    // to the first day, the month, and the next month's days up to the end of the week.
    static QList<QDate> cells(QDate monthStart, Qt::DayOfWeek firstWeekday);
    // "日" … "六" rotated so that the first weekday heads the first column.
    static QStringList weekdaySymbols(Qt::DayOfWeek firstWeekday);
    // "2026年3月".
    static QString monthTitle(QDate monthStart);
    // The month to open on: that of the chosen day, else of `minDay`.
    static QDate seedMonth(const std::optional<QDateTime>& selected, const QDateTime& minDay,
        const Calendar& calendar);

    // What a tap on a day reports: the start of that day, or of the next day that exists in
    // the calendar's zone when the zone skipped it (30 December 2011 in Samoa gives the 31st).
    static QDateTime pickedDay(QDate day, const Calendar& calendar);

    QDate monthStart() const { return m_monthStart; }
    void stepMonth(int delta);
    QList<QDate> cells() const { return cells(m_monthStart, m_calendar.firstWeekday()); }
    bool isPast(QDate day) const { return day < m_minDay; }
    // Where a cell of the grid is drawn and takes clicks; also the month buttons.
    QRect cellRect(int index) const;
    QRect monthButtonRect(int delta) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const QDateTime& day);
    // The month on display changed; the grid may have another number of rows.
    void monthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Calendar m_calendar;
    std::optional<QDate> m_selected;
    QDate m_minDay;
    QDate m_monthStart;
};
