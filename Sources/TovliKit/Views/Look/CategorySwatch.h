#pragma once

#include <QColor>
#include <QWidget>

// The small rounded square that marks a list: solid when `filled`, else a 2-pixel ring.
class CategorySwatch : public QWidget
{
    Q_OBJECT

public:
    CategorySwatch(QColor color, bool filled, qreal size, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    bool filled() const { return m_filled; }
    void setFilled(bool filled);
    qreal swatchSize() const { return m_size; }
    void setSwatchSize(qreal size);

    QSize sizeHint() const override;

    // Draws a swatch into `rect` (a square), for rows and chips that paint their own marks.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& color, bool filled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_filled;
    qreal m_size;
};
