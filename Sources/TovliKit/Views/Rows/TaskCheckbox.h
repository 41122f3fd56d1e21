#pragma once

#include <QPalette>
#include <QWidget>

#include <functional>

class CheckboxMotion;
class QPainter;

// The rounded square a task is ticked off with. As a widget (the done list) it animates itself;
// a task row paints the same look through paint() from its own animation values.
class TaskCheckbox : public QWidget
{
    Q_OBJECT

public:
    static constexpr double side = 17;

    explicit TaskCheckbox(QWidget* parent = nullptr);

    bool completed() const;
    void setCompleted(bool completed);
    bool hovered() const;
    // Called when the checkbox is clicked.
    std::function<void()> action;

    QSize sizeHint() const override;

    // `ticked` runs from 0 (empty) to 1 (accent fill and white check mark) and may overshoot
    // while its spring bounces; `hover` blends the empty fill from sandA3 to sandA4.
    static void paint(QPainter& painter, const QRectF& rect, const QPalette& palette, double ticked,
        double hover);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CheckboxMotion* m_motion;
    bool m_pressed = false;
};
