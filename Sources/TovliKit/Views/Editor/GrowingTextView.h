#pragma once

#include <QTextEdit>

// The plain-text field of every editor. It reports the height of its laid-out text so that
// its owner can size it between its own minimum and maximum, draws a placeholder while empty,
// and turns Return, Shift+Return and Escape into the owner's actions:
//
//   allowsNewlines  submitOnReturn  Return     Shift+Return
//   false           any             submit     submit
//   true            true            submit     line break
//   true            false           line break line break
//
// Escape is always consumed and reported. Ctrl+Return is left to the window's shortcuts.
class GrowingTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextView(QWidget* parent = nullptr);

    // Set once, before the field is shown; a later change does not restyle it.
    void setFontPixelSize(int pixelSize, QFont::Weight weight = QFont::Normal);

    QString text() const;
    // The owner's value. Ignored while an input-method composition is in progress, so that
    // the half-typed text is not torn out from under the user.
    void setText(const QString& text);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);

    bool allowsNewlines() const { return m_allowsNewlines; }
    void setAllowsNewlines(bool allows) { m_allowsNewlines = allows; }
    bool submitOnReturn() const { return m_submitOnReturn; }
    void setSubmitOnReturn(bool submit) { m_submitOnReturn = submit; }

    // Height in pixels of the laid-out text; 0 until something has been laid out.
    qreal textHeight() const { return m_height; }
    bool isComposing() const { return m_composing; }

    // Gives or takes the keyboard focus as the owner asks.
    void setFocused(bool focused);

Q_SIGNALS:
    void textEdited(const QString& text);
    void heightChanged(qreal height);
    void focusChanged(bool focused);
    void submitted();
    void escapePressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    void recomputeHeight();
    void handleTextChange();

    QString m_placeholder;
    QString m_lastText;
    qreal m_height = 0;
    bool m_allowsNewlines = false;
    bool m_submitOnReturn = false;
    bool m_composing = false;
};
