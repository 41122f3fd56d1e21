/*
 * Fills the window colour first and lays the scrim over it at reduced opacity. The widget and
 * outside callers share the static paint(), which resolves the scrim for the given palette on each
 * call.
 */
#include "GlassWindowBackground.h"

#include "Color.h"

#include <QEvent>
#include <QPainter>

const DynamicColor& GlassWindowBackground::scrim()
{
    static const DynamicColor color
        = Color::radix(QStringLiteral("F6F4F0"), QStringLiteral("191918"));
    return color;
}

GlassWindowBackground::GlassWindowBackground(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paint() has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GlassWindowBackground::paint(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    painter.fillRect(rect, palette.color(QPalette::Window));
    painter.save();
    // Multiplied, not set, so that an opacity the caller put on the painter still counts.
    painter.setOpacity(painter.opacity() * scrimOpacity);
    painter.fillRect(rect, scrim().resolved(palette));
    painter.restore();
}

void GlassWindowBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), palette());
}

void GlassWindowBackground::changeEvent(QEvent* event)
{
    // A switch of colour scheme or of the window's active state changes the resolved colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}
