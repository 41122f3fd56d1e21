#pragma once

#include <QAbstractButton>

#include <optional>

// The schedule chip of the quick-entry bar and of the suggestion card: a capsule with the
// schedule glyph ("alarm.fill" for a reminder, "calendar" for a day, "alarm" otherwise) and the
// short label, in the accent ink while a day or reminder is set. The card's chip also tints its
// capsule then and says "时间" without a label; the bar's chip shows the glyph alone.
class ScheduleChip : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style { bar, card };

    explicit ScheduleChip(Style style, QWidget* parent = nullptr);

    void setSchedule(bool hasDay, bool hasReminder, const std::optional<QString>& label);
    QString glyph() const { return m_glyph; }
    // What the chip writes beside its glyph; empty for the bar's chip without a schedule.
    QString label() const { return m_label; }
    bool isActive() const { return m_active; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int horizontalInset() const { return m_style == Style::bar ? 9 : 10; }
    int verticalInset() const { return m_style == Style::bar ? 5 : 6; }

    Style m_style;
    QString m_glyph = QStringLiteral("alarm");
    QString m_label;
    bool m_active = false;
};
