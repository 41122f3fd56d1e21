#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include <functional>

class HoverFade;

// The top-right button that switches every column between the default and the compact rows.
// It shows the layout a click switches to: "list.bullet" while the rows are default,
// "rectangle.grid.1x2" while they are compact; the two cross-fade over 0.15 s.
class ViewModeButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 32;
    static constexpr double cornerRadius = 12;
    static constexpr int crossFadeMs = 150;

    ViewModeButton(bool compact, std::function<void()> action, QWidget* parent = nullptr);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool hovered() const;
    // The symbol now shown at full strength.
    QString shownSymbol() const;

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void updateToolTip();

    bool m_compact;
    std::function<void()> m_action;
    HoverFade* m_hover;
    // 0 shows "list.bullet", 1 "rectangle.grid.1x2".
    QVariantAnimation m_crossFade;
    double m_compactAmount;
};
