#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// An on/off switch in the desktop's toggle style: a capsule track, accent filled while on,
// with a round knob that slides across. Checkable; `clicked(bool)` reports the user's switch,
// while `toggled` also fires for a programmatic setChecked(), so hosts that must tell the
// two apart listen to `clicked`. Space and a click anywhere on the switch flip it.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    // 0 off … 1 on: where the knob stands while it slides.
    qreal m_position = 0;
    QVariantAnimation* m_slide;
};
