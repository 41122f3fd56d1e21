/*
 * Paints a ring of eight ticks and turns it by one tick every 100 ms, a full turn in 0.8 s. The
 * timer only advances a step counter and asks for a repaint; painting works out each tick's fade
 * from that counter. The timer runs between the show and hide events.
 */
#include "BusySpinner.h"

#include "PanelStyle.h"

#include <QPainter>

namespace {

constexpr int ticks = 8;

} // namespace

BusySpinner::BusySpinner(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    m_turn.setInterval(100);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % ticks;
        update();
    });
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor ink = PanelStyle::secondary(palette());
    for (int i = 0; i < ticks; ++i) {
        // The newest tick is the darkest; the others fade behind it.
        QColor tick = ink;
        // Adding ticks keeps the left side of % from going negative: at step 1, tick 3 gives (1 -
        // 3 + 8) % 8 = 6, so it keeps a quarter of the ink's alpha.
        const int age = (m_step - i + ticks) % ticks;
        tick.setAlphaF(ink.alphaF() * (1.0 - age / double(ticks)));
        painter.setPen(QPen(tick, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / ticks);
        painter.drawLine(QPointF(0, -side / 2.0 + 1.5), QPointF(0, -side / 4.0));
        painter.restore();
    }
}
