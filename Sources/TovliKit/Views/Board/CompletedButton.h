#pragma once

#include <QAbstractButton>

class HoverFade;

// The top-right button of the done list: "checklist" on a 32-point square, filled with the
// accent colour while its popover is open. A click toggles the popover (the board's
// `showDone`); the board anchors the popover to this button.
class CompletedButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 32;
    static constexpr double cornerRadius = 12;

    explicit CompletedButton(QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    bool hovered() const;

    QSize sizeHint() const override { return { side, side }; }

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_open = false;
    HoverFade* m_hover;
};
