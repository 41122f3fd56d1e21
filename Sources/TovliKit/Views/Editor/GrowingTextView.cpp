/*
 * Wraps QTextEdit as a plain-text field that tells its owner about edits, focus, keys and text
 * height. Both typing and setText() pass through handleTextChange(), which compares with
 * m_lastText to tell user edits from the owner's own value. Text changes, layout changes and
 * resizes all end in recomputeHeight(), which reports a height that has really moved. While an
 * input method is composing, m_composing holds back the placeholder and values from the owner.
 */
#include "GrowingTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {

bool isReturn(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Ctrl or Meta with Return belongs to the window (save), not to the text.
bool isCommandReturn(const QKeyEvent* event)
{
    return isReturn(event) && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

GrowingTextView::GrowingTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setUndoRedoEnabled(true);
    // With no margin, the bottom of the last block is the text height itself, and the placeholder
    // drawn at the viewport's corner lines up with the text.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled);
    connect(this, &QTextEdit::textChanged, this, &GrowingTextView::handleTextChange);
    // Layout changes that produce no text change (a new width, a replaced text) still move
    // the height.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { recomputeHeight(); });
}

void GrowingTextView::setFontPixelSize(int pixelSize, QFont::Weight weight)
{
    // The placeholder is drawn with the widget's font and the text with the document's default
    // font, so both are set.
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    setFont(f);
    document()->setDefaultFont(f);
    recomputeHeight();
}

QString GrowingTextView::text() const
{
    return toPlainText();
}

void GrowingTextView::setText(const QString& text)
{
    // A value that arrives during composition is dropped, not kept for later. An equal text is
    // skipped because setPlainText() would reset the cursor and the undo history.
    if (m_composing || text == toPlainText())
        return;
    // Recorded before the change, so that handleTextChange() finds a text that reads back the same
    // and does not report the owner's value as an edit.
    m_lastText = text;
    setPlainText(text);
    // Typing goes on at the end, but a loaded text is read from its start.
    moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void GrowingTextView::setPlaceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
    viewport()->update();
}

void GrowingTextView::setFocused(bool focused)
{
    if (focused && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    else if (!focused && hasFocus())
        clearFocus();
}

bool GrowingTextView::event(QEvent* event)
{
    // Qt sends ShortcutOverride before it tries shortcuts. Accepting it turns the key into a
    // normal key press for this field, so a window-wide Escape like CreateTaskPanel's does not
    // fire while the field has focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Ours, before any window shortcut: the owner decides what Escape means here.
            event->accept();
            return true;
        }
        // Ignored without asking QTextEdit, which leaves the key to the window's shortcuts.
        if (isCommandReturn(key)) {
            event->ignore();
            return false;
        }
    }
    return QTextEdit::event(event);
}

void GrowingTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Q_EMIT escapePressed();
        return;
    }
    // Reached when no shortcut took the key; ignoring it passes it on to the parent and inserts no
    // line break.
    if (isCommandReturn(event)) {
        event->ignore();
        return;
    }
    if (isReturn(event)) {
        event->accept();
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        // Where line breaks are not allowed, Shift makes no difference and both keys submit.
        if (m_allowsNewlines && (shift || !m_submitOnReturn)) {
            // A plain line feed; Qt's own Shift+Return would insert U+2028.
            textCursor().insertText(QStringLiteral("\n"));
            ensureCursorVisible();
        } else {
            Q_EMIT submitted();
        }
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void GrowingTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Set before the base class runs: a commit carries an empty preedit string, so the flag is
    // already clear when the text goes in and textEdited() is emitted, and a setText() in reply is
    // not dropped.
    m_composing = !event->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(event);
    // Repaints the whole viewport, since the placeholder can extend beyond the area the text
    // change touches.
    viewport()->update();
}

void GrowingTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void GrowingTextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

void GrowingTextView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // The document stays empty while the first characters are being composed, so without the
    // m_composing test the placeholder would be drawn over them.
    if (m_placeholder.isEmpty() || m_composing || !document()->isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    QColor colour = palette().color(QPalette::Text);
    // The faint "tertiary" ink of hints.
    colour.setAlphaF(0.28);
    painter.setPen(colour);
    const QRect area = viewport()->rect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_placeholder);
}

void GrowingTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A new width wraps the lines differently and so changes the height.
    recomputeHeight();
}

bool GrowingTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void GrowingTextView::insertFromMimeData(const QMimeData* source)
{
    // Plain text only, whatever was copied.
    if (source->hasText())
        textCursor().insertText(source->text());
}

void GrowingTextView::recomputeHeight()
{
    // The layout runs lazily; asking for the last block's box lays the text out up to it.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const qreal h = layout->blockBoundingRect(document()->lastBlock()).bottom();
    // Differences up to half a pixel are ignored: 40 to 40.3 is silent, 40 to 60 is reported. This
    // also ends the round trip in which the owner resizes the field on heightChanged() and
    // resizeEvent() measures again.
    if (h <= 0 || std::abs(h - m_height) <= 0.5)
        return;
    // Stored before the signal, so a nested call from the owner's resize compares with the new
    // height.
    m_height = h;
    Q_EMIT heightChanged(h);
}

void GrowingTextView::handleTextChange()
{
    const QString current = toPlainText();
    // textChanged also fires for formatting, which leaves the plain text as it was; that is not an
    // edit.
    if (current != m_lastText) {
        m_lastText = current;
        Q_EMIT textEdited(current);
    }
    recomputeHeight();
    viewport()->update();
}
