#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// A one-shot timer for a wall-clock instant. Qt's timers count monotonic time, which stops
// while the machine sleeps; this one runs on the real-time clock, so a time that passed during
// suspend fires right after resume, and it reports when the system clock is set.
class WallClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit WallClockTimer(QObject* parent = nullptr);
    ~WallClockTimer() override;

    // Replaces any earlier time; a time already past fires at once (from the event loop).
    void start(const QDateTime& at);
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void timeout();
    // The system clock was set while the timer was armed; start it again to re-check.
    void clockChanged();

private:
    void onReadable();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    // Where timerfd is missing: a plain timer that re-checks at least once a minute.
    QTimer m_fallback;
    QDateTime m_at;
    bool m_active = false;
};
