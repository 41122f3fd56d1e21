#pragma once

#include <QAbstractButton>

// The small clear button inside an accent-filled chip: a white cross, a faint circle under
// the pointer.
class ClearDot : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ClearDot(bool onAccent = true, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { 16, 16 }; }
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_onAccent;
    bool m_hovered = false;
};
