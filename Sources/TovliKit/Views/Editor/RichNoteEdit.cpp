/*
 * Edits a rich note in a QTextEdit, converting between the document and RichText through
 * RichTextDocument. Changes to the document go out as noteEdited with the whole note, except while
 * setNote is filling it. Pasted content passes through insertFromMimeData, which inserts converted
 * runs or unformatted text. A link opens only when a left press and its release hit the same
 * address with no drag between them, a state carried by m_pressedLink across the three mouse
 * handlers.
 */
#include "RichNoteEdit.h"

#include "RichTextDocument.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

RichNoteEdit::RichNoteEdit(QWidget* parent)
    : QTextEdit(parent)
    , m_openLink([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_seeding)
            Q_EMIT noteEdited(note());
    });
}

RichText RichNoteEdit::note() const
{
    return RichTextDocument::read(*document());
}

void RichNoteEdit::setNote(const RichText& note)
{
    // The write fires contentsChanged, and the flag keeps a loaded note from being reported as the
    // user's edit.
    m_seeding = true;
    RichTextDocument::write(note, *document());
    // Without this, undo could step back past the load into the previous note.
    document()->clearUndoRedoStacks();
    m_seeding = false;
    // Typing goes on at the end, but a loaded note is read from its start.
    moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(0);
}

void RichNoteEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source)
        return;
    QTextCursor cursor = textCursor();
    if (source->hasHtml()) {
        // Through our own runs: whatever else the copied page carried stays behind.
        const RichText pasted = RichTextDocument::fromHtml(source->html());
        RichTextDocument::insert(pasted, cursor);
    } else if (source->hasText()) {
        // The empty format keeps pasted plain text from taking on the bold or the link at the
        // cursor.
        cursor.insertText(source->text(), QTextCharFormat());
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void RichNoteEdit::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+B goes on to QTextEdit.
    if (event->modifiers() == Qt::ControlModifier
        && (event->key() == Qt::Key_B || event->key() == Qt::Key_I || event->key() == Qt::Key_U)) {
        toggleFormat(event->key());
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichNoteEdit::toggleFormat(int key)
{
    // The format at the cursor decides the direction for the whole selection, so a mixed selection
    // ends up uniform.
    const QTextCharFormat current = textCursor().charFormat();
    QTextCharFormat change;
    if (key == Qt::Key_B)
        change.setFontWeight(current.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
    else if (key == Qt::Key_I)
        change.setFontItalic(!current.fontItalic());
    else
        change.setFontUnderline(!current.fontUnderline());
    // Only the property set in the change is merged; the other formats and any link stay. With no
    // selection it applies to what is typed next.
    mergeCurrentCharFormat(change);
}

void RichNoteEdit::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->position().toPoint();
    m_pressedLink
        = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void RichNoteEdit::mouseMoveEvent(QMouseEvent* event)
{
    // A drag that started on a link selects text; it does not open the link.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPoint).manhattanLength()
            >= QApplication::startDragDistance())
        m_pressedLink.clear();
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor
                                                                            : Qt::PointingHandCursor);
    QTextEdit::mouseMoveEvent(event);
}

void RichNoteEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes the selection before a link is opened.
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_pressedLink.isEmpty())
        return;
    const QString link = anchorAt(event->position().toPoint());
    const bool same = link == m_pressedLink;
    // Cleared before the opener runs, so no press is left over whatever the opener does.
    m_pressedLink.clear();
    if (!same)
        return;
    // Strict parsing makes a malformed address invalid instead of repairing it into a different
    // one.
    const QUrl url(link, QUrl::StrictMode);
    // The opener can be replaced by an empty function, and calling that would throw.
    if (RichTextDocument::isOpenableLink(url) && m_openLink)
        m_openLink(url);
}
