#pragma once

#include <QString>
#include <QWidget>

// The palette popover's row: one swatch per palette colour, the chosen one filled.
class CategoryPaletteRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr double swatchSize = 14;
    static constexpr double spacing = 10;
    static constexpr double padding = 12;

    explicit CategoryPaletteRow(QWidget* parent = nullptr);

    // Filled exactly when a palette entry equals it, case included.
    void setChosen(const QString& hex);
    QString chosen() const { return m_chosen; }
    // The swatch of palette entry `index`, in the row's coordinates.
    QRectF swatchRect(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const QString& hex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int swatchAt(QPointF point) const;

    QString m_chosen;
    int m_pressed = -1;
};
