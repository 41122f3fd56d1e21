#pragma once

#include "DynamicColor.h"

#include <QWidget>

// The board window's background: the window colour under a warm scrim. Qt cannot blur what
// lies behind a window, so the frosted look is the scrim over the desktop's window colour;
// it follows the colour scheme and the window's active state on every repaint.
class GlassWindowBackground : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal scrimOpacity = 0.618;
    // Not Radix::scrim(): the window has a pair of its own.
    static const DynamicColor& scrim();

    explicit GlassWindowBackground(QWidget* parent = nullptr);

    // Paints the background into `rect` for `palette`, for views that draw it themselves.
    static void paint(QPainter& painter, const QRectF& rect, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
