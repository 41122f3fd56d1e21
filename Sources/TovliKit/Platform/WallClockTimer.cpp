/*
 * Waits for a wall-clock instant with a timerfd on the real-time clock, whose notifier calls
 * onReadable() from the event loop. If the descriptor cannot be created or armed, start() uses
 * m_fallback instead. Both paths clear m_active before emitting timeout(), so a receiver may call
 * start() from its slot.
 */
#include "WallClockTimer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

WallClockTimer::WallClockTimer(QObject* parent)
    : QObject(parent)
{
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &WallClockTimer::onReadable);
    }
    m_fallback.setSingleShot(true);
    connect(&m_fallback, &QTimer::timeout, this, [this] {
        if (!m_active)
            return;
        if (QDateTime::currentDateTimeUtc() >= m_at) {
            m_active = false;
            Q_EMIT timeout();
        } else {
            // Woke before the target, so wait another slice.
            start(m_at);
        }
    });
}

WallClockTimer::~WallClockTimer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WallClockTimer::start(const QDateTime& at)
{
    m_at = at.toUTC();
    m_active = true;
    if (m_fd >= 0) {
        // An all-zero it_value would disarm the timer, hence at least 1 ms. For example, 1500 ms
        // becomes 1 s and 500,000,000 ns.
        const qint64 ms = std::max<qint64>(m_at.toMSecsSinceEpoch(), 1);
        itimerspec spec {};
        spec.it_value.tv_sec = time_t(ms / 1000);
        spec.it_value.tv_nsec = long(ms % 1000) * 1000000L;
        if (::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr)
            == 0)
            return;
    }
    const qint64 wait = QDateTime::currentDateTimeUtc().msecsTo(m_at);
    // A target five minutes away waits 60 s and is checked again; a past one waits 0.
    m_fallback.start(int(std::clamp<qint64>(wait, 0, 60 * 1000)));
}

void WallClockTimer::stop()
{
    m_active = false;
    m_fallback.stop();
    if (m_fd >= 0) {
        itimerspec off {};
        ::timerfd_settime(m_fd, 0, &off, nullptr);
    }
}

void WallClockTimer::onReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        Q_EMIT clockChanged();
        return;
    }
    // The m_active test drops an expiry that was still waiting to be read when stop() ran.
    if (got == sizeof expirations && m_active) {
        m_active = false;
        Q_EMIT timeout();
    }
}
