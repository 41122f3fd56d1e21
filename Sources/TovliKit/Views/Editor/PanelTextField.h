#pragma once

#include <QWidget>

class GrowingTextView;
class QVariantAnimation;

// One text field of the card: a GrowingTextView padded by 8, as tall as its text between
// `minLines` and `maxLines` lines of 17 pixels (scrolling beyond), on a rounded fill that
// shows focus and hover.
class PanelTextField : public QWidget
{
    Q_OBJECT

public:
    PanelTextField(const QString& placeholder, int minLines, int maxLines, bool allowsNewlines,
        bool submitOnReturn, QWidget* parent = nullptr);

    GrowingTextView* editor() const { return m_editor; }
    bool isHovered() const { return m_hovered; }
    // The height the text view is given: the reported text height clamped to the lines.
    int editorHeight() const;

    // One line of the field: 17 pixels, or the height of a laid-out line when the fonts at
    // hand (Chinese fallbacks are taller) need more.
    int lineHeight() const { return m_lineHeight; }
    static constexpr int padding = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHighlight();
    void applyHeight();

    GrowingTextView* m_editor;
    QVariantAnimation* m_highlight;
    int m_lineHeight = 17;
    int m_minLines;
    int m_maxLines;
    bool m_hovered = false;
    bool m_focused = false;
    qreal m_fillOpacity = 0;
};
