/*
 * Draws a glass picture over the top of a column at an opacity that an animation moves between 0
 * and 1. Showing or hiding only retargets the animation, whose steps store the opacity and ask for
 * a repaint. The picture is cached, so a fade or a scroll redraws the same image.
 */
#include "HeaderBand.h"

#include "GlassWindowBackground.h"

#include <QLinearGradient>
#include <QPainter>

HeaderBand::HeaderBand(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade.setDuration(fadeMilliseconds);
    m_fade.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_opacity = v.toDouble();
        update();
    });
}

void HeaderBand::setChromeHeight(int height)
{
    if (m_chromeHeight == height)
        return;
    m_chromeHeight = height;
    // An empty picture never matches the widget's size, so the next paint rebuilds it with the
    // mask at the new height.
    m_picture = {};
    update();
}

void HeaderBand::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    m_fade.stop();
    // Starting from the current opacity lets a fade reversed at 0.4 run on from 0.4 without a
    // jump.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(shown ? 1.0 : 0.0);
    m_fade.start();
}

const QImage& HeaderBand::picture()
{
    const qreal ratio = devicePixelRatioF();
    const QRgb window = palette().color(QPalette::Window).rgba();
    if (m_picture.size() == size() * ratio && m_pictureWindow == window)
        return m_picture;
    // Rows scroll under it every frame: paint the masked glass once per size and scheme.
    m_picture = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    m_pictureWindow = window;
    QPainter p(&m_picture);
    GlassWindowBackground::paint(p, QRectF(rect()), palette());
    // Keeps the glass in proportion to the mask's alpha; the part above the filled rectangle stays
    // untouched.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient mask(0, m_chromeHeight, 0, m_chromeHeight + overhang);
    mask.setColorAt(0, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    p.fillRect(QRectF(0, m_chromeHeight, width(), height() - m_chromeHeight), mask);
    return m_picture;
}

void HeaderBand::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0.001)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawImage(QPointF(0, 0), picture());
}
