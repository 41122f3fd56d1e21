#pragma once

#include <QWidget>

class BusySpinner;

// The capsule the quick-entry bar shows while the organiser's request is in flight: a small
// spinner and "AI 正在整理…" on glass. No behaviour of its own.
class AnalyzingPill : public QWidget
{
    Q_OBJECT

public:
    explicit AnalyzingPill(QWidget* parent = nullptr);

    BusySpinner* spinner() const { return m_spinner; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BusySpinner* m_spinner;
};
