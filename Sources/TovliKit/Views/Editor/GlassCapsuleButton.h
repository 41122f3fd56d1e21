#pragma once

#include <QAbstractButton>
#include <QColor>

// A small glass button of the task drawer's title row: a glyph and an optional text on a
// capsule (a circle when there is no text), in one ink. Takes clicks inside its shape only.
class GlassCapsuleButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit GlassCapsuleButton(QWidget* parent = nullptr);

    // `glyph` is a symbol name drawn `glyphSize` pixels square; an empty text leaves the glyph
    // alone in a 24 × 24 circle.
    void setContent(const QString& glyph, int glyphSize, const QString& text = {});
    void setInk(const QColor& ink);
    QString glyph() const { return m_glyph; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_glyph;
    int m_glyphSize = 12;
    QColor m_ink;
    bool m_hovered = false;
};
