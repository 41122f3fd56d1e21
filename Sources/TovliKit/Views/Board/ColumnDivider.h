#pragma once

#include <QWidget>

// The hairline between two columns: 0.5 points of sandA6 from 44 points below the top to
// the bottom, fading in over its first 48 points and out over its last 48.
class ColumnDivider : public QWidget
{
    Q_OBJECT

public:
    static constexpr double lineWidth = 0.5;
    static constexpr double topInset = 44;
    static constexpr double fadeLength = 48;

    explicit ColumnDivider(QWidget* parent = nullptr);

    // The line's strength at `y` (widget coordinates), 0…1: the mask alone, without colour.
    double strengthAt(double y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
