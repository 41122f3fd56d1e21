/*
 * Paints a switch whose look depends on one number, m_position, from 0 to 1: it sets both the
 * knob's place and the blend of the track colour. A user's flip goes through nextCheckState() and
 * animates that number, while a setChecked() from code goes through checkStateSet() and jumps
 * straight to the end.
 */
#include "ToggleSwitch.h"

#include "PanelStyle.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int trackWidth = 38;
constexpr int trackHeight = 22;
constexpr int knobInset = 2;
constexpr int slideMs = 140;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
    , m_slide(new QVariantAnimation(this))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        update();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    return { trackWidth, trackHeight };
}

void ToggleSwitch::checkStateSet()
{
    // Set from outside (a seed): no slide, the switch simply shows the state.
    m_slide->stop();
    m_position = isChecked() ? 1 : 0;
    update();
}

void ToggleSwitch::nextCheckState()
{
    // Qt does not call checkStateSet() for a change made within nextCheckState(), so m_position
    // still holds the old place and the slide can start there. A second click in mid-slide turns
    // back from where the knob is.
    QAbstractButton::nextCheckState();
    m_slide->stop();
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(isChecked() ? 1.0 : 0.0);
    m_slide->start();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track keeps its size and is centred if a layout gives the widget more room.
    const QRectF track = QRectF(0, 0, trackWidth, trackHeight)
                             .translated((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0);
    const QColor off = PanelStyle::primaryAt(palette(), 0.14);
    const QColor on = PanelStyle::accent(palette());
    const auto mix = [](const QColor& a, const QColor& b, qreal t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
            a.greenF() + (b.greenF() - a.greenF()) * t, a.blueF() + (b.blueF() - a.blueF()) * t,
            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    QColor fill = mix(off, on, m_position);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    // The knob is 22 - 4 = 18 wide and travels 38 - 4 - 18 = 16, so its left edge runs from 2 when
    // off to 18 when on, leaving 2 at either end.
    const qreal knob = trackHeight - 2 * knobInset;
    const qreal travel = trackWidth - 2 * knobInset - knob;
    const QRectF knobRect(track.left() + knobInset + travel * m_position, track.top() + knobInset,
        knob, knob);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knobRect.translated(0, 0.6));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(PanelStyle::accent(palette()), 1.5));
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), trackHeight / 2.0 + 1.5,
            trackHeight / 2.0 + 1.5);
    }
}
