#pragma once

#include "Calendar.h"

#include <QDateTime>
#include <QList>
#include <QScrollArea>

#include <optional>

// The 96 quarter hours of the suggested time's day, the current choice marked by its clock
// time, scrolled so that the choice (or the suggestion) sits in the middle when shown.
class TimeListPicker : public QScrollArea
{
    Q_OBJECT

public:
    TimeListPicker(const std::optional<QDateTime>& selected, const QDateTime& initial,
        const Calendar& calendar = Calendar::current(), QWidget* parent = nullptr);

    // Midnight of `initial`'s day plus every 15 minutes of elapsed time.
    static QList<QDateTime> slots(const QDateTime& initial, const Calendar& calendar);
    static int minutesOfDay(const QDateTime& time, const Calendar& calendar);
    // The first slot at or after the target clock time (the choice, else the suggestion),
    // else the last; -1 without slots.
    static int anchorIndex(const QList<QDateTime>& slots, const std::optional<QDateTime>& selected,
        const QDateTime& initial, const Calendar& calendar);

    const QList<QDateTime>& slotTimes() const { return m_slots; }
    int anchorIndex() const;
    // The row marked as chosen, -1 for none.
    int selectedIndex() const;
    // A row's box in the scrolled content.
    QRect rowRect(int index) const;
    int rowAt(int contentY) const;

    // Centres the anchor's row in the visible area (done on every showing).
    void scrollToAnchor();

Q_SIGNALS:
    void picked(const QDateTime& slot);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TimeSlotList;

    Calendar m_calendar;
    std::optional<QDateTime> m_selected;
    QDateTime m_initial;
    QList<QDateTime> m_slots;
};
