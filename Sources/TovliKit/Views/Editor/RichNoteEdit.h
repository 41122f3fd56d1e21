#pragma once

#include "RichText.h"

#include <QTextEdit>
#include <QUrl>

#include <functional>

// The rich-note editor of the task drawer: bold, italic, underline, strike-through and links,
// nothing else. A paste keeps only those formats; a click on a link opens it when it is an
// http, https or mailto address and never anything else; Ctrl+B, Ctrl+I and Ctrl+U switch
// the formats of the selection. Transparent, so the drawer's glass shows through.
class RichNoteEdit : public QTextEdit
{
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QUrl&)>;

    explicit RichNoteEdit(QWidget* parent = nullptr);

    RichText note() const;
    // Replaces the text without reporting an edit.
    void setNote(const RichText& note);
    // What a click on an allowed link runs; by default the desktop's handler.
    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

Q_SIGNALS:
    // The user changed the note.
    void noteEdited(const RichText& note);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void toggleFormat(int key);

    LinkOpener m_openLink;
    QString m_pressedLink;
    QPoint m_pressPoint;
    bool m_seeding = false;
};
