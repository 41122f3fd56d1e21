#include "MetaIconHover.h"

MetaIconHover::MetaIconHover(QObject* parent)
    : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMilliseconds);
    // A stopped timer never fires, so a delay cut short by leave() never opens the popover.
    connect(&m_delay, &QTimer::timeout, this, [this] { setShown(m_hovered); });
}

void MetaIconHover::enter(int index)
{
    if (index == m_hovered)
        return;
    m_delay.stop();
    setShown(-1);
    m_hovered = index;
    if (index >= 0)
        m_delay.start();
}

void MetaIconHover::leave()
{
    m_delay.stop();
    m_hovered = -1;
    setShown(-1);
}

void MetaIconHover::closedElsewhere()
{
    // Stay on the icon without a popover; only leaving and re-entering opens it again.
    m_delay.stop();
    setShown(-1);
}

void MetaIconHover::setShown(int index)
{
    if (m_shown == index)
        return;
    m_shown = index;
    Q_EMIT shownChanged(index);
}
