#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// "更新" on an accent capsule, shown in the top-right corner while a new version is
// available. It enters and leaves fading and scaling from 0.9 on a spring (0.25 s, no
// bounce). The board posts tovliCheckForUpdates on a click.
class UpdatePill : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int height = 24;
    static constexpr int horizontalPadding = 12;

    explicit UpdatePill(QWidget* parent = nullptr);

    // Shows or hides the pill, animated; hidden for good once it has faded out.
    void setPresent(bool present);
    bool isPresent() const { return m_present; }
    // 0 gone … 1 fully in.
    double presence() const { return m_presence; }
    void finishAnimations();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_present = false;
    double m_presence = 0;
    double m_from = 0;
    QVariantAnimation m_motion;
};
