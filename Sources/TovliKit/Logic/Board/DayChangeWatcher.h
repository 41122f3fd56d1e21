#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <functional>

// Tells when the local calendar day changes: a timer to the next local midnight, set again
// after each firing. Timers stand still while the machine sleeps and know nothing of a new
// time zone or a clock that was set, so whoever learns of those calls resumed() or
// clockChanged(); both report a day that changed meanwhile and set the timer again.
class DayChangeWatcher : public QObject
{
    Q_OBJECT

public:
    using NowSource = std::function<QDateTime()>;
    using ZoneSource = std::function<QTimeZone()>;

    // Reads Clock::now() and the system time zone by default.
    explicit DayChangeWatcher(QObject* parent = nullptr);
    DayChangeWatcher(NowSource now, ZoneSource zone, QObject* parent = nullptr);

    // The day the watcher last saw, and the midnight its timer aims at.
    QDate currentDay() const { return m_day; }
    QDateTime nextMidnight() const { return m_nextMidnight; }
    bool isArmed() const { return m_timer.isActive(); }

public Q_SLOTS:
    void resumed();
    void clockChanged();

Q_SIGNALS:
    void dayChanged();

private:
    void check();
    void arm();

    NowSource m_now;
    ZoneSource m_zone;
    QTimer m_timer;
    QDate m_day;
    QDateTime m_nextMidnight;
};
