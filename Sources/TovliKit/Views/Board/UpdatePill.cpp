/*
 * Fades and scales a capsule button in and out. setPresent() sets the target and restarts
 * m_motion, which serves as a clock: each tick moves m_presence from m_from towards the target
 * along the spring, and paintEvent() turns it into opacity and scale. finishAnimations() settles
 * the end state and hides the pill if it is leaving.
 */
#include "UpdatePill.h"

#include "PanelStyle.h"
#include "Spring.h"
#include "TovliFont.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr Spring presenceSpring { 0.25, 1.0 };

QFont pillFont()
{
    return TovliFont::system(12, QFont::DemiBold);
}

} // namespace

UpdatePill::UpdatePill(QWidget* parent)
    : QAbstractButton(parent)
{
    setText(QStringLiteral("更新"));
    setToolTip(QStringLiteral("下载并安装新版本"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Has to follow setText(), because sizeHint() measures the text.
    setFixedSize(sizeHint());
    hide();
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    m_motion.setDuration(int(std::ceil(presenceSpring.settlingDuration() * 1000)));
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this] {
        const double t = presenceSpring.progress(m_motion.currentTime() / 1000.0);
        // Arriving from 0.4 with the spring at 0.5 gives 0.4 + 0.6 * 0.5 = 0.7.
        m_presence = m_from + ((m_present ? 1.0 : 0.0) - m_from) * t;
        update();
    });
    connect(&m_motion, &QVariantAnimation::finished, this, &UpdatePill::finishAnimations);
}

QSize UpdatePill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    return { int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * horizontalPadding, height };
}

void UpdatePill::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    // Starting from the current value keeps a reversal midway from jumping.
    m_from = m_presence;
    // A leaving pill stays visible until the motion ends, or its fade would not be seen.
    if (present)
        show();
    m_motion.stop();
    m_motion.start();
}

void UpdatePill::finishAnimations()
{
    m_motion.stop();
    m_presence = m_present ? 1 : 0;
    setVisible(m_present);
    update();
}

void UpdatePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(m_presence, 0.0, 1.0));
    const double scale = 0.9 + 0.1 * m_presence;
    // Scales about the centre, from 0.9 when absent to 1 when present.
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height / 2.0, height / 2.0);
    painter.fillPath(capsule, PanelStyle::accent(palette()));
    painter.setFont(pillFont());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
