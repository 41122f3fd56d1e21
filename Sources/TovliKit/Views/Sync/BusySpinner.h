#pragma once

#include <QTimer>
#include <QWidget>

// A small indeterminate spinner: a ring of fading ticks that turns while the widget is shown.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 16;

    explicit BusySpinner(QWidget* parent = nullptr);

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_turn;
    int m_step = 0;
};
