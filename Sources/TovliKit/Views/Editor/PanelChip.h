#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

class ClearDot;

// A capsule control of the panel's rows: a day chip, the calendar and reminder chips (with
// their clear dot while they hold a value) and the list chip (swatch, name, chevron). Accent
// filled while it shows a choice, the faint neutral fill otherwise.
class PanelChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PanelChip(QWidget* parent = nullptr);

    // A text label, or a glyph (symbol name) when the text is empty.
    void setLabel(const QString& text, const QString& glyph = {});
    void setAccent(bool accent);
    bool isAccent() const { return m_accent; }
    // The clear dot shows while the chip holds a value it can drop.
    void setClearable(bool clearable);
    bool isClearable() const { return m_clearable; }
    // The list chip's outline swatch and trailing chevron.
    void setSwatch(const std::optional<QColor>& colour);
    void setChevron(bool chevron);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int leadingPadding() const;
    int trailingPadding() const;
    int labelWidth() const;
    void relayout();

    QString m_text;
    QString m_glyph;
    bool m_accent = false;
    bool m_clearable = false;
    std::optional<QColor> m_swatch;
    bool m_chevron = false;
    ClearDot* m_dot;
};
